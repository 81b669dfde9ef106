// Dragging a list box's rows with the mouse and dropping them on a point of the same list, as the
// desktop would, through the toolkit's drag runner (no pointer grab, no nested event loop).
#pragma once

#include "toolkit/DragItem.h"
#include "toolkit/Listbox.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTest>
#include <memory>

namespace qbtest {

// Presses on from, moves past the drag distance, and when the list starts a drag, drops what it
// carries at to (both in the viewport's coordinates). Answers whether a drag started.
inline bool dragRowsWithin(toolkit::Listbox &list, QPoint from, QPoint to)
{
    bool started = false;
    QWidget *port = list.viewport();
    const auto previous = toolkit::DragItem::setDragRunner([&](QMimeData *mime, QWidget *) {
        started = true;
        const std::unique_ptr<QMimeData> owned(mime);
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(to, actions, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(port, &enter);
        QDragMoveEvent move(to, actions, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(port, &move);
        QDropEvent drop(QPointF(to), actions, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(port, &drop);
        return drop.isAccepted() ? toolkit::DragItem::ActionMove : 0;
    });
    const QPoint away = from + QPoint(QApplication::startDragDistance() + 10, 10);
    QTest::mousePress(port, Qt::LeftButton, {}, from);
    QTest::mouseMove(port, from + QPoint(2, 0));
    QTest::mouseMove(port, away);
    QTest::mouseRelease(port, Qt::LeftButton, {}, away);
    toolkit::DragItem::setDragRunner(previous);
    return started;
}

} // namespace qbtest
