/*
 * Copies a styled run and cuts one in two, taking the second part from a copy so style and kind
 * carry over.
 */
#include "TextSegment.h"

std::shared_ptr<TextSegment> TextSegment::Clone() const
{
    auto clone = std::make_shared<TextSegment>();
    clone->BackgroundColor = BackgroundColor;
    clone->Bold = Bold;
    clone->HasBackgroundColor = HasBackgroundColor;
    clone->Italic = Italic;
    clone->lastFont = lastFont;
    clone->lastSize = lastSize;
    clone->TextColor = TextColor;
    clone->Type = Type;
    clone->Underline = Underline;
    clone->Width = Width;
    clone->setOffset(Offset());
    clone->setLength(Length());
    return clone;
}

std::shared_ptr<TextSegment> TextSegment::SplitAtLength(TextPos n)
{
    std::shared_ptr<TextSegment> rest = Clone();
    rest->setOffset(rest->Offset() + n);
    // Needs the uncut length, so it runs before setLength(n): cutting 10 at 4 leaves 6 here.
    rest->setLength(Length() - n);
    rest->Width = -1;
    setLength(n);
    Width = -1;
    return rest;
}
