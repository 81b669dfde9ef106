/*
 * Builds the tree of clip sources and keeps the strip buttons, the menus, the search field and the
 * linked clip list in step with the row selected in it. Event_Open sets the list's handlers and
 * then calls loadListBox, which assembles the root rows and starts the folder watches. After that,
 * control comes back through the handlers for selections, name edits and disk changes. The
 * expandAction of a row (1 for folders on disk, 2 for history, 3 for snippets) decides what the
 * buttons and New Folder do. The clip list is linked separately and may be absent.
 */
#include "browser/QBBrowserListControl.h"

#include "app/Debugger.h"
#include "app/MainMenuBar.h"
#include "app/Prefs.h"
#include "app/qbClipsFolder.h"
#include "browser/FileManager.h"
#include "browser/QBBrowserListBox.h"
#include "macos/FSEvents.h"
#include "mainwindow/QBClipListController.h"
#include "platform/NativeButton.h"
#include "stores/QBHistory.h"
#include "stores/QBSnippets.h"
#include "strings/LocStrings.h"
#include "toolkit/Appearance.h"
#include "toolkit/Application.h"
#include "toolkit/MenuHandlers.h"
#include "toolkit/MenuItem.h"
#include "toolkit/RuntimeException.h"
#include "toolkit/Separator.h"
#include "toolkit/SpecialFolder.h"
#include "ui/QBBrowserOverlay.h"
#include "ui/SmartSplitter.h"
#include "ui/SmartSplitterHandle.h"
#include "ui/UIMsgBox.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

namespace {

// The strip's buttons: a click runs `action`, the button's open runs `open`.
class StripButton : public platform::NativeButton {
public:
    using NativeButton::NativeButton;
    std::function<void()> action;
    std::function<void()> open;

protected:
    void Event_Action() override
    {
        // Both functions are optional: calling an empty std::function would throw
        // std::bad_function_call, so an unset one is skipped.
        if (action)
            action();
    }
    void Event_Open() override
    {
        if (open)
            open();
    }
};

// A template image: the glyph in the button's text colour on a transparent ground, side points
// square at the screen's scale.
QImage templateImage(QWidget *button, int side, const std::function<void(QPainter &)> &draw)
{
    const qreal ratio = button->devicePixelRatioF();
    // The pixel size is the point size times the screen's ratio: side 8 at a ratio of 2 gives 16 x
    // 16 pixels. The ratio has to be set on the image before the painter is opened, so that the
    // painter counts in points.
    QImage image(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Lets the draw functions work in a fixed 16 x 16 box whatever the side: at side 8 the factor
    // is 0.5, so a bar 3 units wide comes out 1.5 points wide.
    p.scale(side / 16.0, side / 16.0);
    p.setPen(Qt::NoPen);
    p.setBrush(button->palette().color(QPalette::ButtonText));
    draw(p);
    return image;
}

// "+": two bars crossing in the middle of the 16 x 16 box.
void drawAdd(QPainter &p)
{
    p.drawRect(QRectF(6.5, 0, 3, 16));
    p.drawRect(QRectF(0, 6.5, 16, 3));
}

// A gear: a ring with eight teeth around a hole.
void drawAction(QPainter &p)
{
    QPainterPath gear;
    gear.addEllipse(QPointF(8, 8), 5.6, 5.6);
    for (int i = 0; i < 8; ++i) {
        QPainterPath tooth;
        // The upright tooth reaches from the top edge down to 4, while the ring's top is at 8 -
        // 5.6 = 2.4, so the two overlap by 1.6 and leave no gap.
        tooth.addRect(QRectF(6.6, 0, 2.8, 4));
        // QTransform applies the last call first: the tooth is moved so that the centre lies at
        // the origin, turned by i * 45 degrees and moved back. The shapes are united rather than
        // added, because under the default odd-even fill an overlap of two added shapes would be
        // left empty.
        gear = gear.united(QTransform().translate(8, 8).rotate(i * 45).translate(-8, -8).map(tooth));
    }
    QPainterPath hole;
    hole.addEllipse(QPointF(8, 8), 2.4, 2.4);
    p.drawPath(gear.subtracted(hole));
}

// The toolkit's enabling pass, now (the menu items follow the new selection).
void refreshMenus()
{
    if (toolkit::Application *app = toolkit::Application::instance())
        app->refreshMenuItems();
}

// One history row as constant data. getHistorySmartFolders turns the filter fields into dictionary
// entries and leaves out those that are null or 0.
struct SmartFolder {
    const LocString *title;
    // The numbers after C have two digits so that they order correctly as text: C10 follows C09,
    // whereas it would come before C9.
    const char *sortValue;
    int iconType;
    // Tested for null and nothing else; the entry stored in the row is the value true, not this
    // text.
    const char *favorites; // "favorites", or null
    int timeFilter;        // 0: none
    const char *clipClass; // null: none
    const char *clipClass2;
};

const SmartFolder kSmartFolders[] = {
    {&locQBBrowser::kHistLabel_Favorites, "A1", 4, "favorites", 0, nullptr, nullptr},
    {&locQBBrowser::kHistLabel_today, "B1", 3, nullptr, 1, nullptr, nullptr},
    {&locQBBrowser::kHistLabel_yesterday, "B2", 3, nullptr, 2, nullptr, nullptr},
    {&locQBBrowser::kHistLabel_pastweek, "B3", 3, nullptr, 3, nullptr, nullptr},
    {&locQBClipStrings::kXMTB, "C01", 6, nullptr, 0, "XMTB", nullptr},
    {&locQBClipStrings::kXMFD, "C02", 7, nullptr, 0, "XMFD", nullptr},
    {&locQBClipStrings::kXMFN, "C03", 10, nullptr, 0, "XMFN", nullptr},
    {&locQBClipStrings::kXMVL, "C04", 12, nullptr, 0, "XMVL", nullptr},
    {&locQBClipStrings::kXMSC, "C05", 8, nullptr, 0, "XMSC", nullptr},
    {&locQBClipStrings::kXMSS, "C06", 9, nullptr, 0, "XMSS", nullptr},
    {&locQBClipStrings::kXMLO, "C07", 5, nullptr, 0, "XMLO", "XML2"},
    {&locQBClipStrings::kXMTH, "C08", 11, nullptr, 0, "XMTH", nullptr},
    {&locQBClipStrings::kXMMS, "C09", 14, nullptr, 0, "XMMS", nullptr},
    {&locQBClipStrings::kXMME, "C10", 13, nullptr, 0, "XMME", nullptr},
};

} // namespace

QBBrowserListControl::QBBrowserListControl(QWidget *parent)
    : QBBrowserPane(parent)
{
    setBounds(0, 0, kDesignWidth, kDesignHeight);
    setBackColor(QColor(0xFFFFFF));
    setFocusPolicy(Qt::NoFocus);
    _CreateControls0();
    toolkit::MenuHandlers::bind(this, QStringLiteral("fileNewFolder"), [this] { return _fileNewFolder_Action(); });
}

QBBrowserListControl::~QBBrowserListControl() = default;

void QBBrowserListControl::install()
{
    MainWindowPanes::setBrowserFactory([](QWidget *parent) { return new QBBrowserListControl(parent); });
}

void QBBrowserListControl::_CreateControls0()
{
    m_list = new QBBrowserListBox(this);
    m_list->setName(QStringLiteral("BrowserListBox"));
    m_list->setBounds(0, 0, 300, 771);
    m_list->setLocks(true, true, true, true);
    m_list->setColumnCount(1);
    m_list->setHasHeading(false);
    m_list->setBorder(false);
    m_list->setScrollBarHorizontal(false);
    m_list->setScrollBarVertical(true);
    m_list->setSelectionType(toolkit::Listbox::SelectionType::Single);
    m_list->setEnableDrag(true);
    m_list->setTextSize(11);
    m_list->setDefaultRowHeight(-1);
    toolkit::MenuHandlers::bind(m_list, QStringLiteral("FileDelete"), [this] { return m_list->_FileDelete_Action(); });
    toolkit::MenuHandlers::bind(m_list, QStringLiteral("FileReveal"), [this] { return m_list->_FileReveal_Action(); });

    m_overlay = new QBBrowserOverlay(m_list);
    m_overlay->setName(QStringLiteral("Overlayer"));
    m_overlay->setBounds(0, 0, 300, 771);
    m_overlay->setLocks(true, true, true, true);
    m_overlay->hide();

    m_grip = new SmartSplitterHandle(this);
    m_grip->setName(QStringLiteral("theSmartSplitterHandle"));
    m_grip->setBounds(277, 773, 22, 12);
    m_grip->setLocks(false, false, true, true);

    // Held as a StripButton while action and open are set, since m_add has the base type.
    // addNSButton_Open reaches the button through m_add, so that has to be assigned before the
    // button's open runs.
    auto *add = new StripButton(this);
    add->setName(QStringLiteral("addNSButton"));
    add->setBounds(2, 773, 22, 12);
    add->setLocks(true, false, false, true);
    add->action = [this] { addFolder(); };
    add->open = [this] { addNSButton_Open(); };
    m_add = add;

    auto *menu = new StripButton(this);
    menu->setName(QStringLiteral("menuNSButton"));
    menu->setBounds(25, 773, 22, 12);
    menu->setLocks(true, false, false, true);
    menu->action = [this] { createContextualMenu(); };
    menu->open = [this] { menuNSButton_Open(); };
    m_menu = menu;
    for (platform::NativeButton *button : {m_add, m_menu}) {
        button->setBezelStyle(7);
        button->setButtonType(platform::NativeButton::kMomentaryPushInButton);
        button->setTitle(QString());
        button->setFocusPolicy(Qt::NoFocus);
    }

    m_separator = new toolkit::Separator(this);
    m_separator->setName(QStringLiteral("Separator1"));
    m_separator->setBounds(0, 770, 301, 4);
    m_separator->setLocks(true, false, true, true);
}

void QBBrowserListControl::addNSButton_Open()
{
    m_add->setBordered(false);
    // Off until a selection passes handleBrowserListbox, since a new folder needs a row to go
    // into.
    m_add->setEnabled(false);
    m_add->setImage(templateImage(m_add, 8, drawAdd));
}

void QBBrowserListControl::menuNSButton_Open()
{
    m_menu->setBordered(false);
    // On from the start, because createContextualMenu itself does nothing when no row is selected.
    m_menu->setEnabled(true);
    m_menu->setImage(templateImage(m_menu, 11, drawAction));
}

// -- opening and the link to the clip list

void QBBrowserListControl::Event_Open()
{
    setBackColor(toolkit::IsDarkMode() ? QColor(0x2A, 0x33, 0x3C) : QColor(0xFFFFFF));
    m_list->overlayCanvas = m_overlay;
    // The list reports every change with the rows now selected; none selected is the leave.
    m_list->changeHandler = [this](const UIListBoxSourceArray &selected) {
        // An empty selection while ListIndex still names a row goes to handleBrowserListbox, which
        // returns at once, so the buttons and selectedSource keep their state.
        if (selected.isEmpty() && m_list->ListIndex() == -1)
            leaveBrowserListbox();
        else
            handleBrowserListbox(selected);
    };
    m_list->leaveHandler = [this] { leaveBrowserListbox(); };
    m_list->editHandler = [this](const UIListBoxSourcePtr &row, bool editing) { handleBrowserEdit(row, editing); };
    // The callback gets a QPointer instead of this, so that a report arriving after the pane is
    // gone finds null and is dropped.
    const QPointer<QBBrowserListControl> self(this);
    m_list->folderChangedHandler = [self](qint64 index, qint64 a, qint64 b, const QString &path, qint64 flags,
                                          quint64 eventId) {
        if (self)
            self->handleFolderChanged(index, a, b, path, flags, eventId);
    };
    // Comes last, so that whatever the list reports while it loads finds the handlers in place.
    loadListBox();
}

void QBBrowserListControl::setClipListBoxController(QBClipListController *controller)
{
    // Null does not unlink: the controller linked before stays, and so does its edit handler.
    if (!controller)
        return;
    controller->editHandler = [this](const UIListBoxSourcePtr &row, bool editing) { handleBrowserEdit(row, editing); };
    m_controller = controller;
    // Reports the selection again, now that m_controller is set, so that a row selected before the
    // link reaches the new clip list by way of handleBrowserListbox.
    m_list->pushChangeHandler();
}

QBClipListController *QBBrowserListControl::clipListBoxController() const
{
    return m_controller.data();
}

void QBBrowserListControl::setSplitter(SmartSplitter *splitter)
{
    if (splitter && m_grip)
        m_grip->setTheSmartSplitter(splitter);
}

void QBBrowserListControl::rebuild(bool keepState)
{
    m_list->rebuild(keepState);
}

void QBBrowserListControl::pushChangeHandler()
{
    m_list->pushChangeHandler();
}

void QBBrowserListControl::updateHistoryBadges(bool reload)
{
    if (m_list)
        m_list->updateHistoryBadges(reload);
}

// -- the tree

toolkit::FolderItem QBBrowserListControl::findClipsFolder()
{
    // A fresh home may have no Documents folder yet; it is a standard folder of the user's, so
    // it is made like any desktop makes it, while any other missing parent (an unmounted
    // volume) is never made.
    const QString documents = toolkit::SpecialFolder::Documents().nativePath();
    // True when the folder is there or CreateFolder reports 0. The outcome of mkpath is not looked
    // at, so CreateFolder has the last word.
    const auto created = [&documents](const toolkit::FolderItem &folder) {
        if (folder.exists())
            return true;
        // Compares the direct parent: for Documents/Clips a missing Documents is made, while for
        // Documents/Work/Clips nothing is made here, as its parent is Documents/Work.
        if (QFileInfo(folder.nativePath()).absolutePath() == QDir::cleanPath(documents) && !QFileInfo::exists(documents))
            QDir().mkpath(documents);
        return FileManager::CreateFolder(folder, false, true) == 0;
    };
    // The candidates are taken in order: the stored folder, Quillbox Clips in Documents, the
    // Desktop. The first two have to exist or be made; the Desktop is returned without a test.
    const toolkit::FolderItem found = qb::GetQuillboxFolderItem();
    if (!found.isNull() && created(found))
        return found;
    const toolkit::FolderItem inDocuments = toolkit::FolderItem(documents).child(QStringLiteral("Quillbox Clips"));
    if (inDocuments.exists()) {
        Prefs::SetQuillboxFolder(inDocuments);
        return inDocuments;
    }
    if (created(inDocuments))
        return inDocuments;
    const toolkit::FolderItem desktop = toolkit::SpecialFolder::Desktop();
    // A stored folder that is only missing (an unmounted volume) stays the user's choice: the
    // Desktop stands in for this run. Without a usable stored folder the Desktop is stored.
    const QString stored = Prefs::GetPref(QStringLiteral("clipsPath")).toString();
    // An empty path or a relative one such as Clips cannot be used, so the Desktop replaces it. An
    // absolute path such as /mnt/disk/Clips is kept, although it was not usable this time.
    if (stored.isEmpty() || !QDir::isAbsolutePath(stored))
        Prefs::SetQuillboxFolder(desktop);
    UIMsgBox::ShowMessageBox(locQBBrowser::kClipsFolderIsPutOnDesktop);
    return desktop;
}

UIListBoxSourceArray QBBrowserListControl::getHistorySmartFolders()
{
    UIListBoxSourceArray rows;
    rows.reserve(std::size(kSmartFolders));
    for (const SmartFolder &folder : kSmartFolders) {
        auto row = std::make_shared<UIListBoxSource>(folder.title->text(), 2);
        row->sortValue = QString::fromLatin1(folder.sortValue);
        row->expandAction = 2;
        auto info = std::make_shared<toolkit::Dictionary>();
        info->setValue(QStringLiteral("icontype"), folder.iconType);
        // Keys are set just for the filters that apply, so a reader can go by hasKey: the row for
        // today gets icontype 3 and timefilter 1, the one for XMLO gets icontype 5, class XMLO and
        // class2 XML2.
        if (folder.favorites)
            info->setValue(QStringLiteral("favorites"), true);
        if (folder.timeFilter)
            info->setValue(QStringLiteral("timefilter"), folder.timeFilter);
        if (folder.clipClass)
            info->setValue(QStringLiteral("class"), QString::fromLatin1(folder.clipClass));
        if (folder.clipClass2)
            info->setValue(QStringLiteral("class2"), QString::fromLatin1(folder.clipClass2));
        row->extendedInfo = info;
        // Counted after extendedInfo is assigned, because the row handed over is what tells
        // countUnread which filter to use.
        row->counter = int(QBHistory::countUnread(row));
        rows.append(row);
    }
    return rows;
}

void QBBrowserListControl::loadListBox()
{
    try {
        UIListBoxSourceArray roots;
        auto browser = std::make_shared<UIListBoxSource>(locQBBrowser::kClipBrowser.text(), 0);
        browser->sortValue = QStringLiteral("1");
        browser->expandAction = 1;
        auto browserInfo = std::make_shared<toolkit::Dictionary>();
        const toolkit::FolderItem clipsFolder = findClipsFolder();
        // The watches start before LoadSource fills the tree, so a change on disk in between is
        // still reported.
        listenForFSEvents(clipsFolder);
        browserInfo->setValue(QStringLiteral("folder"), QVariant::fromValue(clipsFolder));
        browser->expand = true;
        browser->folder = true;
        browser->extendedInfo = browserInfo;
        roots.append(browser);

        auto history = std::make_shared<UIListBoxSource>(locQBBrowser::kClipHistory.text(), 0);
        history->sortValue = QStringLiteral("4");
        history->expandAction = 2;
        history->values = getHistorySmartFolders();
        history->counter = int(QBHistory::countUnread(history));
        roots.append(history);

        auto snippets = std::make_shared<UIListBoxSource>(locQBBrowser::kClipSnippets.text(), 0);
        snippets->sortValue = QStringLiteral("5");
        snippets->expandAction = 3;
        snippets->expand = true;
        snippets->folder = true;
        auto snippetsInfo = std::make_shared<toolkit::Dictionary>();
        snippetsInfo->setValue(QStringLiteral("id"), 0);
        snippets->extendedInfo = snippetsInfo;
        roots.append(snippets);

        // Nothing remembered (the first start): the roots marked to be open by default open.
        m_list->LoadSource(roots, m_list->state || m_list->selectedForPrefs, true);
    } catch (const toolkit::RuntimeException &e) {
        Debugger::SUPERLOG(e, QStringLiteral("QBBrowserListControl"), QStringLiteral("loadListBox"));
    }
}

// -- selection and editing

void QBBrowserListControl::handleBrowserListbox(const UIListBoxSourceArray &selected)
{
    if (m_list->isEdit() || selected.isEmpty())
        return;
    const UIListBoxSourcePtr row = selected.first();
    if (!row) {
        selectedSource = nullptr;
        refreshMenus();
        return;
    }
    bool addEnabled = false;
    bool searchEnabled = true;
    // A row with action 3 and type 0 turns the add button on, one with action 3 and another type
    // turns it off, and both leave the search field on. A row with an unknown action turns both
    // off.
    switch (row->expandAction) {
    case 1:
        addEnabled = true;
        break;
    case 2:
        break;
    case 3:
        addEnabled = row->type == 0;
        break;
    default:
        searchEnabled = false;
        break;
    }
    m_add->setEnabled(addEnabled);
    // Set before refreshMenus, so that an enabling pass that reads selectedSource sees the new
    // row. The clip list comes last, when the search field already has its new state.
    selectedSource = row;
    refreshMenus();
    if (handleSearchbar)
        handleSearchbar(searchEnabled);
    if (QBClipListController *controller = clipListBoxController())
        controller->setSource(row);
}

void QBBrowserListControl::leaveBrowserListbox()
{
    // The clip list is not told, so it keeps its last source, and the search field stays as it is.
    m_add->setEnabled(false);
    selectedSource = nullptr;
    refreshMenus();
}

void QBBrowserListControl::handleBrowserEdit(const UIListBoxSourcePtr &row, bool editing)
{
    // The edit may be in this tree or in the linked clip list, as both use this handler.
    if (editing) {
        m_add->setEnabled(false);
        m_menu->setEnabled(false);
        return;
    }
    m_menu->setEnabled(true);
    // After an edit the add button is turned on here for a folder row when the focus is outside
    // the tree. In other cases its state is left to the next handled selection.
    if (!m_list->focused() && row && row->expandAction == 1)
        m_add->setEnabled(true);
}

// -- commands

void QBBrowserListControl::addFolder()
{
    if (m_list->isEdit())
        return;
    const int row = m_list->ListIndex();
    if (row == -1)
        return;
    const UIListBoxSourcePtr model = m_list->getListBoxSource(row);
    if (!model)
        return;
    // Reached from the add button and from New Folder alike. History rows match neither branch, so
    // nothing happens for them.
    if (model->expandAction == 1)
        m_list->fisCreateFolder(model, row);
    else if (model->expandAction == 3)
        m_list->sniCreateFolder(model, row);
}

void QBBrowserListControl::createContextualMenu()
{
    if (m_list->isEdit())
        return;
    const int row = m_list->ListIndex();
    if (row == -1)
        return;
    // Lives on the stack: the menu is filled and shown before base goes out of scope, so nothing
    // of it has to be kept.
    toolkit::MenuItem base;
    if (m_list->createContextualMenu(row, base))
        base.PopUp();
}

bool QBBrowserListControl::_fileNewFolder_Action()
{
    addFolder();
    return true;
}

void QBBrowserListControl::Event_EnableMenuItems()
{
    toolkit::MenuItem *newFolder = FileNewFolder();
    if (!newFolder)
        return;
    bool enabled = false;
    if (!m_list->isEdit()) {
        const int row = m_list->ListIndex();
        // The same conditions as in addFolder, so the item is enabled just when the command would
        // reach one of the two create calls.
        const UIListBoxSourcePtr model = row == -1 ? nullptr : m_list->getListBoxSource(row);
        enabled = model && (model->expandAction == 1 || model->expandAction == 3);
    }
    newFolder->setEnabled(enabled);
}

// -- watching

void QBBrowserListControl::listenForFSEvents(const toolkit::FolderItem &clipsFolder)
{
    const QPointer<QBBrowserListControl> self(this);
    const FSEvents::CallBackDelegate callback = [self](qint64 index, qint64 a, qint64 b, const QString &path,
                                                       qint64 flags, quint64 eventId) {
        if (self)
            self->handleFolderChanged(index, a, b, path, flags, eventId);
    };
    FSEvents::ListenToFolder(clipsFolder, callback, -1, ~quint64(0), -1, 1.0);
    FSEvents::ListenToFolder(clipsFolder.parent(), callback, -1, ~quint64(0), FSEvents::kCreateFlagFolderOnly, 1.0);
}

void QBBrowserListControl::handleFolderChanged(qint64, qint64, qint64, const QString &path, qint64, quint64)
{
    // A rebuild would replace the row whose name is being edited. The report is dropped, not kept
    // for later.
    if (m_list->isEdit())
        return;
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return;
    // Looked up for what it stores; a missing clips folder is not written over (see qb).
    (void)qb::GetQuillboxFolderItem();
    // The whole tree is rebuilt whichever path was reported; path serves just as a check that the
    // report is usable.
    m_list->rebuild(true);
    QBClipListController *controller = clipListBoxController();
    // A list whose source has no folder entry is left alone, as a change on disk does not concern
    // it.
    if (controller && controller->listBoxType == 1 && controller->source && controller->source->extendedInfo
        && controller->source->extendedInfo->hasKey(QStringLiteral("folder")))
        controller->reloadFollowingSearch(); // a search under way stays applied
}
