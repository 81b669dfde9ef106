/*
 * Lists the context file's table occurrences, narrowed by a base-table popup and a search text,
 * and has FileMaker select the one the user picks. A change of context file, new table data or
 * showModel refills the popup and then the list, in that order because the list's filter reads the
 * popup's chosen row. The user's choices go the other way, into the FileMakerFile, and come back
 * from there when another file becomes context. m_fillingPopup marks refills of the popup, so that
 * they are not stored as choices. The small subclasses pass their events on to the control.
 */
#include "palettes/QBManageDatabasePalletControl.h"

#include "app/QBNotification.h"
#include "filemaker/FileMakerApp.h"
#include "filemaker/FileMakerAutomator.h"
#include "filemaker/FileMakerFile.h"
#include "palettes/PaletteFileMemory.h"
#include "palettes/PalletTabPanel.h"
#include "toolkit/Label.h"
#include "toolkit/Listbox.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/TabPanel.h"
#include "toolkit/Text.h"
#include "ui/NSSearchFieldControl.h"
#include "ui/UITooltipTimer.h"

#include <QTabBar>

namespace {

using PaletteFileMemory::contextFile;
using PaletteFileMemory::currentApp;

// These keys are looked up in the occurrence records of the file's tables, for the base-table
// filter and the tooltip alike.
const QString kBaseTableName = QStringLiteral("BaseTableName");
const QString kBaseFileName = QStringLiteral("BaseFileName");

// The context file when it has table data (both maps reported and neither empty); else null.
FileMakerFilePtr fileWithTables()
{
    const FileMakerFilePtr file = contextFile();
    if (!file || !file->basetables || !file->tables || file->basetables->isEmpty() || file->tables->isEmpty())
        return nullptr;
    return file;
}

// Leaves the handling of its mouse events to the control, which has the tooltip timer and the last
// row shown.
class OccurrenceList : public toolkit::Listbox {
public:
    OccurrenceList(QWidget *parent, QBManageDatabasePalletControl &owner) : Listbox(parent), m_owner(owner) {}

protected:
    void Event_MouseMove(int x, int y) override { m_owner.occurrenceList_MouseMove(x, y); }
    void Event_MouseExit() override { m_owner.occurrenceList_MouseExit(); }
    void Event_DoubleClick(int, int, int, int) override { m_owner.occurrenceList_DoubleClick(); }

private:
    QBManageDatabasePalletControl &m_owner;
};

class BaseTablePopup : public toolkit::PopupMenu {
public:
    BaseTablePopup(QWidget *parent, QBManageDatabasePalletControl &owner) : PopupMenu(parent), m_owner(owner) {}

protected:
    void Event_Change() override { m_owner.popupBaseTables_Change(); }

private:
    QBManageDatabasePalletControl &m_owner;
};

class PageTabPanel : public toolkit::TabPanel {
public:
    PageTabPanel(QWidget *parent, QBManageDatabasePalletControl &owner) : TabPanel(parent), m_owner(owner) {}

protected:
    void Event_Open() override { m_owner.mainTabPanel_Open(); }

private:
    QBManageDatabasePalletControl &m_owner;
};

} // namespace

QBManageDatabasePalletControl::QBManageDatabasePalletControl(QWidget *parent)
    : ContainerControl(parent)
{
    setName(QStringLiteral("QBManageDatabasePalletControl"));
    setBounds(0, 0, kDesignWidth, kDesignHeight);
    setLocks(true, true, true, true);
    setFocusPolicy(Qt::NoFocus);

    tabControlCanvas = new PalletTabPanel(this);
    tabControlCanvas->setName(QStringLiteral("tabControlCanvas"));
    tabControlCanvas->setBounds(0, 0, kDesignWidth, PalletTabPanel::kBarHeight);
    tabControlCanvas->setLocks(true, true, true, false);
    tabControlCanvas->setAcceptFocus(false);
    // Has to be set before the canvas opens: the canvas's Open calls it, and without it the bar
    // would get no tab.
    tabControlCanvas->onOpen = [this] { tabControlCanvas_Open(); };

    mainTabPanel = new PageTabPanel(this, *this);
    mainTabPanel->setName(QStringLiteral("mainTabPanel"));
    mainTabPanel->Append(QStringLiteral("Tab 0"));
    mainTabPanel->Append(QStringLiteral("Tab 1"));
    // The pages begin at the panel's top edge: no tabs and no frame of its own (the bar above
    // is the palette's tab row).
    mainTabPanel->tabBar()->hide();
    mainTabPanel->setDocumentMode(true);
    mainTabPanel->setBounds(0, 20, kDesignWidth, 500);
    mainTabPanel->setLocks(true, true, true, true);
    mainTabPanel->setValue(0);
    // Popup, search field and list are children of page 0 and the label of page 1, so turning the
    // page swaps them as a group. Both pages must have been appended by now.
    QWidget *page0 = mainTabPanel->page(0);

    popupBaseTables = new BaseTablePopup(page0, *this);
    popupBaseTables->setName(QStringLiteral("popupBaseTables"));
    // Design bounds, as for the search field and the list below; placePageControls replaces all
    // three when the tab panel opens.
    popupBaseTables->setBounds(9, 69, 281, 16);
    popupBaseTables->setLocks(true, true, true, false);
    popupBaseTables->setHelpTag(QStringLiteral("filter by base table"));

    searchFieldController = new NSSearchFieldControl(page0);
    searchFieldController->setName(QStringLiteral("searchFieldController"));
    searchFieldController->setBounds(9, 93, 281, 22);
    searchFieldController->setLocks(true, true, true, false);

    auto *list = new OccurrenceList(page0, *this);
    occurrenceList = list;
    list->setName(QStringLiteral("occurrenceList"));
    list->setBounds(9, 127, 281, 385);
    list->setLocks(true, true, true, true);
    list->setColumnCount(1);
    list->setHasHeading(false);
    list->setDefaultRowHeight(18);
    list->setTextSize(11);
    list->setBorder(false);
    list->setScrollBarVertical(true);
    list->setScrollBarHorizontal(false);
    list->setHierarchical(false);
    list->setColumnsResizable(false);
    list->setFocusPolicy(Qt::ClickFocus);
    // Without tracking, Qt reports mouse moves only while a button is held, and the tooltip has to
    // follow a plain hover.
    list->setMouseTracking(true);

    Label2 = new toolkit::Label(mainTabPanel->page(1), QStringLiteral("clipboard"));
    Label2->setName(QStringLiteral("Label2"));
    Label2->setBounds(94, 144, 100, 20);

    TooltipTimer = new UITooltipTimer(this);
    TooltipTimer->autoHide = true;
}

QBManageDatabasePalletControl::~QBManageDatabasePalletControl()
{
    // Takes down a tooltip that is still up when the control goes.
    TooltipTimer->hide();
}

// ---------------------------------------------------------------------------------------------
// Opening

void QBManageDatabasePalletControl::mainTabPanel_Open()
{
    // Without tabs the page begins at the panel's top: its controls move 30 up, the list grows.
    placePageControls();
}

void QBManageDatabasePalletControl::placePageControls()
{
    // Measured on the control, not on the page. At 300 by 520 the width is 281, leaving 9 on the
    // left and 10 on the right, and the list is 520 - 8 - 97 = 415 high, which ends it at 512.
    const int width = Width() - 19;
    popupBaseTables->setBounds(9, 39, width, 16);
    searchFieldController->setBounds(9, 63, width, 22);
    occurrenceList->setBounds(9, 97, width, Height() - 8 - 97);
}

void QBManageDatabasePalletControl::tabControlCanvas_Open()
{
    auto tab = std::make_shared<toolkit::Dictionary>();
    tab->setValue(QStringLiteral("label"), kTabLabel);
    tab->setValue(QStringLiteral("width"), 120);
    // Page 0, and also the bar's initial selectedIndex, so the tab is painted as selected without
    // a click. The "clipboard" page gets no tab here.
    tab->setValue(QStringLiteral("index"), 0);
    tabControlCanvas->buttons.append(tab);
    // Until this is set the bar ignores clicks.
    tabControlCanvas->panel = mainTabPanel;
    tabControlCanvas->Refresh();
}

void QBManageDatabasePalletControl::Event_Open()
{
    searchFieldController->actionHandle = [this](const QString &text) { searchAction(text); };
    // Searches are recorded when editing ends and not at each keystroke; otherwise typing "stock"
    // would also record "s", "st" and so on.
    searchFieldController->textDidEndEditingHandle = [this](QLineEdit &editor) { return UpdateRecentSearches(editor); };
    searchFieldController->keyDownHandle = [this](const QString &key, const QString &text) {
        commitSearchAction(key, text);
    };
    // The desktop's search field sends its search only on Return; the list follows every
    // keystroke, as the search field it was designed on does.
    searchFieldController->textDidChangeHandle = [this](QLineEdit &editor) {
        searchAction(editor.text());
        return true;
    };
    searchFieldController->loadMenu(QString()); // the recent searches are the file's, not stored
}

// ---------------------------------------------------------------------------------------------
// The bus

void QBManageDatabasePalletControl::GotNotification(const platform::Notification &notification)
{
    if (QBNotification::isAction(notification, QBNotification::kContextFileChanged)) {
        followContextFile();
    } else if (QBNotification::isAction(notification, QBNotification::kTableInfoUpdated)) {
        // The search field is left alone, so a text being typed survives new table data.
        RefreshBaseTablePopup();
        RefreshOccurrenceList();
    }
}

void QBManageDatabasePalletControl::showModel()
{
    followContextFile();
}

void QBManageDatabasePalletControl::followContextFile()
{
    const FileMakerFilePtr file = contextFile();
    // For the file already shown, only the recent searches are renewed, as the selector may have
    // added to the shared list; the text in the field stays. The test of file itself matters: with
    // no context file, null would equal an expired m_fileShown and *file would be a null
    // dereference.
    if (file && file == m_fileShown.lock())
        searchFieldController->View()->setRecentSearches(PaletteFileMemory::recentSearches(*file, searchIndex()));
    else
        RestoreRecentSearches();
    // Comes after the search text is restored and before the list is refilled, since the list is
    // filtered by both. Without a context file, popup and list end up empty.
    RefreshBaseTablePopup();
    RestoreSelectedTable();
    RefreshOccurrenceList();
}

// ---------------------------------------------------------------------------------------------
// The list and the popup

void QBManageDatabasePalletControl::occurrenceList_MouseMove(int x, int y)
{
    const int row = occurrenceList->RowFromXY(x, y);
    if (row == -1) {
        lastTooltipRow = -1;
        TooltipTimer->hide();
        return;
    }
    // Moves within one row leave the tooltip as it is instead of showing it anew at each pixel.
    if (row == lastTooltipRow)
        return;
    lastTooltipRow = row;
    const QVariant tag = occurrenceList->RowTag(row);
    if (!tag.canConvert<toolkit::Dictionary>())
        return;
    const toolkit::Dictionary details = tag.value<toolkit::Dictionary>();
    const QString text = occurrenceList->Cell(row, 0) + u'\n' + QStringLiteral("table: ")
                         + details.lookup(kBaseTableName).toString() + u'\n' + QStringLiteral("file: ")
                         + details.lookup(kBaseFileName).toString();
    const QPoint screen = occurrenceList->mapToGlobal(QPoint(x, y));
    // One row height below the pointer, so the text does not cover the row being pointed at: with
    // rows 18 high, a pointer at screen y 400 gives 418.
    TooltipTimer->show(text, screen.x(), screen.y() + occurrenceList->RowHeight(), true);
}

void QBManageDatabasePalletControl::occurrenceList_MouseExit()
{
    TooltipTimer->hide();
    // Forgetting the row lets the tooltip appear again when the mouse comes back to the same one.
    lastTooltipRow = -1;
}

void QBManageDatabasePalletControl::occurrenceList_DoubleClick()
{
    const int row = occurrenceList->ListIndex();
    if (row < 0)
        return;
    const QVariant tag = occurrenceList->RowTag(row);
    if (!tag.canConvert<toolkit::Dictionary>())
        return;
    const auto automator = FileMakerAutomator::current();
    if (!automator)
        return;
    // The record goes along in a dictionary object of its own, so the call is not tied to the
    // list's row. commitSearchAction has only a typed name and passes null instead.
    automator->SelectTableOccurrence(occurrenceList->Cell(row, 0),
                                     std::make_shared<toolkit::Dictionary>(tag.value<toolkit::Dictionary>()), true);
}

void QBManageDatabasePalletControl::popupBaseTables_Change()
{
    // A change raised while the popup is being refilled must not go on to UpdateSelectedTable,
    // which would overwrite the file's stored row with a passing one.
    if (m_fillingPopup)
        return;
    UpdateSelectedTable();
    RefreshOccurrenceList();
}

void QBManageDatabasePalletControl::RefreshBaseTablePopup()
{
    const FileMakerFilePtr context = contextFile();
    // Read before the rows go; -1 stands for no context file and fails the range check below.
    const qint64 stored = context ? context->selectedBaseTableIndex : -1;
    // The earlier value is put back at the end instead of false, so a refill inside another one
    // does not lift the outer one's guard.
    const bool wasFilling = m_fillingPopup;
    m_fillingPopup = true;
    popupBaseTables->DeleteAllRows();
    if (const FileMakerFilePtr file = fileWithTables()) {
        // The two fixed rows put base table i in row i + 2, which is why a stored row must be at
        // least 2 to name one. Row 0 must stay the all-tables row, as RefreshOccurrenceList takes
        // 0 for no filter.
        popupBaseTables->AddRow(QStringLiteral("All Tables"));
        popupBaseTables->AddRow(QStringLiteral("-"));
        const toolkit::Dictionary &bases = *file->basetables;
        for (int i = 0; i < bases.count(); ++i) {
            PaletteFileMemory::addBaseTableRow(*popupBaseTables, bases.key(i).toString(), bases.valueAt(i).toString(),
                                               file->name);
        }
        // A stored row that names no base table any more (the file lost some since) falls back
        // on "All Tables", so the list stays complete.
        const bool valid = stored >= 2 && stored < popupBaseTables->ListCount();
        // With four base tables ListCount is 6: a stored 3 selects the one with i = 1, while 1
        // (the separator) or 6 gives row 0. The file's stored row is not rewritten by the
        // fallback.
        popupBaseTables->setListIndex(valid ? int(stored) : 0);
    }
    m_fillingPopup = wasFilling;
}

void QBManageDatabasePalletControl::RefreshOccurrenceList()
{
    QBNotification::postDebugMessage(QStringLiteral("Refresh occurenceList"));
    // The user's choice in the list outlives a refill while its occurrence is listed.
    const int wasSelected = occurrenceList->ListIndex();
    // Kept by name, because another filter or search moves the occurrence to a different row.
    const QString selected = wasSelected >= 0 ? occurrenceList->Cell(wasSelected, 0) : QString();
    int selectedRow = -1;
    occurrenceList->DeleteAllRows();
    const FileMakerFilePtr file = fileWithTables();
    // The list has been emptied already, so a file without table data leaves no rows of the
    // previous one behind.
    if (!file)
        return;
    QString filterTable, filterFile;
    const int chosen = popupBaseTables->ListIndex();
    // The separator row and an empty popup give no base table, so they leave the list unfiltered,
    // as row 0 does.
    const bool filtered = chosen != 0 && PaletteFileMemory::baseTableOfRow(*popupBaseTables, chosen, filterTable, filterFile);
    const QString search = searchFieldController->View()->StringValue();
    const toolkit::Dictionary &tables = *file->tables;
    for (int i = 0; i < tables.count(); ++i) {
        const QString name = tables.key(i).toString();
        // An occurrence has to pass both tests. With "Orders", "Order Lines" and "Stock" and the
        // search "order", the first two remain, as rows 0 and 1.
        if (!PaletteFileMemory::matchesSearch(name, search))
            continue;
        const toolkit::Dictionary record = tables.valueAt(i).value<toolkit::Dictionary>();
        if (filtered && !PaletteFileMemory::sameBaseTable(record.lookup(kBaseTableName).toString(),
                                                          record.lookup(kBaseFileName).toString(), filterTable,
                                                          filterFile))
            continue;
        occurrenceList->AddRow(name);
        // The whole record becomes the tag; the tooltip and the double click read it from the row
        // and do not go back to the file.
        occurrenceList->setRowTag(occurrenceList->LastIndex(), tables.valueAt(i));
        if (!selected.isEmpty() && name == selected)
            selectedRow = occurrenceList->LastIndex();
    }
    // Still -1 when nothing was selected or the selected name was filtered out, which leaves the
    // list without a selection. In the example above, "Order Lines" would be selected again at row
    // 1 and "Stock" would not.
    occurrenceList->setListIndex(selectedRow);
}

void QBManageDatabasePalletControl::ClearAll()
{
    occurrenceList->DeleteAllRows();
    const bool wasFilling = m_fillingPopup;
    // Emptying the popup is no choice of the user either, so the file keeps its stored row.
    m_fillingPopup = true;
    popupBaseTables->DeleteAllRows();
    m_fillingPopup = wasFilling;
    searchFieldController->View()->setStringValue(QString());
}

// ---------------------------------------------------------------------------------------------
// The search field and the memory of each file

void QBManageDatabasePalletControl::searchAction(const QString &)
{
    // The text passed in is not needed: the refill reads the search field itself, so each handler
    // that ends here filters by the same text.
    RefreshOccurrenceList();
}

bool QBManageDatabasePalletControl::UpdateRecentSearches(QLineEdit &)
{
    const QString text = searchFieldController->View()->StringValue();
    // Editing can end without a new text, and then there is nothing to record.
    if (toolkit::sameText(text, m_lastSearch))
        return true;
    m_lastSearch = text;
    const FileMakerFilePtr file = contextFile();
    // Without a context file there is no place to keep the search; this is the one case that
    // answers false.
    if (!file)
        return false;
    // An empty text stays out of the recent searches but is still stored as the current search
    // below, so a field the user cleared comes back empty.
    if (!text.isEmpty())
        searchFieldController->View()->setRecentSearches(
            PaletteFileMemory::recordRecentSearch(*file, searchIndex(), text));
    // The dictionary is made with the first search stored for the file; until then it may be null,
    // which RestoreRecentSearches reads as an empty search.
    if (!file->currentSearch)
        file->currentSearch = std::make_shared<toolkit::Dictionary>();
    file->currentSearch->setValue(searchIndex(), text);
    return true;
}

void QBManageDatabasePalletControl::commitSearchAction(const QString &key, const QString &text)
{
    const std::shared_ptr<FileMakerApp> app = currentApp();
    if (!app)
        return;
    const auto automator = FileMakerAutomator::of(app);
    if (!automator || text.isEmpty())
        return;
    // 13 is the carriage return, so only Return goes on to FileMaker; the other keys just change
    // the text, and the list follows that through textDidChangeHandle.
    if (key.isEmpty() || key.at(0).unicode() != 13)
        return;
    // Goes by the text as typed, not by a row of the list, so there is no record to pass along.
    automator->SelectTableOccurrence(text, nullptr, false);
}

void QBManageDatabasePalletControl::RestoreRecentSearches()
{
    const FileMakerFilePtr file = contextFile();
    // m_fileShown and the field stay as they were. If the same file becomes context again,
    // followContextFile still knows it as the one shown and keeps the text.
    if (!file)
        return;
    m_fileShown = file;
    const QString current = file->currentSearch ? file->currentSearch->lookup(searchIndex()).toString() : QString();
    // Set even when the file has no search stored, so the previous file's text does not carry
    // over. The refill that follows in followContextFile reads the field and so filters by the
    // restored text.
    searchFieldController->View()->setStringValue(current);
    searchFieldController->View()->setRecentSearches(PaletteFileMemory::recentSearches(*file, searchIndex()));
}

void QBManageDatabasePalletControl::RestoreSelectedTable()
{
    // The popup's row comes back with RefreshBaseTablePopup.
}

void QBManageDatabasePalletControl::UpdateSelectedTable()
{
    // The row number counts the two fixed rows: 0 is "All Tables" and 2 the first base table.
    // RefreshBaseTablePopup reads it back in the same terms.
    if (const FileMakerFilePtr file = contextFile())
        file->selectedBaseTableIndex = popupBaseTables->ListIndex();
}
