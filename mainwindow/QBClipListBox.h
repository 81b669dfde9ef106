// QBClipListBox: the base of the clip lists of the main window's middle pane (history, snippets,
// clip files, and the empty list). It turns the list events that every clip list shares into
// hooks the concrete lists replace, links the list to its owning QBClipListController through a
// weak reference, hands opened and converted clips to the controller's delegates, fills drags in
// the clip lists' common format, applies the user's sort again after every load, and tells the
// user, when the preferences ask for it, whether putting a clip on the pasteboard worked.
//
// Events -> hooks:
//   double-click             openClip(row model, row) of the selected row (none: nothing)
//   row drag                 createDrag(row, drag); true lets the drag start (base: false)
//   drag over the list       overCursor(drag, action): the not-allowed cursor; never accepted
//   header click             remembers the column and its direction, then the list sorts
//   rows loaded              restoreSort
//
// Drag format (getDragItem): "furl" with the file's URL when the file exists; with a file, the
// clip's XML under its class code and as "utxt" when the clip holds a document; the private
// type with its data when one is given. A file without a clip (a folder, a file that is no clip
// file) travels as the file and the private type alone; nothing here raises. getDragItems also
// takes a clip without a file.
//
// Without a controller (never set, or gone) clipListBoxController, clipViewer and source are
// null and handleOpen and handleConvert do nothing. Main thread only.
#pragma once

#include "toolkit/DragItem.h"
#include "toolkit/FolderItem.h"
#include "toolkit/Picture.h"
#include "ui/UIListBoxwithCustomCell.h"

#include <QColor>
#include <QPointer>
#include <memory>

class QBClip;
class QBClipListController;
class QBClipViewerPane;

class QBClipListBox : public UIListBoxwithCustomCell {
public:
    explicit QBClipListBox(QWidget *parent = nullptr);
    ~QBClipListBox() override;

    // -- the owning controller (weak); setting null keeps the previous one
    [[nodiscard]] QBClipListController *clipListBoxController() const;
    void setClipListBoxController(QBClipListController *controller);
    [[nodiscard]] QBClipViewerPane *clipViewer() const;
    [[nodiscard]] UIListBoxSourcePtr source() const;

    [[nodiscard]] bool isEdit() const { return iseditStored; }
    bool iseditStored = false; // while a row's name is edited in place (clip-file list)
    int sortColumn = 0;        // the column whose header the user clicked last
    int sortDirection = 1;     // 1 ascending, -1 descending

    toolkit::PicturePtr favoritesIcon;        // orange star
    toolkit::PicturePtr selectedIcon;         // green mark of the clip shown
    toolkit::PicturePtr selectedIconInverted; // white mark, for selected rows

    // -- hooks the concrete lists replace
    virtual void callEditCell(const UIListBoxSourcePtr &row, int index) {}
    virtual bool createDrag(int row, toolkit::DragItem &drag) { return false; }
    // Loads the rows for the controller's source; with a filter ("searchString", "class",
    // "field") through that search.
    virtual void loadList() {}
    virtual void loadList(const toolkit::DictionaryPtr &filter) {}
    virtual void openClip(const UIListBoxSourcePtr &row, int index) {}
    // Brings the rows up to date with their store where that needs no reload: the clips stored
    // since the last load go in at the top, one row each, and the rows' marks follow the store.
    // False when the list cannot follow that way and must load again (nothing changed then);
    // here always false.
    virtual bool addRecordedClips() { return false; }
    virtual void overCursor(toolkit::DragItem &drag, int action);
    virtual void setClip(const UIListBoxSourcePtr &row, int index) {}

    // -- operations
    virtual void createIcons();
    virtual bool getDragItem(toolkit::DragItem &drag, const toolkit::FolderItem &file, const std::shared_ptr<QBClip> &clip,
                             const QString &privateType, const QByteArray &privateData);
    virtual bool getDragItems(toolkit::DragItem &drag, const toolkit::FolderItem &file, const std::shared_ptr<QBClip> &clip,
                              const QString &privateType, const QByteArray &privateData);
    virtual void handleConvert(const std::shared_ptr<QBClip> &clip);
    virtual void handleOpen(const std::shared_ptr<QBClip> &clip);
    // The pasteboard result of a set (GetSetController::handleSetDelegate form).
    virtual void HandleSet(bool success, const QString &detail);
    virtual void refreshList(const UIListBoxSourcePtr &row, int index);
    virtual void restoreSort();
    [[nodiscard]] virtual QColor setBackGroundColor(int row) const;

    // -- replaced operations of the list box
    bool addNewRow(const UIListBoxSourcePtr &model) override;
    void SetHeaders() override;

protected:
    bool cellPaint(toolkit::Graphics &g, int row, int column) override;
    void sourceLoaded() override;
    void Event_DoubleClick(int row, int column, int x, int y) override;
    bool Event_DragRow(toolkit::DragItem &drag, int row) override;
    bool Event_DragOver(int x, int y, toolkit::DragItem &drag, int action) override;
    bool Event_HeaderPressed(int column) override;

private:
    QPointer<QBClipListController> ClipListBoxControllerRef; // not owned; the controller owns the list
};
