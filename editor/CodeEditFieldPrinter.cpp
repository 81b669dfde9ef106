/*
 * Prints lines down a page, carrying one baseline from line to line. Each line paints itself
 * through PrinterPaint, and the row count it answers sizes the rule beside it, moves the baseline
 * and decides whether the page is full. No position is kept between calls, so the caller resumes
 * with a range starting after the returned index.
 */
#include "CodeEditFieldPrinter.h"

#include "GapBuffer.h"
#include "LineManager.h"
#include "toolkit/Graphics.h"

#include <cmath>

CodeEditFieldPrinter::CodeEditFieldPrinter(toolkit::Graphics *g, GapBuffer &textStorage, LineManager &lines,
                                           QRgb defaultColor, bool displayInvisible, bool indentVisually)
    : g(g)
    , TextStorage(textStorage)
    , lines(lines)
    , defaultColor(defaultColor)
    , displayInvisible(displayInvisible)
    , indentVisually(indentVisually)
{
}

LineIndex CodeEditFieldPrinter::DrawBlock(int x, int y, int width, int height, const std::optional<DataRange> &range,
                                          bool wrapLongLines, bool printLineNumbers)
{
    if (!g)
        return -1;
    // A range includes the line at offset + length: the host hands on (next line, line count).
    const LineIndex first = range ? range->Offset() : 0;
    const LineIndex last = range ? range->Offset() + range->Length() : lines.Count() - 1;
    const double textHeight = g->TextHeight();
    const double ascent = g->TextAscent();

    double numberColumn = 0;
    if (printLineNumbers)
        numberColumn = std::trunc(g->StringWidth(QString::number(last) + QLatin1Char('.')) + 4);
    const double textLeft = double(x) + numberColumn;
    const qint64 textWidth = qint64(double(width) - numberColumn);
    const double dotWidth = g->StringWidth(QStringLiteral("."));

    double baseline = std::trunc(double(y) + ascent);
    for (LineIndex index = first; index <= last; ++index) {
        const TextLinePtr line = lines.getLine(index);
        // An index without a line leaves the baseline where it is, so no gap appears.
        if (!line)
            continue;
        const qint64 rows = line->PrinterPaint(TextStorage, *g, textLeft, baseline, textWidth, defaultColor,
                                               displayInvisible, wrapLongLines, indentVisually);
        if (printLineNumbers) {
            const QString number = QString::number(index + 1);
            g->setForeColor(QColor(0x88, 0x88, 0x88));
            // Right-aligned beside the first row only; further rows of a wrapped line get just the
            // rule.
            g->DrawString(number, textLeft - dotWidth - 2 - g->StringWidth(number), baseline);
            g->setForeColor(QColor(0xCC, 0xCC, 0xCC));
            const int ruleX = int(textLeft - 2);
            const double ruleTop = baseline - ascent;
            g->DrawLine(ruleX, int(ruleTop), ruleX, int(ruleTop + textHeight * double(rows)));
        }
        const double next = std::trunc(baseline + textHeight * double(rows));
        // With y 0, height 100, ascent 9 and rows of 12 on a tall enough graphics, the eighth
        // one-row line moves the baseline from 93 to 105 and ends the page.
        if (double(y + height) < next || double(g->Height()) < next)
            return index;
        baseline = next;
    }
    // The lines ran out before the page did; an empty text without a range gives -1.
    return last;
}
