// UIMacCursors: sets the mouse cursor by its theme cursor number, the numbers the drag code of the
// lists speaks: 0 the plain arrow, 1 the copy arrow, 2 the alias arrow, 4 the I-beam, 7 the wait
// cursor, 10 the pointing hand, 18 not allowed. During a drag the cursor is the drag's answer
// (toolkit::Cursors::ShowCursor). A number without a cursor here changes nothing.
#pragma once

#include "toolkit/Cursors.h"

#include <optional>

namespace UIMacCursors {

void SetThemeCursor(int themeCursor);
// The toolkit cursor of a theme cursor number; nullopt for a number without one.
[[nodiscard]] std::optional<toolkit::MouseCursor> cursorFor(int themeCursor);

} // namespace UIMacCursors
