/*
 * Hands the painting of a list's cells back to the list and supplies the line edit used for
 * editing in place. The drawing, sizing and editor hooks, which the view calls, ask m_list for the
 * paint code, row height, font and text position.
 */
#include "toolkit/ListboxDelegate.h"

#include "toolkit/Listbox.h"

#include <QLineEdit>

namespace toolkit {

ListboxDelegate::ListboxDelegate(Listbox *list)
    : QStyledItemDelegate(list)
    , m_list(list)
{
}

void ListboxDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    m_list->paintCell(painter, option, index);
}

QSize ListboxDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(0, m_list->RowHeight());
}

QWidget *ListboxDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setFont(m_list->font());
    return editor;
}

void ListboxDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The editor covers the cell's text, right of the indent and the disclosure triangle.
    QRect r = option.rect;
    // Only the left edge moves, so the right edge stays at the cell's border: for a cell starting
    // at 100 with textLeft() giving 30, the editor starts at 128.
    r.setLeft(r.left() + m_list->textLeft(index.row(), index.column()) - 2);
    editor->setGeometry(r);
}

bool ListboxDelegate::editorEvent(QEvent *, QAbstractItemModel *, const QStyleOptionViewItem &, const QModelIndex &)
{
    return false;
}

} // namespace toolkit
