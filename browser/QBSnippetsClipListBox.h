// QBSnippetsClipListBox: the clip list of the snippet library, shown in the middle pane while a
// snippet folder is selected in the source browser. One row per snippet of the folder (and of
// the search), in the store's order: by name with unnamed snippets last, then clip type, newest
// first. Each row is drawn by a QBClipListCell with the snippet's name, its date, time and source
// window, its comment above its plain text, its type icon and the shown-clip mark; rows are
// remembered by snippet id.
//
// Commands (from the context menu, the File menu's Delete and a double click) name snippets only
// by the rows' "id", load them afresh and reload the list after a change. No command asks or
// reports, except the export, which reports files it could not write. Snippets deleted
// meanwhile are never exported or dragged. Main thread only.
#pragma once

#include "mainwindow/QBClipListBox.h"

class QBSnippetsClipListBox : public QBClipListBox {
public:
    explicit QBSnippetsClipListBox(QWidget *parent = nullptr);
    ~QBSnippetsClipListBox() override;

    // -- loading
    void loadList() override;
    void loadList(const toolkit::DictionaryPtr &filter) override;

    // -- rows
    void SetHeaders() override;
    void SetRowItems(const UIListBoxSourcePtr &model) override;
    [[nodiscard]] QString getStateKey(const UIListBoxSourcePtr &model) const override;
    [[nodiscard]] static toolkit::PicturePtr getIcon(const UIListBoxSourcePtr &model);
    // The localised name of the row's clip type; empty for menus and unknown codes.
    [[nodiscard]] static QString getType(const UIListBoxSourcePtr &model);

    // -- commands (the context menu's delegates take the rows' models and numbers)
    bool createContextualMenu(int row, toolkit::MenuItem &base) override;
    void openClip(const UIListBoxSourcePtr &row, int index) override;
    void openClipFromContextualMenu(const QList<UIListBoxSourcePtr> &rows, const QList<int> &numbers);
    void setClipInClipboard(const QList<UIListBoxSourcePtr> &rows, const QList<int> &numbers);
    void duplicateClip(const QList<UIListBoxSourcePtr> &rows, const QList<int> &numbers);
    void deleteClip(const QList<UIListBoxSourcePtr> &rows, const QList<int> &numbers);
    void refreshListFromContextualMenu(const QList<UIListBoxSourcePtr> &rows, const QList<int> &numbers);
    void exportClip(const QList<UIListBoxSourcePtr> &rows, const QList<int> &numbers);
    bool _FileDelete_Action();

    // -- dragging rows out: "qbsn" always; for one row also its clip file, XML and text
    bool createDrag(int row, toolkit::DragItem &drag) override;

protected:
    void customOpen() override;
    void Event_EnableMenuItems() override;
    // Column 4 orders by time stamp (newest first at direction -1), column 1 by type name; the
    // single column 0 declines, so the store's order stays.
    bool CompareRows(int row1, int row2, int column, int &result) override;
};
