// Helpers for the widget tests of the UI library's list boxes: row models, points inside cells,
// and clicks as the user makes them.
#pragma once

#include "ui/UIListbox.h"

#include <QTest>

namespace listtest {

inline UIListBoxSourcePtr row(const QString &title, const UIListBoxSourceArray &children = {})
{
    auto model = std::make_shared<UIListBoxSource>(title);
    model->values = children;
    return model;
}

// A point in the list's viewport inside (row, column).
inline QPoint pointIn(const toolkit::Listbox &list, int row, int column, int dx = 30)
{
    (void)list.RowFromXY(0, 0); // the rows added last reach the view first
    const QRect cell = list.visualRect(list.listModel().index(row, column));
    return QPoint(cell.x() + dx, cell.center().y());
}

inline void click(toolkit::Listbox &list, int row, int column = 0, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = {})
{
    const QPoint at = pointIn(list, row, column);
    QTest::mousePress(list.viewport(), button, modifiers, at);
    QTest::mouseRelease(list.viewport(), button, modifiers, at);
}

// The titles of the rows' models with their levels as leading dots ("..A2a").
inline QStringList shown(const UIListbox &list)
{
    QStringList out;
    for (int i = 0; i < list.ListCount(); ++i) {
        const UIListBoxSourcePtr model = list.getListBoxSource(i);
        out.append(QString(model ? model->level - 1 : 0, QLatin1Char('.')) + (model ? model->title : QStringLiteral("?")));
    }
    return out;
}

} // namespace listtest
