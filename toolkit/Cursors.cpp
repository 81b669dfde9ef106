/*
 * Translates the toolkit's cursors to Qt's and remembers the last one asked for in a single slot.
 * ShowCursor changes no widget's cursor; it fills the slot, which keeps its value until the next
 * ShowCursor or ClearLastShown.
 */
#include "toolkit/Cursors.h"

namespace toolkit {

QCursor qtCursor(MouseCursor cursor)
{
    switch (cursor) {
    case MouseCursor::StandardPointer: return QCursor(Qt::ArrowCursor);
    case MouseCursor::ArrowCopy: return QCursor(Qt::DragCopyCursor);
    case MouseCursor::ArrowAlias: return QCursor(Qt::DragLinkCursor);
    case MouseCursor::NotAllowed: return QCursor(Qt::ForbiddenCursor);
    case MouseCursor::SplitterEastWest: return QCursor(Qt::SplitHCursor);
    case MouseCursor::SplitterNorthSouth: return QCursor(Qt::SplitVCursor);
    case MouseCursor::IBeam: return QCursor(Qt::IBeamCursor);
    case MouseCursor::FingerPointer: return QCursor(Qt::PointingHandCursor);
    case MouseCursor::Wait: return QCursor(Qt::WaitCursor);
    }
    // Reached only by a value outside the enumerators, since each of them has its case above.
    return QCursor(Qt::ArrowCursor);
}

namespace Cursors {

namespace {

std::optional<MouseCursor> &lastShown()
{
    // Empty until the first ShowCursor.
    static std::optional<MouseCursor> cursor;
    return cursor;
}

} // namespace

void ShowCursor(MouseCursor cursor)
{
    lastShown() = cursor;
}

std::optional<MouseCursor> LastShown()
{
    return lastShown();
}

void ClearLastShown()
{
    lastShown().reset();
}

} // namespace Cursors

} // namespace toolkit
