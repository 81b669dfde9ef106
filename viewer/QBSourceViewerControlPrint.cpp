// Printing the XML source: every line of the field, framed page by page, then the whole text a
// second time in centred boxes of 400 x 400 after a caption.
//
// The page is measured in points (1/72 inch) from the top-left corner of the printable area:
// the painter is scaled from the printer's resolution, so the field's font sizes mean on paper
// what they mean on a screen of scale 1.
//
// The lines are laid out by the field's own printer (CodeEditFieldPrinter::DrawBlock): each call
// prints the lines of its range from the block's top and stops after the first line after which
// the next baseline would pass the block's (or the page's) bottom, so at least one line is
// printed per call; it answers the last line printed, and the next block begins after it. Text
// prints dark on the white paper, whatever the view's background.
#include "viewer/QBSourceViewerControl.h"

#include "editor/CodeEditFieldPrinter.h"
#include "toolkit/Graphics.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace {

constexpr QRgb kFrameColour = 0xCCCCCC;

QColor colourOf(QRgb rgb)
{
    return QColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// Prints every line into the rectangle, page after page; nextPage starts a new page.
template <typename NextPage>
void printAllLines(toolkit::Graphics &g, CodeEditFieldPrinter &printer, const QRect &box, LineIndex lastLine,
                   bool numbers, NextPage nextPage)
{
    const auto block = [&](LineIndex first) {
        g.setForeColor(colourOf(kFrameColour));
        g.DrawRect(box.x(), box.y(), box.width(), box.height());
        return printer.DrawBlock(box.x(), box.y(), box.width(), box.height(), DataRange(first, lastLine - first), true,
                                 numbers);
    };
    LineIndex done = block(0);
    while (done < lastLine) {
        nextPage();
        done = block(done + 1);
    }
}

} // namespace

void QBSourceViewerControl::print()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    print(printer);
}

bool QBSourceViewerControl::print(QPrinter &printer)
{
    m_xmlField->finishLoading();
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const double scale = double(printer.resolution()) / 72.0;
    painter.scale(scale, scale);
    const QRectF page = printer.pageLayout().paintRect(QPageLayout::Point);
    const int pageWidth = int(page.width());
    const int pageHeight = int(page.height());
    toolkit::Graphics g(painter, pageWidth, pageHeight);
    const std::unique_ptr<CodeEditFieldPrinter> lines = m_xmlField->CodeEditFieldPrinter(g);
    const LineIndex lastLine = m_xmlField->LineCount() - 1;
    const bool numbers = m_xmlField->DisplayLineNumbers();
    const auto nextPage = [&] { printer.newPage(); };

    printAllLines(g, *lines, QRect(0, 0, pageWidth, pageHeight), lastLine, numbers, nextPage);

    nextPage();
    g.setForeColor(Qt::black);
    g.DrawString(QStringLiteral("Now, with different block settings...."), 10, g.TextHeight());
    const QRect box(pageWidth / 2 - 200, pageHeight / 2 - 200, 400, 400);
    printAllLines(g, *lines, box, lastLine, numbers, nextPage);
    return painter.end();
}
