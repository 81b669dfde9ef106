// Printing the XML source: every line of the field, framed page by page, then the whole text a
// second time in centred boxes of 400 x 400 after a caption.
//
// The page is measured in points (1/72 inch) from the top-left corner of the printable area:
// the painter is scaled from the printer's resolution, so the field's font sizes mean on paper
// what they mean on a screen of scale 1.
//
// The lines are laid out by PagePrinter::DrawBlock: each call prints the lines of its range from
// the block's top and stops after the first line after which the next baseline would pass the
// block's (or the page's) bottom, so at least one line is printed per call; it answers the last
// line printed, and the next block begins after it.
#include "viewer/QBSourceViewerControl.h"

#include "editor/GapBuffer.h"
#include "editor/LineManager.h"
#include "toolkit/Graphics.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <cmath>

namespace {

constexpr QRgb kFrameColour = 0xCCCCCC;
constexpr QRgb kNumberColour = 0x888888;

QColor colourOf(QRgb rgb)
{
    return QColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// The field's lines onto page graphics, one block at a time.
class PagePrinter {
public:
    PagePrinter(toolkit::Graphics &g, QBXMLField &field)
        : m_g(g)
        , m_field(field)
    {
        m_g.setTextFont(field.TextFont());
        m_g.setTextSize(double(field.TextSize()));
        m_g.setBold(false);
        m_g.setItalic(false);
        m_g.setUnderline(false);
    }

    // Prints lines first .. first + length (both included) into the block; answers the last
    // line printed.
    LineIndex DrawBlock(int x, int y, int width, int height, LineIndex first, LineIndex length, bool numbers)
    {
        LineManager &lines = m_field.lines();
        const LineIndex last = first + length;
        const double textHeight = m_g.TextHeight();
        const double ascent = m_g.TextAscent();
        const int column = numbers ? int(m_g.StringWidth(QString::number(last) + u'.') + 4) : 0;
        const double textX = x + column;
        double baseline = std::trunc(y + ascent);
        for (LineIndex i = first; i <= last; ++i) {
            const TextLinePtr line = lines.getLine(i);
            if (!line)
                continue;
            const qint64 rows = line->PrinterPaint(m_field.TextStorage(), m_g, textX, baseline, width - column,
                                                   m_field.TextColor(), m_field.DisplayInvisibleCharacters(), true,
                                                   m_field.IndentVisually());
            if (numbers) {
                const QString number = QString::number(i + 1);
                m_g.setForeColor(colourOf(kNumberColour));
                m_g.DrawString(number, textX - m_g.StringWidth(QStringLiteral(".")) - 2 - m_g.StringWidth(number),
                               baseline);
                m_g.setForeColor(colourOf(kFrameColour));
                const int top = int(baseline - ascent);
                m_g.DrawLine(int(textX) - 2, top, int(textX) - 2, top + int(textHeight * double(rows)));
            }
            const double next = std::trunc(baseline + textHeight * double(rows));
            if (y + height < next || m_g.Height() < next)
                return i;
            baseline = next;
        }
        return last;
    }

private:
    toolkit::Graphics &m_g;
    QBXMLField &m_field;
};

// Prints every line into the rectangle, page after page; nextPage starts a new page.
template <typename NextPage>
void printAllLines(toolkit::Graphics &g, PagePrinter &printer, const QRect &box, LineIndex lastLine, bool numbers,
                   NextPage nextPage)
{
    g.setForeColor(colourOf(kFrameColour));
    g.DrawRect(box.x(), box.y(), box.width(), box.height());
    LineIndex done = printer.DrawBlock(box.x(), box.y(), box.width(), box.height(), 0, lastLine, numbers);
    while (done < lastLine) {
        const LineIndex first = done + 1;
        nextPage();
        g.setForeColor(colourOf(kFrameColour));
        g.DrawRect(box.x(), box.y(), box.width(), box.height());
        done = printer.DrawBlock(box.x(), box.y(), box.width(), box.height(), first, lastLine - first, numbers);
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
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const double scale = double(printer.resolution()) / 72.0;
    painter.scale(scale, scale);
    const QRectF page = printer.pageLayout().paintRect(QPageLayout::Point);
    const int pageWidth = int(page.width());
    const int pageHeight = int(page.height());
    toolkit::Graphics g(painter, pageWidth, pageHeight);
    PagePrinter lines(g, *m_xmlField);
    const LineIndex lastLine = m_xmlField->LineCount() - 1;
    const bool numbers = m_xmlField->DisplayLineNumbers();
    const auto nextPage = [&] { printer.newPage(); };

    printAllLines(g, lines, QRect(0, 0, pageWidth, pageHeight), lastLine, numbers, nextPage);

    nextPage();
    g.setForeColor(Qt::black);
    g.DrawString(QStringLiteral("Now, with different block settings...."), 10, g.TextHeight());
    const QRect box(pageWidth / 2 - 200, pageHeight / 2 - 200, 400, 400);
    printAllLines(g, lines, box, lastLine, numbers, nextPage);
    return painter.end();
}
