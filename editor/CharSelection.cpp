/*
 * Classifies how two ranges lie against each other from their start and end offsets; the tests run
 * in a fixed order.
 */
#include "CharSelection.h"

CharSelection::CharSelection(TextPos offset, TextPos length, LineIndex startLine, LineIndex endLine, QRgb color)
    : DataRange(offset, length)
    , StartLine(startLine)
    , EndLine(endLine)
    , SelectionColor(color)
    , LosesFocus(true)
{
}

int CharSelection::OverlapsSelection(const CharSelection &other) const
{
    const TextPos as = Offset();
    const TextPos ae = EndOffset();
    const TextPos bs = other.Offset();
    const TextPos be = other.EndOffset();
    if (as == bs && Length() == other.Length())
        return 7;
    // A at 6, length 4, and B at 0, length 10, both end at 10: 3.
    if (other.InRange(as) && ae == be)
        return 3;
    if (as == bs && other.InRange(ae))
        return 6;
    if (InRange(bs) && !InRange(be))
        return 1;
    if (other.InRange(as) && !other.InRange(ae))
        return 4;
    if (other.InRange(as) && other.InRange(ae))
        return 2;
    if (InRange(bs) && InRange(be))
        return 5;
    return 0;
}
