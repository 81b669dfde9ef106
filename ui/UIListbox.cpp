/*
 * Turns arrays of models into rows, and selected rows back into models for the owner. LoadSource
 * goes through rebuild to expandArray, which adds a row per model, tags it with the model and
 * fills its cells; opening a row raises Event_ExpandRow, which runs the same walk on that model's
 * children one level deeper. Event_Change leads through SetSelected, which reads the models back
 * from the tags, to changeHandler, unless isRefreshing mutes it. `state` and `selectedForPrefs`
 * carry open and selected rows across a rebuild by key.
 */
#include "ui/UIListbox.h"

#include "toolkit/RuntimeException.h"
#include "ui/UIPrefs.h"
#include "ui/UnicodeCollator.h"

#include <algorithm>
#include <exception>
#include <numeric>
#include <utility>

namespace {

// Selection changes that the list makes itself are not the user's: isRefreshing for a scope.
class Refreshing {
public:
    // Scopes must not nest: the destructor clears the flag instead of restoring its earlier value,
    // so an inner scope would end the muting for the outer one.
    explicit Refreshing(bool &flag) : m_flag(flag) { m_flag = true; }
    ~Refreshing() { m_flag = false; }
    Refreshing(const Refreshing &) = delete;
    Refreshing &operator=(const Refreshing &) = delete;

private:
    bool &m_flag;
};

bool isTrue(const toolkit::DictionaryPtr &dictionary, const QString &key)
{
    return dictionary && dictionary->lookup(key).toBool();
}

} // namespace

UIListbox::UIListbox(QWidget *parent) : toolkit::Listbox(parent)
{
    setHierarchical(true);
}

UIListbox::~UIListbox() = default;

// -- loading

void UIListbox::LoadSource(const UIListBoxSourceArray &rows)
{
    LoadSource(rows, false);
}

void UIListbox::releaseSourceArray()
{
    // Only a long array that nothing else shares is worth freeing in slices; dropping a shared one
    // frees nothing.
    if (sourceArray.size() > kReleaseSlice && sourceArray.isDetached())
        releaseLater([old = std::exchange(sourceArray, {})](int count) mutable {
            // Cuts from the end, so 2500 entries with a count of 1000 go to 1500, 500 and 0; the
            // last cut answers false. The max keeps the size from going below zero.
            old.resize(std::max<qsizetype>(old.size() - count, 0));
            return !old.isEmpty();
        });
}

void UIListbox::LoadSource(const UIListBoxSourceArray &rows, bool keepState)
{
    releaseSourceArray();
    sourceArray = rows;
    rebuild(keepState);
    sourceLoaded();
}

void UIListbox::LoadRowsToFill(int count)
{
    releaseSourceArray();
    sourceArray.clear();
    SetHeaders();
    DeleteAllRows();
    AddRowsToFill(count);
    isRefreshing = false; // as after a rebuild: every later selection change is the user's
    sourceLoaded();
}

void UIListbox::Event_FillRow(int row)
{
    const UIListBoxSourcePtr model = rowSourceToFill(row);
    if (!model)
        return;
    model->level = 1;
    setListBoxSource(model, row);
    SetRowItems(model);
}

void UIListbox::LoadSource(const UIListBoxSourceArray &rows, bool keepState, bool sort)
{
    doSort = sort;
    LoadSource(rows, keepState);
}

void UIListbox::rebuild(bool keepState)
{
    SetHeaders();
    // Set before the rows go: a change event during their removal would otherwise run SetSelected
    // and overwrite selectedForPrefs before restoreSelection reads it.
    if (keepState)
        isRefreshing = true;
    try {
        DeleteAllRows();
        if (expandArray(&sourceArray, 0, doSort)) {
            if (keepState) {
                // Folders first: a selected row inside a folder exists only once that folder is
                // open.
                restoreState();
                restoreSelection();
            } else {
                restoreDefaultState();
            }
        }
    } catch (const std::exception &) {
        // Dropped, as every guarded step of the list does: the rows added so far stay.
    }
    // Also when nothing was added: a list that ignored every later selection change would look
    // dead to the user.
    isRefreshing = false;
}

void UIListbox::ClearList()
{
    DeleteAllRows();
}

bool UIListbox::checkArray(const UIListBoxSourceArray *rows) const
{
    return rows && !rows->isEmpty();
}

QString UIListbox::sortKey(const QVariant &sortValue)
{
    static const QString zeros(20, QLatin1Char('0'));
    switch (sortValue.typeId()) {
    case QMetaType::QString:
        return sortValue.toString();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        // Padding makes text order follow number order: 7 becomes 00000000000000007000 and 42
        // becomes 00000000000000042000, so 7 sorts first, whereas plain "42000" would precede
        // "7000".
        return (zeros + QString::number(sortValue.toLongLong() * 1000)).right(20);
    default:
        return sortValue.toString();
    }
}

QStringList UIListbox::sortArrayBySortValue(const UIListBoxSourceArray &rows) const
{
    QStringList keys;
    keys.reserve(rows.size());
    // A null row still takes an empty key, which keeps keys and rows aligned by index; such a row
    // sorts to the front, and expandArray then adds nothing for it.
    for (const UIListBoxSourcePtr &row : rows)
        keys.append(row ? sortKey(row->sortValue) : QString());
    return keys;
}

// Works depth first: setExpanded on a new row raises Event_ExpandRow, which calls back in here for
// the children. After a false answer rebuild skips the restoring.
bool UIListbox::expandArray(UIListBoxSourceArray *rows, int parentLevel, bool sort)
{
    if (!checkArray(rows))
        return false;
    try {
        if (sort) {
            const QStringList keys = sortArrayBySortValue(*rows);
            std::vector<qsizetype> order(rows->size());
            std::iota(order.begin(), order.end(), 0);
            // Sorts indices, so that each key is made once and stays at its row's position. Being
            // stable, the sort keeps equal keys in the order given: keys b, a, a yield 1, 2, 0.
            std::stable_sort(order.begin(), order.end(),
                             [&](qsizetype a, qsizetype b) { return keys.at(a) < keys.at(b); });
            UIListBoxSourceArray sorted;
            sorted.reserve(rows->size());
            for (const qsizetype i : order)
                sorted.append(rows->at(i));
            *rows = sorted;
        }
        // A copy: expanding a row below may change the array it was taken from.
        const UIListBoxSourceArray items = *rows;
        for (const UIListBoxSourcePtr &model : items) {
            if (!addNewRow(model))
                continue;
            const int added = LastIndex();
            // Level and tag must be in place before the row opens, because Event_ExpandRow reads
            // both: a top row gets 0 + 1 = 1, its children 1 + 1 = 2.
            model->level = parentLevel + 1;
            setListBoxSource(model, added);
            SetRowItems(model);
            // Only a folder has an open state to restore (a list of 100,000 clips makes no keys).
            if (RowIsFolder(added) && isTrue(state, getStateKey(model)))
                setExpanded(added, true); // adds the row's children now, before the next sibling
        }
        return true;
    } catch (const std::exception &) {
        return false; // dropped; the rows added so far stay
    }
}

void UIListbox::selectedRowsMoved()
{
    layOutNow(); // every row known to the view: its rows are the list's
    selectedRows.clear();
    for (const QModelIndex &index : selectionModel()->selectedRows())
        selectedRows.append(index.row());
    std::sort(selectedRows.begin(), selectedRows.end());
}

bool UIListbox::addNewRow(const UIListBoxSourcePtr &model)
{
    if (!model)
        return false;
    // Either flag alone makes a folder, so a model whose children are made only on expansion can
    // still be opened. The text stays empty until SetRowItems writes the cells.
    if (checkArray(&model->values) || model->folder || model->expand)
        AddFolder(QString());
    else
        AddRow(QString());
    return true;
}

void UIListbox::setListBoxSource(const UIListBoxSourcePtr &model, int row)
{
    if (row != -1 && model)
        setRowTag(row, QVariant::fromValue(model));
}

void UIListbox::setLevel(int row, int level)
{
    if (row == -1)
        return;
    if (const UIListBoxSourcePtr model = getListBoxSource(row)) {
        model->level = level;
        setListBoxSource(model, row);
    }
}

void UIListbox::SetRowItems(const UIListBoxSourcePtr &model)
{
    if (model)
        setCell(LastIndex(), 0, model->title);
}

UIListBoxSourcePtr UIListbox::getListBoxSource(int row) const
{
    if (row < 0 || row >= ListCount())
        return nullptr;
    const QVariant tag = RowTag(row);
    return tag.metaType() == QMetaType::fromType<UIListBoxSourcePtr>() ? tag.value<UIListBoxSourcePtr>() : nullptr;
}

UIListBoxSourceArray *UIListbox::getChildrenForExpandRow(int row)
{
    const UIListBoxSourcePtr model = getListBoxSource(row);
    return model ? &model->values : nullptr;
}

int UIListbox::getLevel(int row) const
{
    const UIListBoxSourcePtr model = getListBoxSource(row);
    return model ? model->level : 0;
}

// -- expansion

void UIListbox::Event_ExpandRow(int row)
{
    const UIListBoxSourcePtr model = getListBoxSource(row);
    if (!model)
        return;
    expandArray(getChildrenForExpandRow(row), getLevel(row), doSort);
    setState(model, true);
}

void UIListbox::Event_CollapseRow(int row)
{
    if (const UIListBoxSourcePtr model = getListBoxSource(row))
        setState(model, false);
}

QString UIListbox::getStateKey(const UIListBoxSourcePtr &model) const
{
    // Rows with equal titles share one entry: opening one makes the other folders of that title
    // open at the next load, and collapsing one forgets them all.
    return model ? model->title : QString();
}

QString UIListbox::writtenKey(const UIListBoxSourcePtr &model) const
{
    const QString key = getStateKey(model);
    return key.isEmpty() ? model->title : key;
}

void UIListbox::setState(const UIListBoxSourcePtr &model, bool expanded)
{
    if (!state)
        state = std::make_shared<toolkit::Dictionary>();
    if (!model)
        return;
    const QString key = writtenKey(model);
    // A closed row has no entry rather than a false one; cleanupState tests keys alone and depends
    // on that.
    if (expanded)
        state->setValue(key, true);
    else
        state->remove(key);
}

void UIListbox::restoreState()
{
    if (!state || ListCount() == 0)
        return;
    for (int row = 0; row < ListCount(); ++row) { // expanding adds rows: read the count again
        const UIListBoxSourcePtr model = getListBoxSource(row);
        // Children are inserted below their parent, so the rising index meets them and nested
        // folders open in the same pass.
        if (model && isTrue(state, getStateKey(model)))
            setExpanded(row, true);
    }
}

void UIListbox::restoreDefaultState()
{
    for (int row = 0; row < ListCount(); ++row) {
        const UIListBoxSourcePtr model = getListBoxSource(row);
        if (model && model->expand)
            setExpanded(row, true);
    }
}

void UIListbox::restoreSelection()
{
    if (!selectedForPrefs || ListCount() == 0)
        return;
    for (int row = 0; row < ListCount(); ++row) {
        const UIListBoxSourcePtr model = getListBoxSource(row);
        if (model && selectedForPrefs->hasKey(getStateKey(model)))
            setSelected(row, true);
    }
    // Rebuilding the store from the rows now selected drops the keys that matched no row.
    SetSelected();
}

void UIListbox::cleanupState()
{
    // A list closed while empty keeps its whole `state`; with no rows to compare, every key would
    // be lost.
    if (!state || ListCount() == 0)
        return;
    // Taken before the walk, because opening a folder below writes its key through setState.
    // Filtering this copy keeps the walk's own openings out: with A remembered and B closed, B is
    // opened to look inside, yet only A is kept.
    const QList<QVariant> kept = state->keys();
    toolkit::Dictionary present;
    for (int row = 0; row < ListCount(); ++row) {
        const UIListBoxSourcePtr model = getListBoxSource(row);
        if (!model)
            continue;
        present.setValue(getStateKey(model), true);
        if (RowIsFolder(row) && !Expanded(row))
            setExpanded(row, true); // reaches the descendants
    }
    auto pruned = std::make_shared<toolkit::Dictionary>();
    for (const QVariant &key : kept) {
        if (present.hasKey(key))
            pruned->setValue(key, true);
    }
    state = pruned;
}

// -- selection

void UIListbox::ResetSelectedSource()
{
    selectedSource.clear();
    selectedRows.clear();
}

int UIListbox::SetSelected()
{
    ResetSelectedSource();
    selectedForPrefs = std::make_shared<toolkit::Dictionary>();
    const int count = ListCount();
    // The selection's own rows: a long list asked row by row took its length in time at every
    // click and key.
    for (const int row : SelectedRowIndices()) {
        const UIListBoxSourcePtr model = getListBoxSource(row);
        // A row without a model is listed here but not in selectedSource, so positions can differ:
        // with rows 2, 5 and 6 selected and 5 without a model, index 1 is row 5 here but row 6's
        // model there.
        selectedRows.append(row);
        if (model) {
            AppendToSelectedSource(model);
            selectedForPrefs->setValue(writtenKey(model), true);
        }
    }
    // At least 1, even for an empty list. HandleListChange calls changeHandler for anything but 0,
    // so an override can keep it silent by answering 0.
    return count + 1;
}

UIListBoxSourcePtr UIListbox::GetSelectedSource(int index) const
{
    if (index < 0 || index >= selectedSource.size())
        throw toolkit::OutOfBoundsException(QStringLiteral("Index %1 is outside the selection").arg(index));
    return selectedSource.at(index);
}

void UIListbox::ApplySelected()
{
    selectedForPrefs = std::make_shared<toolkit::Dictionary>();
    const UIListBoxSourceArray &wanted = GetSelectedSource();
    for (int row = 0; row < ListCount(); ++row) {
        const UIListBoxSourcePtr model = getListBoxSource(row);
        if (model && wanted.contains(model)) {
            setSelected(row, true);
            selectedForPrefs->setValue(writtenKey(model), true);
        } else {
            setSelected(row, false);
        }
    }
}

void UIListbox::HandleListChange()
{
    if (SetSelected() != 0 && changeHandler)
        changeHandler(selectedSource);
}

void UIListbox::pushChangeHandler()
{
    SetSelected();
    if (changeHandler)
        changeHandler(GetSelectedSource());
}

void UIListbox::Event_Change()
{
    // Returning here also leaves selectedRows, selectedSource and selectedForPrefs as they were,
    // so code that mutes changes must call SetSelected itself, as restoreSelection and
    // Event_CellClick do.
    if (isRefreshing)
        return;
    if (toolkit::IsContextualClick())
        restoreSettingsBeforeContextual();
    HandleListChange();
}

// -- contextual clicks

void UIListbox::storeSettingsBeforeContextual()
{
    selectedForContextualMenu.clear();
    for (int row = 0; row < ListCount(); ++row) {
        if (Selected(row))
            selectedForContextualMenu.append(row);
    }
}

void UIListbox::restoreSettingsBeforeContextual()
{
    // Without the flag, a change event from setSelected would come back here through Event_Change.
    Refreshing refreshing(isRefreshing);
    for (const int row : std::as_const(selectedForContextualMenu)) {
        if (row >= 0 && row < ListCount()) // rows removed since the click are gone
            setSelected(row, true);
    }
}

bool UIListbox::Event_MouseDown(int x, int y)
{
    // Must run before the toolkit gets the press, which may change the selection.
    if (toolkit::IsContextualClick())
        storeSettingsBeforeContextual();
    return toolkit::Listbox::Event_MouseDown(x, y);
}

bool UIListbox::Event_CellClick(int row, int column, int x, int y)
{
    if (!toolkit::IsContextualClick())
        return CellClick(row, column, x, y);
    // A contextual click on an unselected row drops the old selection first; on a selected row the
    // whole selection stays for the menu.
    if (row >= 0 && row < ListCount() && !Selected(row)) {
        {
            Refreshing refreshing(isRefreshing);
            for (int other = 0; other < ListCount(); ++other) {
                if (Selected(other))
                    setSelected(other, false);
            }
        }
        // Overwrites what the press stored: with rows 1 and 3 selected and a click on row 5, the
        // store is now empty, so a following Event_Change does not select 1 and 3 again.
        // SetSelected is called directly because the clearing was muted.
        storeSettingsBeforeContextual();
        SetSelected();
    }
    return false;
}

bool UIListbox::Event_ConstructContextualMenu(toolkit::MenuItem &base, int x, int y)
{
    return createContextualMenu(RowFromXY(x, y), base);
}

bool UIListbox::createContextualMenu(int, toolkit::MenuItem &)
{
    return false;
}

bool UIListbox::CellClick(int, int, int, int)
{
    return false;
}

bool UIListbox::CompareRows(int, int, int, int &)
{
    return false;
}

bool UIListbox::Event_CompareRows(int row1, int row2, int column, int &result)
{
    if (CompareRows(row1, row2, column, result))
        return true;
    result = compareCellTexts(row1, row2, column);
    return true;
}

int UIListbox::compareCellTexts(int row1, int row2, int column) const
{
    return UnicodeCollator::Compare(Cell(row1, column), Cell(row2, column));
}

// -- opening, closing, settings

void UIListbox::Event_Open()
{
    if (columnWidthPrefsName.isEmpty())
        columnWidthPrefsName = QStringLiteral("ColumnWidths_") + QString::number(Index()) + QLatin1Char('_') + Name();
    // Runs between key and widths, so a subclass can still choose another key here, and stored
    // widths replace any it sets.
    customOpen();
    RestoreColumnWidths();
}

void UIListbox::Event_Close()
{
    // Needs the rows still present, and comes before customClose, which can then read the pruned
    // `state`.
    cleanupState();
    SaveColumnWidths();
    customClose();
}

void UIListbox::RestoreColumnWidths()
{
    const QVariant stored = UIPrefs::GetPref(columnWidthPrefsName);
    if (stored.isValid())
        setColumnWidths(stored.toString());
    else
        UIPrefs::SetPref(columnWidthPrefsName, ColumnWidths());
}

void UIListbox::SaveColumnWidths()
{
    UIPrefs::SetPref(columnWidthPrefsName, ColumnWidths());
}

void UIListbox::SaveScrollPosition()
{
    scrollPos = ScrollPosition();
    scrollPosX = ScrollPositionX();
}

void UIListbox::RestoreScrollPosition()
{
    setScrollPosition(scrollPos);
    setScrollPositionX(scrollPosX);
}

toolkit::Dictionary UIListbox::getListBoxSettings() const
{
    toolkit::Dictionary settings;
    if (selectedForPrefs)
        settings.setValue(QStringLiteral("selectedrows"), QVariant::fromValue(*selectedForPrefs));
    if (state)
        settings.setValue(QStringLiteral("expandedrows"), QVariant::fromValue(*state));
    settings.setValue(QStringLiteral("columns"),
                      QVariant::fromValue(toolkit::Dictionary{{QStringLiteral("columnwidth"), ColumnWidths()}}));
    return settings;
}

bool UIListbox::setListBoxSettings(const toolkit::Dictionary *settings)
{
    static const QStringList kKeys{QStringLiteral("selectedrows"), QStringLiteral("expandedrows"),
                                   QStringLiteral("columns")};
    if (!settings)
        return false;
    // Both checking loops finish before anything is assigned, so refused settings leave the list
    // as it was.
    for (const QString &key : kKeys) {
        if (!settings->hasKey(key))
            return false;
    }
    for (const QString &key : kKeys) {
        if (!settings->value(key).canConvert<toolkit::Dictionary>())
            return false;
    }
    auto allTrue = [](const toolkit::Dictionary &from) {
        auto to = std::make_shared<toolkit::Dictionary>();
        for (const QVariant &key : from.keys())
            to->setValue(key, true);
        return to;
    };
    // No row opens or is selected here: the two sets wait for the next load, whereas the widths
    // below apply and are saved at once.
    selectedForPrefs = allTrue(settings->value(kKeys.at(0)).value<toolkit::Dictionary>());
    state = allTrue(settings->value(kKeys.at(1)).value<toolkit::Dictionary>());
    const auto columns = settings->value(kKeys.at(2)).value<toolkit::Dictionary>();
    if (columns.hasKey(QStringLiteral("columnwidth"))) {
        setColumnWidths(columns.value(QStringLiteral("columnwidth")).toString());
        SaveColumnWidths();
    }
    return true;
}
