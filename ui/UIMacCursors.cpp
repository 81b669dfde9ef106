/*
 * Translates theme cursor numbers through a single switch, which SetThemeCursor consults before it
 * shows anything, so both functions know the same numbers.
 */
#include "ui/UIMacCursors.h"

namespace UIMacCursors {

std::optional<toolkit::MouseCursor> cursorFor(int themeCursor)
{
    switch (themeCursor) {
    case 0: return toolkit::MouseCursor::StandardPointer;
    case 1: return toolkit::MouseCursor::ArrowCopy;
    case 2: return toolkit::MouseCursor::ArrowAlias;
    case 4: return toolkit::MouseCursor::IBeam;
    case 7: return toolkit::MouseCursor::Wait;
    case 10: return toolkit::MouseCursor::FingerPointer;
    case 18: return toolkit::MouseCursor::NotAllowed;
    // Gaps such as 3 or 5 end here, and SetThemeCursor then skips ShowCursor.
    default: return std::nullopt;
    }
}

void SetThemeCursor(int themeCursor)
{
    if (const std::optional<toolkit::MouseCursor> cursor = cursorFor(themeCursor))
        toolkit::Cursors::ShowCursor(*cursor);
}

} // namespace UIMacCursors
