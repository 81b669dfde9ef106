// TextSegment: a styled run of one line (a "word" of a TextLine): offset and length relative to
// the start of the line, colours, font styles, a kind, and the width it was last drawn with.
//
// Colours are 0xRRGGBB values (QRgb without alpha); a background of 0 means none, so black never
// serves as a background. Width is a cache: -1 until measured, after SplitAtLength() (both
// parts) and after the line's tab width changes; painting measures it for the font recorded in
// lastFont/lastSize.
//
// Segments are values: a line keeps its words in a std::vector<TextSegment>. A placeholder
// (TextPlaceholder) stands in the words as a TextSegment of Type Placeholder and, with its
// label range, in the line's own list of placeholders.
#pragma once

#include "DataRange.h"

#include <QRgb>
#include <memory>

class TextSegment : public DataRange {
public:
    // Values of Type.
    enum Kind : qint64 {
        Text = 0,        // characters that are neither blank nor line break, or a highlighted run
        Space = 1,       // one space
        Tab = 2,         // one tab
        LineBreak = 3,   // LF, CR or CR LF
        Placeholder = 4, // a TextPlaceholder
    };

    TextSegment() : TextSegment(0, 0, Text, 0x000000, 0x000000, false, false, false) {}
    // Inline: highlighting makes one for every run of every line.
    TextSegment(TextPos offset, TextPos length, qint64 type, QRgb textColor, QRgb backgroundColor, bool bold,
                bool italic, bool underline)
        : DataRange(offset, length)
        , Type(type)
        , BackgroundColor(backgroundColor)
        , TextColor(textColor)
        , Bold(bold)
        , HasBackgroundColor(backgroundColor != 0)
        , Italic(italic)
        , Underline(underline)
    {
    }

    // A plain TextSegment with this one's range, colours, styles, kind and width cache; a
    // TextPlaceholder answers a TextPlaceholder (its own override).
    [[nodiscard]] virtual std::shared_ptr<TextSegment> Clone() const;
    // Cuts the segment after its first n positions (0 <= n <= Length(), not checked): answers
    // the rest as a clone at Offset + n, keeps the first n itself; both lose their width.
    std::shared_ptr<TextSegment> SplitAtLength(TextPos n);

    // In this order the fields leave no holes: a big clip's lines hold millions of words.
    qint64 Type = Text;
    double Width = -1; // pixels as last drawn; negative when not measured
    QRgb BackgroundColor = 0;
    QRgb TextColor = 0;
    bool Bold = false;
    bool HasBackgroundColor = false;
    bool Italic = false;
    bool Underline = false;

protected:
    // The font the width was measured in: a font-name key (FontKey) and the size in whole
    // points; 0 for "not measured".
    int lastFont = 0;
    int lastSize = 0;

    friend class TextLine; // painting and measuring keep the width caches of its words
};
