// CodeEditFieldPrinter: prints the lines of an editor field's text, in their colours, onto a
// printer's graphics, one rectangular block (a page) at a time.
//
// A printing host gets one from the field (CodeEditField::CodeEditFieldPrinter, which sets the
// graphics to the field's font) and calls DrawBlock page after page: each call answers the last
// line it printed and the host starts the next page at the line after it, until the answer
// reaches the last line.
//
// Promise: a block always prints at least its first line, and prints each line whole (a wrapped
// line's rows stay together, even when its last row reaches below the block); it ends after the
// first line behind which the next baseline would lie below the block. So consecutive blocks
// print every line exactly once.
//
// The printer shares the field's text storage and lines (not owned; the field keeps them): the
// text must not change while a print job runs. The graphics is the caller's and outlives the
// printer.
#pragma once

#include "DataRange.h"
#include "TextPos.h"

#include <QRgb>
#include <optional>

class GapBuffer;
class LineManager;

namespace toolkit {
class Graphics;
}

class CodeEditFieldPrinter {
public:
    CodeEditFieldPrinter(toolkit::Graphics *g, GapBuffer &textStorage, LineManager &lines, QRgb defaultColor,
                         bool displayInvisible, bool indentVisually);
    virtual ~CodeEditFieldPrinter() = default;

    // Prints lines into the block (x, y, width, height, in the graphics' points): the range's
    // lines from its offset up to and including offset + length (an index without a line prints
    // nothing), or every line without a range. Answers the index of the last line printed; -1
    // without a graphics.
    virtual LineIndex DrawBlock(int x, int y, int width, int height, const std::optional<DataRange> &range,
                                bool wrapLongLines, bool printLineNumbers);

private:
    // -- configuration: fixed by the constructor
    toolkit::Graphics *g;     // not owned; null prints nothing
    GapBuffer &TextStorage;   // not owned: the field's
    LineManager &lines;       // not owned: the field's
    QRgb defaultColor;
    bool displayInvisible;
    bool indentVisually;
};
