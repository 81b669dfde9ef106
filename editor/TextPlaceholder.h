// TextPlaceholder: a placeholder found in a line by syntax highlighting: a run drawn on a
// rounded box whose label is a range of its own (textRange), both relative to the line start.
//
// Unlike DataRange::InRange, the placeholder's own first position lies outside it: InRange(p)
// is Offset < p < EndOffset, so a caret just before a placeholder is not inside it.
#pragma once

#include "TextSegment.h"

class TextPlaceholder : public TextSegment {
public:
    static constexpr QRgb DefaultBackground = 0xE9EFFA;

    // A run of Type Placeholder without a segment background; a placeholder background of 0
    // becomes DefaultBackground.
    TextPlaceholder(TextPos offset, TextPos length, TextPos textOffset, TextPos textLength, QRgb textColor,
                    QRgb placeholderBackgroundColor, bool bold, bool italic, bool underline);

    [[nodiscard]] bool InRange(TextPos position) const override;
    [[nodiscard]] std::shared_ptr<TextSegment> Clone() const override;

    QRgb placeholderBackgroundColor = DefaultBackground;
    DataRange textRange; // owned: the label's characters
};

using TextPlaceholderPtr = std::shared_ptr<TextPlaceholder>;
