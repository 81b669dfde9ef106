// Cursors: the toolkit's cursor set, and the cursor asked for during a drag.
//
// A control shows one of these over itself (RectControl::setMouseCursor). During a drag the
// cursor belongs to the drag session (X11 draws it from the drop action), so a drop target that
// shows a cursor in its DragOver handler (ShowCursor) is asking for a drop action instead: the
// toolkit turns that wish into the action of the drag-over answer (see DropTarget): the copy
// arrow asks for a copy, the alias arrow for a link, the plain arrow for a move and "not allowed"
// refuses the drop at that point.
#pragma once

#include <QCursor>
#include <optional>

namespace toolkit {

enum class MouseCursor {
    StandardPointer,    // the plain arrow
    ArrowCopy,          // the arrow with a plus: a drop copies
    ArrowAlias,         // the arrow with a link mark: a drop makes an alias
    NotAllowed,
    SplitterEastWest,   // a bar that moves left and right
    SplitterNorthSouth, // a bar that moves up and down
    IBeam,
    FingerPointer,
    Wait,
};

[[nodiscard]] QCursor qtCursor(MouseCursor cursor);

namespace Cursors {

// Shows the cursor as the answer to the drag in progress (see above); outside a drag it is only
// remembered. Tests read the last one with LastShown.
void ShowCursor(MouseCursor cursor);
[[nodiscard]] std::optional<MouseCursor> LastShown();
// Forgets the last cursor shown (the toolkit does so before each drag-over event).
void ClearLastShown();

} // namespace Cursors

} // namespace toolkit
