/*
 * Switches between four stacked list panes as the source row changes, and loads the visible pane's
 * list, plain or filtered. A new row enters through setSource, which has loadListBox choose the
 * pane and then loads its list; reloads and refreshes take the same way with the stored row.
 * keepPlace wraps a reload so that sort order, scroll position and selection outlast it. A search
 * runs on the stored text, class and field, so these must be set before handleSearch builds its
 * filter from them.
 */
#include "mainwindow/QBClipListController.h"

#include "app/Debugger.h"
#include "mainwindow/QBClipListBox.h"
#include "toolkit/Application.h"
#include "toolkit/RuntimeException.h"

// A pane whose list() is null is passed over, so Event_Open can make the same call for each pane.
void QBClipListPane::setClipListBoxController(QBClipListController *controller)
{
    if (QBClipListBox *list = this->list())
        list->setClipListBoxController(controller);
}

QBClipListController::QBClipListController(QWidget *parent)
    : toolkit::ContainerControl(parent)
{
    setName(QStringLiteral("theQBClipListController"));
    setFocusPolicy(Qt::NoFocus);
}

QBClipListController::~QBClipListController() = default;

void QBClipListController::setClipViewer(QBClipViewerPane *viewer)
{
    if (viewer)
        clipViewerRef = viewer;
}

void QBClipListController::Event_Open()
{
    const struct {
        int type;
        // The address of the member, not its value, so that the loop can store the pane it has
        // just made.
        QBClipListPane **pane;
    } panes[] = {{1, &FileListBox}, {0, &NoneListBox}, {2, &HistoryListBox}, {3, &SnippetsListBox}};
    for (const auto &p : panes) {
        QBClipListPane *pane = MainWindowPanes::newClipListPane(p.type, nullptr);
        *p.pane = pane;
        pane->hide();
        pane->setClipListBoxController(this);
        pane->EmbedWithin(this, 0, 0, Width(), Height());
        pane->setLocks(true, true, true, true);
        pane->hide();
    }
}

QBClipListPane *QBClipListController::paneOf(qint64 type) const
{
    switch (type) {
    case 1:
        return FileListBox;
    case 2:
        return HistoryListBox;
    case 3:
        return SnippetsListBox;
    // Type 0 ends here too: loadListBox shows NoneListBox itself, while listOf answers null for it
    // and nothing is loaded.
    default:
        return nullptr;
    }
}

QBClipListBox *QBClipListController::listOf(qint64 type) const
{
    const QBClipListPane *pane = paneOf(type);
    return pane ? pane->list() : nullptr;
}

qint64 QBClipListController::getSourceType() const
{
    if (!source)
        return 0;
    const int type = source->expandAction;
    // An expandAction of 2 gives 2, while 7 or -1 gives 0, so the result can be used as a pane
    // type without another check.
    return (type >= 1 && type <= 3) ? type : 0;
}

void QBClipListController::loadListBox()
{
    // Kept because listBoxType is overwritten before the two are compared.
    const qint64 previous = listBoxType;
    if (FileListBox)
        FileListBox->spotlightKill();
    listBoxType = getSourceType();
    // Going from one row of type 1 to another ends here: the same pane stays up, and setSource
    // still loads its list.
    if (listBoxType == previous)
        return;
    const auto show = [](QBClipListPane *pane, bool visible) {
        // The pane members are null until Event_Open has run.
        if (pane)
            pane->setVisible(visible);
    };
    show(FileListBox, listBoxType == 1);
    show(NoneListBox, listBoxType == 0);
    show(HistoryListBox, listBoxType == 2);
    show(SnippetsListBox, listBoxType == 3);
}

void QBClipListController::setSource(const UIListBoxSourcePtr &row)
{
    // reloadList and refreshList pass the member itself, so this may be a self-assignment, which
    // leaves it unchanged.
    source = row;
    try {
        loadListBox();
        if (QBClipListBox *list = listOf(listBoxType))
            list->loadList();
    } catch (const toolkit::QuitRequested &) {
        throw; // the application is quitting: not a failure of the list
    } catch (const toolkit::RuntimeException &e) {
        // Logged and not thrown on, so keepPlace still restores sort and scroll position after a
        // load that failed.
        Debugger::LOG(e, QStringLiteral("UIListBoxController"), QStringLiteral("setSource"));
    } catch (const std::exception &e) {
        Debugger::LOG(toolkit::RuntimeException(QString::fromLocal8Bit(e.what())), QStringLiteral("UIListBoxController"),
                      QStringLiteral("setSource"));
    } catch (...) {
        Debugger::LOG(toolkit::RuntimeException(QStringLiteral("An exception of unknown type")),
                      QStringLiteral("UIListBoxController"), QStringLiteral("setSource"));
    }
}

// Both arguments are ignored. The stored row is loaded without a filter even while a search is on,
// which is why reloadFollowingSearch chooses between this and handleSearch.
void QBClipListController::reloadList(const UIListBoxSourcePtr &, int)
{
    setSource(source);
}

void QBClipListController::keepPlace(QBClipListBox *list, const std::function<bool()> &reload)
{
    // Held here across the reload and put back before restoreSelection, which then works from the
    // rows selected earlier.
    const toolkit::DictionaryPtr selected = list->selectedForPrefs;
    list->SaveScrollPosition();
    const bool loaded = reload();
    // Sorting comes before scrolling, so that the position is applied to rows already in their
    // final order.
    list->restoreSort();
    list->RestoreScrollPosition();
    if (!loaded)
        return; // rows added in place: the view kept the selected rows selected
    list->selectedForPrefs = selected;
    list->restoreSelection();
}

void QBClipListController::refreshList(const UIListBoxSourcePtr &, int)
{
    if (QBClipListBox *list = listOf(listBoxType))
        keepPlace(list, [this] {
            setSource(source);
            return true;
        });
}

void QBClipListController::updateHistorybadges()
{
    if (listBoxType != 2)
        return;
    // When addRecordedClips succeeds, the false answer makes keepPlace stop after sort and scroll;
    // a full load answers true and has the selection restored as well.
    if (QBClipListBox *list = listOf(2))
        keepPlace(list, [list] {
            // A copy recorded beside a long list is one more row, not the whole list read again.
            if (list->addRecordedClips())
                return false;
            list->loadList();
            return true;
        });
}

void QBClipListController::updateOnClipSaved(bool flag)
{
    // refreshList ignores its arguments, so null and -1 only fill the places.
    if (flag && listBoxType == 2)
        refreshList(nullptr, -1);
}

void QBClipListController::reloadFollowingSearch()
{
    if (searchActive)
        handleSearch(searchString, true);
    else
        reloadList(nullptr, -1);
}

void QBClipListController::handleSearch(const QString &text, bool active)
{
    // Read before searchActive changes. Going from true to false reloads the unfiltered rows; from
    // false to false nothing is read.
    const bool wasActive = searchActive;
    searchString = text;
    searchActive = active;
    // A search without a hit says so where the rows would be, in each list it may fill.
    for (const qint64 type : {1, 2, 3}) {
        if (QBClipListBox *list = listOf(type))
            list->setEmptyText(active ? kNoMatchText : QString());
    }
    if (!active) {
        // Without a search before, the list already shows its source unfiltered: reading it
        // again (at a folder click, the old folder down to the user's place, maybe its last row)
        // would only be thrown away.
        if (wasActive)
            reloadList(nullptr, -1);
        return;
    }
    auto filter = std::make_shared<toolkit::Dictionary>();
    filter->setValue(QStringLiteral("searchString"), text);
    filter->setValue(QStringLiteral("class"), searchClass);
    filter->setValue(QStringLiteral("field"), searchField);
    // The filter goes straight to the list and not through setSource, so the pane and the source
    // row stay as they are.
    if (QBClipListBox *list = listOf(listBoxType))
        list->loadList(filter);
}

void QBClipListController::setSearchProperties(const QString &clipClass, qint64 field)
{
    searchClass = clipClass;
    searchField = field;
    // Passing true applies the last text again with the new class and field, and marks the search
    // active even if it was not.
    handleSearch(searchString, true);
}

// A missing row or dictionary counts as true; the answer is false only when the dictionary has a
// "class" key.
bool QBClipListController::showFlavors() const
{
    if (!source || !source->extendedInfo)
        return true;
    return !source->extendedInfo->hasKey(QStringLiteral("class"));
}
