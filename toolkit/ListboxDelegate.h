// ListboxDelegate: paints a Listbox's cells through the list's paint events and gives them the
// list's row height; its editor for editable cells is a plain line edit in the list's font.
#pragma once

#include <QStyledItemDelegate>

namespace toolkit {

class Listbox;

class ListboxDelegate : public QStyledItemDelegate {
public:
    explicit ListboxDelegate(Listbox *list);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Check boxes are the list's own business: Qt's toggling is left out.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    Listbox *m_list; // the list that owns this delegate
};

} // namespace toolkit
