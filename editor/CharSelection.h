// CharSelection: a coloured range of characters painted behind the editor's text (a search hit,
// a block highlight, a segment's background), with the first and last line it touches.
#pragma once

#include "DataRange.h"

#include <QRgb>
#include <memory>

class CharSelection : public DataRange {
public:
    // The DataRange constructors leave lines and colour at 0 and both flags false.
    CharSelection() = default;
    CharSelection(TextPos offset, TextPos length) : DataRange(offset, length) {}
    // LosesFocus true, Rounded false.
    CharSelection(TextPos offset, TextPos length, LineIndex startLine, LineIndex endLine, QRgb color);

    // StartLine <= line <= EndLine.
    [[nodiscard]] bool IsLineIndexInRange(LineIndex line) const { return StartLine <= line && line <= EndLine; }
    // How this range (A) lies against other (B), the first test that holds:
    // 7 the same range; 3 A is a tail of B; 6 A is a shorter head of B; 1 B starts inside A and
    // ends at or after A's end; 4 A starts inside B and ends after it; 2 A lies inside B, ending
    // before B's end; 5 B lies inside A, ending before A's end; 0 no shared character.
    [[nodiscard]] int OverlapsSelection(const CharSelection &other) const;

    LineIndex StartLine = 0;
    LineIndex EndLine = 0;
    QRgb SelectionColor = 0;
    bool Rounded = false;
    bool LosesFocus = false; // painted only while the editor has the keyboard focus
};

using CharSelectionPtr = std::shared_ptr<CharSelection>;
