// The paint pass: the lines on screen drawn in their colours on the background, the area below
// the last line, the bookkeeping a pass leaves; and a screenshot of a field on the real display.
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
