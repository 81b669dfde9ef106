// QBBrowserListControl: the source browser, the left pane of the main window: the tree of clip
// sources (QBBrowserListBox) with a drop overlay, and a strip at the foot with the add button,
// the action button, the splitter grip and a separator line above them. Its controls are laid out
// for 300 x 788 points and follow the pane's size by their locks.
//
// Open builds the tree once (loadListBox): BROWSER (the clips folder on disk, found or created,
// the Desktop when neither it nor "Quillbox Clips" in Documents can be made), HISTORY (fourteen
// smart folders with unread counts) and SNIPPETS (the snippet folders). The roots stay for the
// life of the pane; later changes rebuild the list over them and recount the history rows.
//
// Selection: each new selection of a row sets the buttons, remembers the row (selectedSource),
// enables the search field (handleSearchbar) and hands the row to the linked clip list
// (setSource). Nothing of this happens while a row's name is edited in place (the list's
// isEdit); the buttons and New Folder do nothing then either.
//
// Watching: the clips folder is watched with everything below it and the folder that holds it
// on its own (renames and removals of the clips folder itself show there, without watching all
// of Documents); a reported change rebuilds the tree, keeping expansion and selection, and
// reloads the clip list when it shows a clip folder. The watches last until quit.
//
// Failures while the tree is built are logged (class QBBrowserListControl, method loadListBox)
// and end the build; the other operations catch nothing. Main thread only.
#pragma once

#include "mainwindow/MainWindowPanes.h"
#include "toolkit/FolderItem.h"
#include "ui/UIListbox.h"

#include <QPointer>

class QBBrowserListBox;
class QBBrowserOverlay;
class QBClipListController;
class SmartSplitterHandle;

namespace platform {
class NativeButton;
}
namespace toolkit {
class Separator;
}

class QBBrowserListControl : public QBBrowserPane {
public:
    static constexpr int kDesignWidth = 300;
    static constexpr int kDesignHeight = 788;

    explicit QBBrowserListControl(QWidget *parent = nullptr);
    ~QBBrowserListControl() override;

    // Makes the main window's browser a QBBrowserListControl.
    static void install();

    // -- controls (children)
    [[nodiscard]] QBBrowserListBox *BrowserListBox() const { return m_list; }
    [[nodiscard]] QBBrowserOverlay *Overlayer() const { return m_overlay; }
    [[nodiscard]] SmartSplitterHandle *theSmartSplitterHandle() const { return m_grip; }
    [[nodiscard]] platform::NativeButton *addNSButton() const { return m_add; }
    [[nodiscard]] platform::NativeButton *menuNSButton() const { return m_menu; }
    [[nodiscard]] toolkit::Separator *Separator1() const { return m_separator; }

    // -- the main window's interface
    void setSplitter(SmartSplitter *splitter) override;
    void setClipListBoxController(QBClipListController *controller) override;
    void updateHistoryBadges(bool reload) override;
    void rebuild(bool keepState) override;
    void pushChangeHandler() override;

    // The linked clip list; null when none was linked or it is gone.
    [[nodiscard]] QBClipListController *clipListBoxController() const;
    UIListBoxSourcePtr selectedSource; // the row of the last selection handled

    // -- the tree
    void loadListBox();
    // The fourteen smart folders of the history, in order, with their unread counts.
    [[nodiscard]] static UIListBoxSourceArray getHistorySmartFolders();
    // The clips folder, created when missing (see the header); shows the message when it falls
    // back to the Desktop.
    [[nodiscard]] static toolkit::FolderItem findClipsFolder();

    // -- selection and editing
    void handleBrowserListbox(const UIListBoxSourceArray &selected);
    void leaveBrowserListbox();
    void handleBrowserEdit(const UIListBoxSourcePtr &row, bool editing);

    // -- commands
    void addFolder();
    void createContextualMenu();
    bool _fileNewFolder_Action();

    // -- watching
    // Watches the clips folder (with its subfolders) and the folder that holds it (alone).
    void listenForFSEvents(const toolkit::FolderItem &clipsFolder);
    void handleFolderChanged(qint64 index, qint64 a, qint64 b, const QString &path, qint64 flags, quint64 eventId);

protected:
    void Event_Open() override;
    void Event_EnableMenuItems() override;

private:
    void _CreateControls0();
    void addNSButton_Open();
    void menuNSButton_Open();

    QBBrowserListBox *m_list = nullptr;           // child
    QBBrowserOverlay *m_overlay = nullptr;        // child of the list
    SmartSplitterHandle *m_grip = nullptr;        // child
    platform::NativeButton *m_add = nullptr;      // child
    platform::NativeButton *m_menu = nullptr;     // child
    toolkit::Separator *m_separator = nullptr;    // child
    QPointer<QBClipListController> m_controller;  // not owned; the main window keeps it
};
