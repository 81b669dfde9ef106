#include "TextSegment.h"

TextSegment::TextSegment(TextPos offset, TextPos length, qint64 type, QRgb textColor, QRgb backgroundColor, bool bold,
                         bool italic, bool underline)
    : DataRange(offset, length)
    , BackgroundColor(backgroundColor)
    , Bold(bold)
    , HasBackgroundColor(backgroundColor != 0)
    , Italic(italic)
    , TextColor(textColor)
    , Type(type)
    , Underline(underline)
{
}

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
    rest->setLength(Length() - n);
    rest->Width = -1;
    setLength(n);
    Width = -1;
    return rest;
}
