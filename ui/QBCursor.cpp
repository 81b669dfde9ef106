/*
 * Maps drag actions to theme cursor numbers. Both drag functions share one helper and differ only
 * in the cursor passed for a link, so a new action needs handling in one place.
 */
#include "ui/QBCursor.h"

#include "ui/UIMacCursors.h"

namespace QBCursor {

namespace {

constexpr int kArrow = 0;
constexpr int kCopyArrow = 1;
constexpr int kAliasArrow = 2;
constexpr int kNotAllowed = 18;

void dragIcon(int action, int aliasCursor)
{
    // No final else: other actions leave the current cursor alone.
    if (action == 3)
        UIMacCursors::SetThemeCursor(aliasCursor);
    else if (action == 1)
        UIMacCursors::SetThemeCursor(kCopyArrow);
    else if (action == 2)
        UIMacCursors::SetThemeCursor(kArrow);
}

} // namespace

void copyIcon()
{
    UIMacCursors::SetThemeCursor(kCopyArrow);
}

void notAllowedIcon()
{
    UIMacCursors::SetThemeCursor(kNotAllowed);
}

void standardDragIcon(int action)
{
    dragIcon(action, kAliasArrow);
}

void standardDragNoAliasIcon(int action)
{
    dragIcon(action, kNotAllowed);
}

} // namespace QBCursor
