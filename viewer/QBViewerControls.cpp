#include "viewer/QBViewerControls.h"

#include "app/Debugger.h"
#include "app/Prefs.h"
#include "clips/QBClip.h"
#include "toolkit/Fonts.h"
#include "toolkit/RuntimeException.h"
#include "ui/QBTheme.h"
#include "ui/UIListBoxSource.h"
#include "ui/UIListbox.h"
#include "ui/UITheme.h"
#include "toolkit/Graphics.h"
#include "toolkit/Picture.h"
#include "ui/UISplitter.h"
#include "viewer/QBObjectListbox.h"
#include "viewer/clipContainer.h"

#include <QHash>
#include <QItemSelection>
#include <QScrollBar>
#include <QSet>

#include <algorithm>

void QBViewerPreviewCanvas::showLabelNow(const QString &text)
{
    label = text;
    showLabel = true;
    repaint();
}

void QBViewerPreviewCanvas::Event_GotFocus()
{
    if (gotFocusHandler)
        gotFocusHandler(*this);
}

bool QBViewerPreviewCanvas::Event_MouseDown(int x, int y)
{
    return mouseDownHandler ? mouseDownHandler(*this, x, y) : false;
}

namespace QBViewerControls {

void setUpObjectList(QBObjectListbox &list, int columns, const QString &widths, const QString &prefsName,
                     bool columnsResizable, bool hierarchical)
{
    list.setLocks(true, true, true, true);
    list.setColumnCount(columns);
    list.setColumnWidths(widths);
    list.setHasHeading(true);
    list.setColumnsResizable(columnsResizable);
    list.columnWidthPrefsName = prefsName;
    list.setDefaultRowHeight(20);
    list.setSelectionType(toolkit::Listbox::SelectionType::Multiple);
    list.setHierarchical(hierarchical);
    list.setEnableDragReorder(true);
    list.setEnableDrag(false);
    list.doSort = false;
    list.setBorder(true);
    list.setScrollBarVertical(true);
    list.setTextSize(11);
    list.bindEditMenu();
}

void setUpFieldList(QBObjectListbox &list, const QString &prefsName)
{
    setUpObjectList(list, 4, QStringLiteral("20,30,100,*"), prefsName, true, false);
}

void reportFocus(QBClipTypeViewer &viewer, QWidget *control)
{
    clipContainer *pane = viewer.parentContainer;
    if (!pane)
        throw toolkit::NilObjectException(QStringLiteral("The viewer has no pane."));
    pane->focusedViewer = &viewer;
    pane->focusedObjectInViewer = control;
}

qint64 chooseRow(qint64 &selectedID, bool keepSelection)
{
    if (keepSelection)
        return selectedID;
    selectedID = -1;
    return 0;
}

std::shared_ptr<QBClip> paneClip(const clipContainer *pane)
{
    if (!pane)
        throw toolkit::NilObjectException(QStringLiteral("The viewer has no pane."));
    std::shared_ptr<QBClip> clip = pane->clip();
    if (!clip)
        throw toolkit::NilObjectException(QStringLiteral("The pane shows no clip."));
    return clip;
}

QBClipObjectPtr analysedObject(const clipContainer *pane, qint64 position)
{
    const std::shared_ptr<QBClip> clip = pane ? pane->clip() : nullptr;
    if (!clip || !clip->isFinished || position < 0 || position >= clip->clipObjects.size())
        return nullptr;
    return clip->clipObjects.at(position);
}

namespace {

// The objects from..end, checked before the list changes: each there and of the list's class
// (titleOf raises the error that names the class).
void checkObjects(const QBClipObjectList &objects, qsizetype from, const TitleOf &titleOf)
{
    for (qsizetype i = from; i < objects.size(); ++i) {
        if (!objects.at(i))
            throw toolkit::NilObjectException(QStringLiteral("The clip holds no object at %1.").arg(i));
        (void)titleOf(objects.at(i));
    }
}

} // namespace

void loadObjectRows(QBObjectListbox &list, const QBClipObjectList &objects, qint64 chosen, const TitleOf &titleOf)
{
    checkObjects(objects, 0, titleOf);
    list.loadRowsOf(objects, titleOf);
    if (chosen >= 0 && chosen < list.ListCount())
        list.setListIndex(int(chosen));
}

ListPlace::ListPlace(const UIListbox &list)
{
    // The models are read only for the rows that matter: a 10 MB clip lists some 85,000 steps.
    for (int row = 0; row < list.ListCount(); ++row) {
        if (!list.RowIsFolder(row) || !list.Expanded(row))
            continue;
        if (const UIListBoxSourcePtr model = list.getListBoxSource(row))
            m_open.append(model->id);
    }
    for (const int row : list.SelectedRowIndices()) {
        if (const UIListBoxSourcePtr model = list.getListBoxSource(row))
            m_selected.append(model->id);
    }
    if (const QModelIndex current = list.currentIndex(); current.isValid()) {
        if (const UIListBoxSourcePtr model = list.getListBoxSource(current.row()))
            m_current = model->id;
    }
    m_scroll = list.verticalScrollBar()->value();
}

bool ListPlace::restore(UIListbox &list) const
{
    if (!m_open.isEmpty()) {
        const QSet<qint64> open(m_open.cbegin(), m_open.cend());
        for (int row = 0; row < list.ListCount(); ++row) { // opening a group adds rows: read the count again
            if (!list.RowIsFolder(row) || list.Expanded(row))
                continue;
            if (const UIListBoxSourcePtr model = list.getListBoxSource(row); model && open.contains(model->id))
                list.setExpanded(row, true);
        }
    }
    // The row of an id: in the object lists a row's id is its position, found at once; else
    // (the scripts' tree) the first row with it, from one walk of the rows.
    QHash<qint64, int> byId;
    bool walked = false;
    const auto rowOf = [&](qint64 id) {
        if (id >= 0 && id < list.ListCount()) {
            if (const UIListBoxSourcePtr model = list.getListBoxSource(int(id)); model && model->id == id)
                return int(id);
        }
        if (!walked) {
            walked = true;
            for (int row = 0; row < list.ListCount(); ++row) {
                if (const UIListBoxSourcePtr model = list.getListBoxSource(row))
                    byId.insert(model->id, byId.value(model->id, row)); // the first row keeps it
            }
        }
        return byId.value(id, -1);
    };
    QList<int> rows;
    for (const qint64 id : m_selected) {
        if (const int row = rowOf(id); row >= 0)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    const int current = m_current ? rowOf(*m_current) : -1;
    list.setScrollPosition(0); // every row known to the view and laid out
    // In one change, runs of rows as ranges: row by row, each change told the list's owner
    // again and the list read its whole selection again (seconds for a hundred steps of a 10 MB
    // clip).
    QItemSelection runs;
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype last = i;
        while (last + 1 < rows.size() && rows.at(last + 1) == rows.at(last) + 1)
            ++last;
        runs.select(list.model()->index(rows.at(i), 0), list.model()->index(rows.at(last), 0));
        i = last + 1;
    }
    if (!runs.isEmpty()) {
        list.selectionModel()->select(runs, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Taken as made, as a selection is once the next one starts: the selection model keeps
        // the latest as its "current" part, which a Shift key next replaces (the rows above the
        // current row went off) where it should extend it.
        list.selectionModel()->select(QItemSelection(), QItemSelectionModel::Select);
    }
    if (current >= 0)
        list.selectionModel()->setCurrentIndex(list.model()->index(current, 0), QItemSelectionModel::NoUpdate);
    list.verticalScrollBar()->setValue(m_scroll); // where it was, wherever the current row is
    return !rows.isEmpty();
}

void renderObjectRows(const char *className, QBObjectListbox &list, const clipContainer *pane, bool keepSelection,
                      qint64 &selectedID, const TitleOf &titleOf, const std::function<void()> &after)
{
    guarded(className, "Render", [&] {
        // A list that shows no rows yet (a view drawn for the first time, say after a switch from
        // the source view) has no selection to keep: it starts at its first row.
        if (list.ListCount() == 0)
            keepSelection = false;
        qint64 chosen = chooseRow(selectedID, keepSelection);
        const std::shared_ptr<QBClip> clip = paneClip(pane);
        if (clip->clipObjects.isEmpty())
            return;
        // Kept, the selection is the rows selected now (chosen since the latest render, perhaps
        // while the clip was analysed anew), which stand for the same objects.
        const QList<int> selected = keepSelection ? list.SelectedRowIndices() : QList<int>();
        if (!selected.isEmpty())
            chosen = selected.size() == 1 ? selected.first() : -1;
        selectedID = chosen;
        if (keepSelection && list.rowsShowFirstOf(clip->clipObjects)) {
            // The rows were drawn while the analysis that made these objects still ran (the user
            // switched to this view meanwhile) and stand for its first objects: the user may be
            // selecting in them by now, a key pressed a moment ago may still be on its way. Only
            // the rows of the objects made since are added: loaded again, the rows would lose the
            // current row, the start of a Shift selection and the scroll position, and the keys
            // still to come would walk from row 0.
            checkObjects(clip->clipObjects, list.ListCount(), titleOf);
            list.appendRowsOf(clip->clipObjects);
        } else {
            // Kept over rows loaded again (the clip's objects made anew, after a save), the place
            // stays too: the rows selected, the current row and the first row shown.
            std::optional<ListPlace> place;
            if (keepSelection)
                place.emplace(list);
            loadObjectRows(list, clip->clipObjects, selected.size() > 1 ? -1 : chosen, titleOf);
            if (place)
                place->restore(list);
        }
        selectedID = chosen;
        if (after)
            after();
    });
}

bool selectOne(const QList<std::shared_ptr<UIListBoxSource>> &rows, QBViewerPreviewCanvas &preview, qint64 &selectedID)
{
    if (rows.size() == 1) {
        selectedID = rows.first() ? rows.first()->id : -1;
        return true;
    }
    selectedID = -1;
    preview.setVisible(true);
    preview.showLabelNow(rows.isEmpty() ? QStringLiteral("No Selection") : QStringLiteral("Multiple Selection"));
    return false;
}

toolkit::PicturePtr makeGlyphIcon(toolkit::PicturePtr &slot, const QString &glyphName, int side, const QRect &box,
                                  const QColor &colour)
{
    const int s = UITheme::WholeScalingFactor();
    slot = std::make_shared<toolkit::Picture>(side * s, side * s, 32);
    toolkit::Graphics &colours = slot->graphics();
    colours.setForeColor(colour);
    colours.FillRect(0, 0, side * s, side * s);
    toolkit::Graphics &mask = slot->Mask().graphics();
    mask.setForeColor(Qt::white);
    mask.FillRect(0, 0, side * s, side * s);
    const toolkit::PicturePtr artwork = QBTheme::glyph(glyphName);
    if (!artwork)
        throw toolkit::NilObjectException(QStringLiteral("The artwork %1 is missing.").arg(glyphName));
    mask.DrawPicture(*artwork, box.x() * s, box.y() * s, box.width() * s, box.height() * s, 0, 0, artwork->Width(),
                     artwork->Height());
    return slot;
}

void setUpSplitter(UISplitter &splitter, int left, int height, const QString &prefsName)
{
    splitter.setName(QStringLiteral("SmartSplitterBrowser"));
    splitter.setBounds(left, 0, 1, height);
    splitter.setLocks(true, true, false, true);
    splitter.prefsName = prefsName;
    splitter.MinLimit = 1;
    splitter.MinLimitOffset = 20;
    splitter.MaxLimit = 0;
    splitter.MaxLimitOffset = 13;
    splitter.StopAtMinOffset = true;
    splitter.StopAtMaxOffset = true;
    splitter.DoubleClickable = true;
    splitter.HandleType = 5;
    splitter.handleCount = 1;
    splitter.handleDimple = true;
    splitter.handleLarge = false;
    splitter.AutoAttachEdge = 5;
    splitter.leastBefore = kListLeastWidth;
    splitter.leastAfter = kDetailLeastWidth;
}

void setSourceFont(QWidget &area, const QString &name)
{
    // Through the toolkit's names, as the XML view takes the same preference: "Monaco" is the
    // desktop's fixed-pitch font, not a family that the font system would replace by another.
    const QFont present = area.font();
    QFont font = toolkit::fontNamed(name);
    if (present.pointSizeF() > 0)
        font.setPointSizeF(present.pointSizeF());
    else
        font.setPixelSize(present.pixelSize());
    area.setFont(font);
    Prefs::SetPref(QStringLiteral("source_font"), name);
}

void setSourceFontSize(QWidget &area, int size)
{
    QFont font = area.font();
    if (size > 0)
        font.setPointSize(size);
    area.setFont(font);
    Prefs::SetPref(QStringLiteral("source_fontsize"), size);
}

void applySourceFontPrefs(QWidget &area)
{
    setSourceFont(area, Prefs::GetPref(QStringLiteral("source_font")).toString());
    setSourceFontSize(area, Prefs::GetPref(QStringLiteral("source_fontsize")).toInt());
}

void throwNotA(const char *what)
{
    throw toolkit::RuntimeException(QStringLiteral("An object of the clip is not %1.").arg(QLatin1String(what)));
}

void guarded(const char *className, const char *methodName, const std::function<void()> &body)
{
    try {
        body();
    } catch (const toolkit::RuntimeException &error) {
        Debugger::dbMSGBOX(error, QLatin1String(className), QLatin1String(methodName));
    } catch (const std::exception &error) {
        Debugger::dbMSGBOX(toolkit::RuntimeException(QString::fromUtf8(error.what())), QLatin1String(className),
                           QLatin1String(methodName));
    }
}

} // namespace QBViewerControls
