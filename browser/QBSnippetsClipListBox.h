// QBSnippetsClipListBox: the clip list of the snippet library, shown in the middle pane while a
// snippet folder is selected in the source browser. One row per snippet of the folder (and of
// the search), in the store's order: by name with unnamed snippets last, then clip type, newest
// first; each row shows the snippet's name, date, time and window, comment and plain text, type
// icon and the shown-clip mark (no unread or favourite marks). The commands, the context menu
// (without a Mark submenu), the export and the drags ("qbsn") are those of QBStoreClipListBox.
// Main thread only.
#pragma once

#include "browser/QBStoreClipListBox.h"

class QBSnippetsClipListBox : public QBStoreClipListBox {
public:
    explicit QBSnippetsClipListBox(QWidget *parent = nullptr);
    ~QBSnippetsClipListBox() override;

    // -- loading
    void loadList() override;
    void loadList(const toolkit::DictionaryPtr &filter) override;

    // -- rows
    void SetRowItems(const UIListBoxSourcePtr &model) override;
    [[nodiscard]] static toolkit::PicturePtr getIcon(const UIListBoxSourcePtr &model);
    // The localised name of the row's clip type; empty for menus and unknown codes.
    [[nodiscard]] static QString getType(const UIListBoxSourcePtr &model);

    bool createContextualMenu(int row, toolkit::MenuItem &base) override;

protected:
    void customOpen() override;
    // Column 4 orders by time stamp (newest first at direction -1), column 1 by type name; the
    // single column 0 declines, so the store's order stays.
    bool CompareRows(int row1, int row2, int column, int &result) override;

    [[nodiscard]] std::shared_ptr<QBClip> loadClip(qint64 id) const override;
    bool deleteRecord(const std::shared_ptr<QBClip> &clip) override;
    [[nodiscard]] QString dragType() const override { return QStringLiteral("qbsn"); }
    [[nodiscard]] bool isOwnKind(const QBClip &clip) const override;
};
