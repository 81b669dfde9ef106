// QBBrowserListBox: the one list of the source browser: a single-selection tree with three roots
// (clip folders on disk, history smart folders, snippet folders), each row drawn by a browser
// cell, and the folder operations on its rows.
//
// Rows are classified by their model's expandAction (the tree: 1 clip folders, 2 history, 3
// snippets) and type (0 a root, else the tree's number). Details (extendedInfo) of a clip-folder
// row: "folder" (the folder shown; an alias's target), "trueItem" (the entry as listed; the alias
// itself), "alias" (only for an alias), "id" (its node number); the BROWSER root has "folder"
// only. A snippet folder has "id" and "name"; the SNIPPETS root "id" 0. History rows: see the
// pane's smart folders; the HISTORY root has no details.
//
// Children are fetched at every expansion and kept in the row model's `values` until the next
// one: the subfolders of a clip folder (read from disk), every snippet folder of the store for
// the SNIPPETS root, the given smart folders for the HISTORY root; snippet folders have none.
//
// Remembered state keys: a clip folder by the native path of its true item, a snippet folder by
// its record id, roots and smart folders by their titles. They reach the preferences
// ("QBBrowserListBoxState", "QBBrowserListBoxSelected") when the list closes.
//
// Renaming in place: callEditCell opens the row's title for editing (isEdit true, editHandler
// told true); when the editor goes, a text that differs from the title (ignoring letter case)
// renames the folder on disk or in the store, and editHandler is told false.
//
// Drops onto rows and the drag feedback are QBBrowserDrops', reached through QBBrowserDropHandler
// (tests may install another handler).
//
// Failures of the file and store operations are reported by FileManager (clip folders) or not
// at all (snippet folders); nothing here catches what the toolkit raises. Main thread only.
#pragma once

#include "ui/UIListBoxwithCustomCell.h"

#include <QPointer>
#include <functional>
#include <memory>

class QBBrowserListBox;
class QBBrowserOverlay;

namespace toolkit {
class DragItem;
}

// The drop side of the browser list: what a drag over the list shows and what a drop does.
class QBBrowserDropHandler {
public:
    virtual ~QBBrowserDropHandler() = default;
    // The drop of history rows, snippet rows, clip-file rows, the viewer's clip, files.
    virtual void dropQBHI(QBBrowserListBox &list, toolkit::DragItem &drag, int action) = 0;
    virtual void dropQBSN(QBBrowserListBox &list, toolkit::DragItem &drag, int action) = 0;
    virtual void dropQBFI(QBBrowserListBox &list, toolkit::DragItem &drag, int action) = 0;
    virtual void dropQBCL(QBBrowserListBox &list, toolkit::DragItem &drag, int action) = 0;
    virtual void dropFURL(QBBrowserListBox &list, toolkit::DragItem &drag, int action) = 0;
    // The drop highlight over the row under (x, y); keeps targetRow.
    virtual void overLay(QBBrowserListBox &list, int x, int y) = 0;
    // The drag cursor for the drag over the target row.
    virtual void overCursor(QBBrowserListBox &list, int x, int y, int action, toolkit::DragItem &drag) = 0;

    // The installed handler (QBBrowserDrops unless another is installed); install returns the
    // previous one, null restores QBBrowserDrops.
    static QBBrowserDropHandler &instance();
    static std::shared_ptr<QBBrowserDropHandler> install(std::shared_ptr<QBBrowserDropHandler> handler);
};

class QBBrowserListBox : public UIListBoxwithCustomCell {
public:
    using editDelegate = std::function<void(const UIListBoxSourcePtr &row, bool editing)>;
    using folderChangedDelegate = std::function<void(qint64, qint64, qint64, const QString &, qint64, quint64)>;

    // The name of every new folder, on disk and in the snippet library.
    static inline const QString kNewFolderName = QStringLiteral("Untitled Folder");

    explicit QBBrowserListBox(QWidget *parent = nullptr);
    ~QBBrowserListBox() override;

    // -- properties
    editDelegate editHandler;                    // told when a rename begins and ends
    bool iseditStored = false;                   // a row's name is being edited
    [[nodiscard]] bool isEdit() const { return iseditStored; }
    QPointer<QBBrowserOverlay> overlayCanvas;    // not owned; the pane's overlay, may be absent
    qint64 targetRow = -1;                       // the row under a drag; -1 for none and after the drag
    // Where changes of watched alias targets go (FileManager::folderChangedHandler is pointed at
    // it at every expansion of a clip folder); the pane sets it.
    folderChangedDelegate folderChangedHandler;

    // -- the list's hooks
    bool addNewRow(const UIListBoxSourcePtr &model) override;
    bool createContextualMenu(int row, toolkit::MenuItem &base) override;
    [[nodiscard]] UIListBoxSourceArray *getChildrenForExpandRow(int row) override;
    [[nodiscard]] QString getStateKey(const UIListBoxSourcePtr &model) const override;
    void rebuild(bool keepState) override;
    void SetRowItems(const UIListBoxSourcePtr &model) override;

    // -- children
    [[nodiscard]] UIListBoxSourceArray fisExpandFolder(const UIListBoxSourcePtr &model);

    // -- editing, menus, commands
    void callEditCell(const UIListBoxSourcePtr &model, int row);
    void refreshList(const UIListBoxSourcePtr &model, int row);
    void deselectAll();
    bool _FileDelete_Action();
    bool _FileReveal_Action();
    bool createDrag(int row, toolkit::DragItem &drag);

    // -- clip folders on disk
    virtual void fisCreateFolder(const UIListBoxSourcePtr &model, int row);
    void fisDeleteFolder(const UIListBoxSourcePtr &model, int row);
    void fisDuplicateFolder(const UIListBoxSourcePtr &model, int row);
    void fisMakeAlias(const UIListBoxSourcePtr &model, int row);
    void fisRenameFolder(const UIListBoxSourcePtr &model, int row, const QString &newName);
    void fisRevealFolder(const UIListBoxSourcePtr &model, int row);
    // 2 for an alias row, 1 for another folder row, -1 for a row without a folder.
    [[nodiscard]] int fisGetFolderIcon(const UIListBoxSourcePtr &model) const;

    // -- snippet folders
    virtual void sniCreateFolder(const UIListBoxSourcePtr &model, int row);
    void sniDeleteFolder(const UIListBoxSourcePtr &model, int row);
    void sniRenameFolder(const UIListBoxSourcePtr &model, int row, const QString &newName);

    // -- history rows
    // The row's "icontype"; -1 without one.
    [[nodiscard]] int hisGetFolderIcon(const UIListBoxSourcePtr &model) const;
    // The picture under "icon"; a blank 1 x 1 picture without one.
    [[nodiscard]] toolkit::PicturePtr hisGetFolderIconObsolete(const UIListBoxSourcePtr &model) const;
    [[nodiscard]] virtual toolkit::PicturePtr transPicture() const;
    // Recounts the unread clips of the history rows shown and redraws them; with reselect and a
    // history row selected, sends the selection again. The kept children of a collapsed history
    // row are not counted here but when the row is next expanded.
    virtual void updateHistoryBadges(bool reselect);

    // -- drops (through the installed QBBrowserDropHandler)
    void dropQBHI(toolkit::DragItem &drag, int action);
    void dropQBSN(toolkit::DragItem &drag, int action);
    void dropQBFI(toolkit::DragItem &drag, int action);
    void dropQBCL(toolkit::DragItem &drag, int action);
    void dropFURL(toolkit::DragItem &drag, int action);
    // True when the drag offers the type: "qbhi", "qbsn", "qbfi" and "qbcl" count only as the
    // private data of a drag this process started; every other type as data anyone may read.
    [[nodiscard]] static bool offers(const toolkit::DragItem &drag, const QString &type);

protected:
    void GotFocus() override;
    void LostFocus() override;
    bool cellPaint(toolkit::Graphics &g, int row, int column) override;
    void Event_CellLostFocus(int row, int column) override;
    void customClose() override;
    void Event_Close() override;
    void customOpen() override;
    void Event_DoubleClick(int row, int column, int x, int y) override;
    void Event_DragExit(toolkit::DragItem &drag, int action) override;
    bool Event_DragOver(int x, int y, toolkit::DragItem &drag, int action) override;
    bool Event_DragRow(toolkit::DragItem &drag, int row) override;
    void Event_DropObject(toolkit::DragItem &drag, int action) override;
    void Event_EnableMenuItems() override;

private:
    // Counts the kept children of a history row anew when a refresh passed over them while the
    // row was collapsed, so that they come back into view with current badges.
    void recountHiddenHistoryChildren(const UIListBoxSourcePtr &model);

    bool m_historyChildrenStale = false; // a refresh counted a collapsed history row, not its children
    bool m_closing = false;              // Event_Close opens every folder; nothing is shown any more
    QStringList m_rememberedFolders;     // while closing: remembered open folders that are on disk

    // Marks the children of the folder row that lead to a folder open at or above it (a link
    // back up) as rows that do not open.
    void keepLoopsClosed(int row, UIListBoxSourceArray &children) const;

    // Opens the row again (collapsed and expanded, or expanded) so that its children are read
    // anew, then edits the first row from `row` down that matches.
    void refreshChildrenAndEdit(int row, const std::function<bool(const UIListBoxSourcePtr &)> &matches);
};
