// Printing a field's text block by block: the blocks a printing host asks for hold every line
// exactly once, with their numbers, also when a word is wider than the page; on a PDF printer
// the pages are the blocks. What was printed is read back from a paint device that records the
// text drawn on it, in its colours, page by page.
#include "FieldTestSupport.h"
#include "HighlightTestSupport.h"

#include "editor/CodeEditFieldPrinter.h"
#include "editor/EditFieldGlobals.h"
#include "platform/PdfDocument.h"
#include "toolkit/Graphics.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextItem>

using namespace fieldtest;

namespace {

// A page-sized paint device that keeps the text drawn on it, with its pen colour, and draws
// nothing else. Its resolution is the PDF printer's of the tests (72 dpi), so text measures the
// same on both.
class TextRecorder : public QPaintDevice {
public:
    struct Run {
        QRgb colour;
        QString text;
        int page;
    };
    TextRecorder(int width, int height) : m_width(width), m_height(height), m_engine(this) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    void newPage() { ++m_page; }
    [[nodiscard]] const QList<Run> &runs() const { return m_runs; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_width;
        case PdmHeight: return m_height;
        case PdmWidthMM: return m_width * 254 / 720;
        case PdmHeightMM: return m_height * 254 / 720;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 72;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRecorder *device) : QPaintEngine(AllFeatures), m_device(device) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &state) override
        {
            if (state.state() & DirtyPen)
                m_pen = state.pen().color().rgb() & 0xFFFFFF;
        }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawRects(const QRectF *, int) override {}
        void drawLines(const QLineF *, int) override {}
        void drawTextItem(const QPointF &, const QTextItem &item) override
        {
            m_device->m_runs.append({m_pen, item.text(), m_device->m_page});
        }
        Type type() const override { return User; }

    private:
        TextRecorder *m_device;
        QRgb m_pen = 0;
    };

    int m_width;
    int m_height;
    int m_page = 0;
    mutable Engine m_engine;
    QList<Run> m_runs;
};

constexpr QRgb NumberGrey = 0x888888;
constexpr int PageWidth = 595; // A4 at 72 dpi
constexpr int PageHeight = 842;
constexpr int Margin = 36;

// A printing host: block after block from the first line on, each on its page, until the last
// line is printed. Answers each page's (first line, answer of DrawBlock).
template <typename NewPage>
QList<std::pair<LineIndex, LineIndex>> printPages(CodeEditField &field, toolkit::Graphics &g, bool wrap,
                                                  NewPage newPage)
{
    std::unique_ptr<CodeEditFieldPrinter> printer = field.CodeEditFieldPrinter(g);
    const LineIndex count = field.LineCount();
    QList<std::pair<LineIndex, LineIndex>> pages;
    LineIndex next = 0;
    while (pages.size() < 10000) {
        const LineIndex last = printer->DrawBlock(Margin, Margin, g.Width() - 2 * Margin, g.Height() - 2 * Margin,
                                                  DataRange(next, count - next), wrap, true);
        pages.append({next, last});
        if (last >= count - 1 || last < next)
            break;
        next = last + 1;
        newPage();
    }
    return pages;
}

// The pages follow each other line by line and end at the last line.
::testing::AssertionResult coverEveryLineOnce(const QList<std::pair<LineIndex, LineIndex>> &pages, LineIndex count)
{
    LineIndex expected = 0;
    for (const auto &[first, last] : pages) {
        if (first != expected)
            return ::testing::AssertionFailure() << "a page starts at line " << first << ", expected " << expected;
        if (last < first)
            return ::testing::AssertionFailure() << "the page from line " << first << " printed nothing";
        expected = last + 1;
    }
    if (expected < count)
        return ::testing::AssertionFailure() << "printing ended before line " << expected << " of " << count;
    return ::testing::AssertionSuccess();
}

QString withoutBlanks(QString text)
{
    text.removeIf([](QChar c) { return c.isSpace(); });
    return text;
}

class PrintTest : public FieldTest {
protected:
    // Prints to a PDF file and to the recorder; checks the block answers against both.
    void printAndCheck(bool wrap)
    {
        const LineIndex count = field->LineCount();
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString pdf = dir.filePath(QStringLiteral("clip.pdf"));
        QList<std::pair<LineIndex, LineIndex>> pdfPages;
        {
            QPrinter printer(QPrinter::ScreenResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setResolution(72);
            printer.setFullPage(true);
            QPainter painter(&printer);
            ASSERT_TRUE(painter.isActive());
            toolkit::Graphics g(painter, printer.width(), printer.height());
            ASSERT_EQ(g.Width(), PageWidth);
            pdfPages = printPages(*field, g, wrap, [&] { printer.newPage(); });
        }
        EXPECT_TRUE(coverEveryLineOnce(pdfPages, count));
        const auto document = platform::PdfDocument::load(qbtest::readFile(pdf));
        ASSERT_TRUE(document);
        EXPECT_EQ(document->pageCount(), pdfPages.size());
        EXPECT_GT(pdfPages.size(), 1) << "a long clip takes several pages";

        TextRecorder recorder(PageWidth, PageHeight);
        QList<std::pair<LineIndex, LineIndex>> recorded;
        {
            QPainter painter(&recorder);
            toolkit::Graphics g(painter, PageWidth, PageHeight);
            recorded = printPages(*field, g, wrap, [&] { recorder.newPage(); });
        }
        EXPECT_EQ(recorded, pdfPages) << "the recorder lays out the pages as the PDF printer does";

        // Every line number once, in order, on the page of its block; every character of the text
        // (blanks are not drawn) once, in order.
        QStringList numbers;
        QString printed;
        for (const TextRecorder::Run &run : recorder.runs()) {
            if (run.colour == NumberGrey) {
                numbers << run.text;
                const LineIndex line = run.text.toLongLong() - 1;
                ASSERT_GE(run.page, 0);
                ASSERT_LT(run.page, recorded.size());
                EXPECT_GE(line, recorded.at(run.page).first);
                EXPECT_LE(line, recorded.at(run.page).second);
            } else {
                printed += run.text;
            }
        }
        ASSERT_EQ(numbers.size(), count);
        for (LineIndex i = 0; i < count; ++i)
            ASSERT_EQ(numbers.at(i), QString::number(i + 1));
        EXPECT_EQ(printed, withoutBlanks(field->Text()));
    }
};

} // namespace

TEST_F(PrintTest, ALongClipPrintsEveryLineOnceOnItsPages)
{
    QB_REQUIRE_CORPUS();
    const QString path = qbtest::corpusDir() +
                         QStringLiteral("/files/DanShockley__FmClipTools/Sample FM Objects as XML__FMSCRIPT--KEEP-"
                                        "Matching-Records-by-break-point-SORTED.xml");
    const QString text = QString::fromUtf8(qbtest::readFile(path));
    ASSERT_FALSE(text.isEmpty());
    field->setSyntaxDefinition(hltest::loadXmlDefinition());
    field->setText(text);
    ASSERT_GT(field->LineCount(), 1000);
    ASSERT_TRUE(highlightingDone());
    printAndCheck(true);
}

TEST_F(PrintTest, AWordWiderThanThePageIsCutOntoRowsAndPrintedOnce)
{
    QString text;
    for (int i = 0; i < 300; ++i) {
        text += QStringLiteral("<Step id=\"%1\">value %1</Step>\r").arg(i);
        if (i % 90 == 45)
            text += QString(700, QLatin1Char('W')) + QStringLiteral("tail\r"); // ~5 page widths
    }
    field->setSyntaxDefinition(hltest::loadXmlDefinition());
    field->setText(text);
    ASSERT_TRUE(highlightingDone());
    printAndCheck(true);
}

TEST_F(PrintTest, TextPrintsDarkOnThePapersWhiteInTheViewsColoursWhereTheyRead)
{
    // A dark theme: white plain text, pale tag colours; paper is white whatever the view shows.
    field->setBackColor(0x12181F);
    field->setTextColor(0xFFFFFF);
    field->setText(crLines("plain words|more plain words"));
    TextRecorder plain(PageWidth, PageHeight);
    {
        QPainter painter(&plain);
        toolkit::Graphics g(painter, PageWidth, PageHeight);
        printPages(*field, g, true, [&] { plain.newPage(); });
    }
    QStringList printed;
    for (const TextRecorder::Run &run : plain.runs()) {
        if (run.colour == NumberGrey)
            continue;
        printed << run.text;
        EXPECT_EQ(run.colour, QRgb(0x000000)) << run.text.toStdString();
    }
    EXPECT_FALSE(printed.isEmpty());

    // Highlighted: a colour that reads on white prints as it is, a pale one a shade darker.
    field->setSyntaxDefinition(hltest::loadXmlDefinition());
    field->setText(crLines("<a href=\"x\">text</a>"));
    ASSERT_TRUE(highlightingDone());
    TextRecorder coloured(PageWidth, PageHeight);
    {
        QPainter painter(&coloured);
        toolkit::Graphics g(painter, PageWidth, PageHeight);
        printPages(*field, g, true, [&] { coloured.newPage(); });
    }
    QList<QRgb> colours;
    for (const TextRecorder::Run &run : coloured.runs()) {
        if (run.colour != NumberGrey && !colours.contains(run.colour))
            colours << run.colour;
    }
    EXPECT_TRUE(colours.contains(QRgb(0x0000AA))) << "the tags' deep blue is kept";
    for (const QRgb colour : colours)
        EXPECT_EQ(EditFieldGlobals::OnPaperColor(colour), colour) << std::hex << colour << " reads on white";
}

TEST_F(PrintTest, BlocksEndAfterTheLineThatFillsThemAndAnswerTheirLastLine)
{
    field->setText(crLines("one|two|three|four|five"));
    QImage page(300, 400, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&page);
    toolkit::Graphics g(painter, page.width(), page.height());
    std::unique_ptr<CodeEditFieldPrinter> printer = field->CodeEditFieldPrinter(g);
    const LineIndex count = field->LineCount();
    EXPECT_EQ(printer->DrawBlock(0, 0, 300, 400, DataRange(0, count), false, false), count)
        << "a range reaches one past its length: the line count tells the host all is printed";
    EXPECT_EQ(printer->DrawBlock(0, 0, 300, 400, std::nullopt, false, true), count - 1);
    EXPECT_EQ(printer->DrawBlock(0, 0, 300, 1, DataRange(2, 2), false, false), 2)
        << "a block too short for a row still prints its first line";
    const int rows = int(g.TextHeight() * 2.5);
    EXPECT_EQ(printer->DrawBlock(0, 0, 300, rows, DataRange(0, count), false, false), 1)
        << "the line whose next baseline falls below the block ends it";

    CodeEditFieldPrinter without(nullptr, field->TextStorage(), field->lines(), 0, false, false);
    EXPECT_EQ(without.DrawBlock(0, 0, 300, 400, std::nullopt, false, false), -1);
}
