// The paint pass: the lines on screen drawn in their colours on the background, the area below
// the last line, a line of millions of characters, the bookkeeping a pass leaves; and a
// screenshot of a field on the real display.
#include "FieldTestSupport.h"
#include "HighlightTestSupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

using namespace fieldtest;

namespace {

// Whether a row of pixels between x0 and x1 holds any pixel of the colour (give or take the
// antialiasing of text: at least that dark, in every channel).
bool rowHasInk(const QImage &image, int y, int x0, int x1, QRgb ink)
{
    for (int x = x0; x < x1; ++x) {
        const QRgb p = image.pixel(x, y);
        if (qAbs(qRed(p) - qRed(ink)) < 60 && qAbs(qGreen(p) - qGreen(ink)) < 60 && qAbs(qBlue(p) - qBlue(ink)) < 60)
            return true;
    }
    return false;
}

} // namespace

TEST_F(FieldTest, APaintDrawsTheLinesOnScreenAndFillsTheRest)
{
    field->setBackColor(0xFFFFFF);
    field->setTextColor(0x000000);
    field->setText(crLines("first line|second line|third"));
    const QImage image = field->grab().toImage();
    const qint64 pitch = field->TextHeight();
    ASSERT_EQ(image.width(), 400);
    for (int line = 0; line < 3; ++line) {
        SCOPED_TRACE(line);
        bool ink = false;
        for (int y = int(line * pitch); y < int((line + 1) * pitch); ++y)
            ink |= rowHasInk(image, y, 0, 200, 0x000000);
        EXPECT_TRUE(ink);
    }
    for (int y = int(3 * pitch) + 1; y < 300; y += 7)
        EXPECT_FALSE(rowHasInk(image, y, 0, 400, 0x000000)) << "below the last line: the background, y " << y;
    EXPECT_EQ(image.pixel(399, 299) & 0xFFFFFF, QRgb(0xFFFFFF));
    EXPECT_EQ(field->VisibleLineRange().Offset(), 0);
    EXPECT_EQ(field->VisibleLineRange().Length(), 3);
    EXPECT_TRUE(field->invalidLines().isEmpty());
    EXPECT_FALSE(field->RedrawRequested());
}

TEST_F(FieldTest, ColouredLinesArePaintedInTheirColours)
{
    field->setSyntaxDefinition(hltest::loadXmlDefinition());
    field->setText(QStringLiteral("<Step enable=\"True\">"));
    ASSERT_TRUE(highlightingDone());
    const QImage image = field->grab().toImage();
    bool tag = false;
    bool attribute = false;
    for (int y = 0; y < int(field->TextHeight()); ++y) {
        tag |= rowHasInk(image, y, 0, 300, hltest::Tag);
        attribute |= rowHasInk(image, y, 0, 300, hltest::Attr);
    }
    EXPECT_TRUE(tag);
    EXPECT_TRUE(attribute);
}

// Machine-written XML may hold a text of millions of characters on one line: its text is drawn
// after its tag and around a caret far inside it, with the selection and the caret where its
// characters stand.
TEST_F(FieldTest, ALineOfMillionsOfCharactersShowsItsTextWhereverTheViewIs)
{
    field->setBackColor(0xFFFFFF);
    field->setTextColor(0x000000);
    field->setSyntaxDefinition(hltest::loadXmlDefinition());
    // One word of five million letters (data written as text: no blank to break it), with a
    // marker far past where a float counts whole pixels.
    constexpr qsizetype kLength = 5'000'000;
    QString text(kLength, QLatin1Char('x'));
    const qsizetype markerAt = 3'000'001;
    text.replace(markerAt, 6, QStringLiteral("MARKER"));
    const QString tag = QStringLiteral("<Text>");
    field->setText(QStringLiteral("<a>\r") + tag + text + QStringLiteral("</Text>\r</a>"));
    ASSERT_TRUE(highlightingDone());
    const qint64 pitch = field->TextHeight();
    const auto inkRight = [&](const QImage &image, int from) {
        bool ink = false;
        for (int y = int(pitch); y < int(2 * pitch); ++y)
            ink |= rowHasInk(image, y, from, 400, 0x000000);
        return ink;
    };

    // At the line's start: its text after the tag.
    QImage image = field->grab().toImage();
    qint64 tagEnd = 0;
    qint64 y = 0;
    field->XYAtCharPos(field->LineOffset(1) + tag.size(), 1, tagEnd, y);
    ASSERT_LT(tagEnd, 300);
    EXPECT_TRUE(inkRight(image, int(tagEnd) + 2)) << "the text after the tag";
    EXPECT_GT(field->lines().getLine(1)->TotalWidth(), 1'000'000) << "the line's whole width";

    // Find's match far inside it: the view goes there, and shows the match selected, with text
    // on both sides and the match's letters where its offsets are.
    const TextPos marker = field->LineOffset(1) + tag.size() + markerAt;
    field->Event_GotFocus();
    ASSERT_EQ(field->Find(QStringLiteral("MARKER"), false, false, false, 0), marker);
    ASSERT_GT(field->ScrollPositionX(), 1'000'000);
    image = field->grab().toImage();
    qint64 start = 0;
    qint64 end = 0;
    field->XYAtCharPos(marker, 1, start, y);
    field->XYAtCharPos(marker + 6, 1, end, y);
    ASSERT_GE(start, field->GutterWidth());
    ASSERT_LE(end, 400);
    EXPECT_EQ(end - start, qint64(std::trunc(fontMetrics().horizontalAdvance(QStringLiteral("MARKER")))));
    EXPECT_EQ(image.pixel(int(start) + 1, int(pitch) + 1) & 0xFFFFFF, field->TextSelectionColor() & 0xFFFFFF);
    EXPECT_TRUE(inkRight(image, int(end) + 2)) << "text after the match";
    bool before = false;
    for (int yy = int(pitch); yy < int(2 * pitch); ++yy)
        before |= rowHasInk(image, yy, int(field->GutterWidth()) + 2, int(start) - 2, 0x000000);
    EXPECT_TRUE(before) << "text before the match";
    // The match's letters in their place: the "M" and the "R" under the selection's two ends.
    bool m = false;
    bool r = false;
    const int letter = int(fontMetrics().horizontalAdvance(QStringLiteral("M")));
    for (int yy = int(pitch); yy < int(2 * pitch); ++yy) {
        m |= rowHasInk(image, yy, int(start), int(start) + letter, 0x000000);
        r |= rowHasInk(image, yy, int(end) - letter, int(end), 0x000000);
    }
    EXPECT_TRUE(m && r);

    // Every word of the line is a piece of at most LongestWord characters.
    for (const TextSegment &word : field->lines().getLine(1)->Words())
        ASSERT_LE(word.Length(), TextLine::LongestWord);
}

TEST_F(FieldTest, ASurfaceOfNoSizeIsNotPainted)
{
    field->setText(QStringLiteral("abc"));
    field->resize(0, 0);
    field->InvalidateLine(0);
    field->grab();
    EXPECT_FALSE(field->invalidLines().isEmpty()) << "an empty surface changes no state";
}

// On the real display: the field as a user sees it, with a field clip's XML.
class X11CodeEditField : public FieldTest {};

TEST_F(X11CodeEditField, ScreenshotOfAColouredField)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on the X server";
    field->setSyntaxDefinition(hltest::loadXmlDefinition());
    field->setIndentVisually(true);
    field->setKeepEntireTextIndented(true);
    field->setDisplayLineNumbers(true);
    field->setGutterBackgroundColor(0xEEEEEE);
    field->setText(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<fmxmlsnippet type=\"FMObjectList\">\r"
        "<Field id=\"1\" dataType=\"Text\" fieldType=\"Normal\" name=\"id\">\r"
        "<Comment>Primary key &amp; more</Comment>\r<AutoEnter allowEditing=\"False\" calculation=\"True\">\r"
        "<Calculation table=\"Untitled\"><![CDATA[Get( UUID )]]></Calculation>\r</AutoEnter>\r"
        "<!-- kept as it was -->\r</Field>\r</fmxmlsnippet>"));
    field->resize(700, 220);
    field->show();
    ASSERT_TRUE(highlightingDone());
    const QImage shot = field->grab().toImage();
    EXPECT_TRUE(shot.save(qbtest::screenshotDir() + QStringLiteral("/code-edit-field.png")));
    // The tags are coloured and the second line is indented by one level.
    bool tag = false;
    const int row = int(field->TextHeight() * 2) + 3;
    for (int x = 0; x < 200; ++x)
        tag |= rowHasInk(shot, row, x, x + 1, hltest::Tag) && x >= 16;
    EXPECT_TRUE(tag);
}
