/*
 * Builds placeholder runs, tests whether a position lies strictly inside one, and copies them with
 * their label range and width cache.
 */
#include "TextPlaceholder.h"

TextPlaceholder::TextPlaceholder(TextPos offset, TextPos length, TextPos textOffset, TextPos textLength,
                                 QRgb textColor, QRgb placeholderBackgroundColor, bool bold, bool italic,
                                 bool underline)
    : TextSegment(offset, length, Placeholder, textColor, 0, bold, italic, underline)
    , placeholderBackgroundColor(placeholderBackgroundColor != 0 ? placeholderBackgroundColor : DefaultBackground)
    , textRange(textOffset, textLength)
{
}

bool TextPlaceholder::InRange(TextPos position) const
{
    // With offset 4 and length 3 only positions 5 and 6 are inside; a placeholder of length 1
    // contains none.
    return Offset() < position && position < EndOffset();
}

std::shared_ptr<TextSegment> TextPlaceholder::Clone() const
{
    auto clone = std::make_shared<TextPlaceholder>(Offset(), Length(), textRange.Offset(), textRange.Length(),
                                                   TextColor, placeholderBackgroundColor, Bold, Italic, Underline);
    // Font, size and Width go over together, since the width holds only for that font.
    clone->lastFont = lastFont;
    clone->lastSize = lastSize;
    clone->Type = Type;
    clone->Width = Width;
    return clone;
}
