// Painting and measuring of one line into a real picture: the width caches and when they are
// dropped, the folded-line picture, invisible characters, placeholders inside the selection,
// leading blanks, partial widths for the caret, printing with wrapping (also of pieces wider than
// a whole row), and the editor's masked bitmaps.
#include "EditorTestSupport.h"
#include "editor/EditFieldGlobals.h"
#include "toolkit/Graphics.h"
#include "toolkit/Picture.h"

#include <QColor>
#include <gtest/gtest.h>

using edtest::BraceDefinition;
using edtest::TestField;

namespace {

// A field and a picture to paint its lines into, in a fixed font.
struct Canvas {
    std::shared_ptr<TestField> field;
    toolkit::Picture picture{400, 60, 32};
    toolkit::Graphics &g = picture.graphics();
    explicit Canvas(const QString &text) : field(TestField::make(text))
    {
        g.setTextFont(QStringLiteral("DejaVu Sans Mono"));
        g.setTextSize(12);
    }
    TextLinePtr line(LineIndex i) { return field->lines.getLine(i); }
    void paint(LineIndex i, bool invisible = false, TextPos selStart = 0, TextPos selLength = 0, bool leading = true)
    {
        line(i)->Paint(field->buffer, g, 10, 20, 0x000000, invisible, selStart, selLength, leading, false);
    }
    double width(const QString &text) { return g.StringWidth(text); }
    bool isWhite(int x, int y) { return picture.Pixel(x, y).rgb() == QColor(Qt::white).rgb(); }
};

double wordWidth(const TextLine &line, size_t i)
{
    return line.Words().at(i).Width;
}

} // namespace

TEST(LinePainting, AnEmptyFoldedLineDrawsOnlyItsTrailPicture)
{
    Canvas c("");
    TextLinePtr line = c.line(0);
    line->folded = true;
    c.paint(0);
    EXPECT_EQ(line->TotalWidth(), 0);
    EXPECT_EQ(line->TextWidth(c.field->buffer, c.g, false, -1), 0.0f);
    const auto trail = EditFieldGlobals::BlockFoldedTrailImage();
    ASSERT_TRUE(trail);
    // The picture starts 3 pixels after x: its left border is drawn, nothing before it.
    const int top = int(20 - c.g.TextAscent() + (c.g.TextHeight() - trail->Height()) / 2.0 + 1);
    EXPECT_FALSE(c.isWhite(13, top + trail->Height() / 2));
    EXPECT_TRUE(c.isWhite(12, top + trail->Height() / 2));
}

TEST(LinePainting, MeasuresOnceAndAgainOnlyWhenSomethingChanged)
{
    Canvas c("a\tb\n");
    TextLinePtr line = c.line(0);
    c.paint(0);
    ASSERT_EQ(line->Words().size(), 4u);
    EXPECT_DOUBLE_EQ(wordWidth(*line, 1), c.width("    ")); // a tab is as wide as TABCHAR
    EXPECT_DOUBLE_EQ(wordWidth(*line, 3), 0);                  // no line-break symbol
    EXPECT_EQ(line->TotalWidth(), int(c.width("a") + c.width("    ") + c.width("b")));

    c.field->lines.setTabWidth(8);
    EXPECT_EQ(wordWidth(*line, 1), -1);
    c.paint(0);
    EXPECT_DOUBLE_EQ(wordWidth(*line, 1), c.width("        "));

    // Showing invisible characters measures every word again; the line break becomes a pilcrow
    // on screen but counts as one space for the caret.
    c.paint(0, true);
    EXPECT_DOUBLE_EQ(wordWidth(*line, 3), c.width(QStringLiteral("\u00B6")));
    const float caretWidth = line->TextWidth(c.field->buffer, c.g, true, 5);
    EXPECT_NEAR(caretWidth, c.width("a") + c.width("        ") + c.width("b") + c.width(" "), 0.01);

    // Another font size drops the cached widths.
    c.g.setTextSize(20);
    c.paint(0, true);
    EXPECT_DOUBLE_EQ(wordWidth(*line, 0), c.width("a"));
}

TEST(LinePainting, ShowsControlCharacterOneOnScreenOnly)
{
    Canvas c(QStringLiteral("x\u0001y"));
    TextLinePtr line = c.line(0);
    c.paint(0);
    EXPECT_DOUBLE_EQ(wordWidth(*line, 0), c.width(QStringLiteral("x\u2400y")));
    line->InvalidateWords();
    EXPECT_FLOAT_EQ(line->TextWidth(c.field->buffer, c.g, false, 3), float(c.width(QStringLiteral("x\u0001y"))));
}

TEST(LinePainting, PlaceholdersInsideTheSelectionAreDarker)
{
    Canvas c("ab <<x>> cd");
    BraceDefinition definition;
    TextLinePtr line = c.line(0);
    line->Highlight(&definition, c.field->buffer, nullptr, 0);
    const QColor normal(0xE9, 0xEF, 0xFA);
    const QColor darker(0xE9 - 50, 0xEF - 50, 0xFA - 50);
    struct Case {
        const char *name;
        TextPos selStart;
        TextPos selLength;
        QColor box;
    };
    const QList<Case> cases = {
        {"not selected", 0, 0, normal},
        {"partly selected", 4, 6, normal},
        {"wholly selected", 3, 5, darker},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        c.g.ClearRect(0, 0, 400, 60);
        c.paint(0, false, k.selStart, k.selLength);
        const double boxLeft = 10 + wordWidth(*line, 0);
        const double top = 20 - c.g.TextAscent();
        const QColor inside = c.picture.Pixel(int(boxLeft + c.g.TextHeight() / 2 + 1), int(top + c.g.TextHeight() / 2));
        EXPECT_EQ(inside.rgb(), k.box.rgb());
    }
    // The caret measure counts a placeholder whole, a text word up to the caret.
    const double placeholder = wordWidth(*line, 1);
    EXPECT_FLOAT_EQ(line->TextWidth(c.field->buffer, c.g, false, 5), float(float(wordWidth(*line, 0)) + float(placeholder)));
    EXPECT_FLOAT_EQ(line->TextWidth(c.field->buffer, c.g, false, 1), float(c.width("a")));
}

TEST(LinePainting, LeadingBlanksCanTakeNoRoom)
{
    Canvas c("   \n");
    TextLinePtr line = c.line(0);
    line->Paint(c.field->buffer, c.g, 10, 20, 0x000000, true, 0, 0, false, false);
    EXPECT_EQ(line->TotalWidth(), 0);
    for (int x = 0; x < 100; ++x)
        ASSERT_TRUE(c.isWhite(x, 15)) << x;
}

TEST(LinePainting, PrintsInRowsAndEndsEvenWhenAPieceIsWiderThanARow)
{
    Canvas c("abcdefghij\tK");
    TextLinePtr line = c.line(0);
    const double letter = c.width("a");
    struct Case {
        const char *name;
        qint64 width;
        bool wrap;
        qint64 rows;
    };
    const QList<Case> cases = {
        {"a line that fits", 1000, true, 1},
        {"without wrapping only the first row", qint64(4 * letter), false, 1},
        // "abcdefghij" is cut into rows of 3 letters (a 4th would reach the width), the tab goes to
        // a row of its own and runs past its edge, "K" follows.
        {"cut into rows", qint64(4 * letter), true, 6},
        // Narrower than one letter: one letter per row; the tab alone on a row.
        {"narrower than any piece", qint64(letter / 2), true, 12},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(line->PrinterPaint(c.field->buffer, c.g, 0, 20, k.width, 0x000000, false, k.wrap, false), k.rows);
    }
    EXPECT_EQ(line->Words().size(), 3u); // printing cut copies, not the words
}

TEST(EditFieldGlobals, LoadsSideBySideBitmapsAsMaskedPictures)
{
    EXPECT_EQ(EditFieldGlobals::loadMaskedPicture(nullptr), nullptr);
    // 33 pixels: red image on the left, the mask's right half black in its top half only.
    toolkit::Picture source(33, 4, 32);
    source.graphics().setForeColor(Qt::red);
    source.graphics().FillRect(0, 0, 16, 4);
    source.graphics().setForeColor(Qt::black);
    source.graphics().FillRect(17, 0, 16, 2);
    const auto masked = EditFieldGlobals::loadMaskedPicture(&source);
    ASSERT_TRUE(masked);
    EXPECT_EQ(masked->Width(), 16);
    EXPECT_EQ(masked->Height(), 4);
    EXPECT_EQ(masked->Pixel(3, 0).alpha(), 255); // shown where the mask is black
    EXPECT_EQ(masked->Pixel(3, 0).red(), 255);
    EXPECT_EQ(masked->Pixel(3, 3).alpha(), 0); // hidden where it is white

    for (const char *name : {"blockStartMarker.bmp", "blockEndMarker.bmp", "blockFoldedMarker.bmp",
                             "blockFoldedTrailMarker.bmp", "bookmarksimg.bmp"}) {
        const auto picture = EditFieldGlobals::resourcePicture(QString::fromLatin1(name));
        ASSERT_TRUE(picture) << name;
        EXPECT_EQ(picture, EditFieldGlobals::resourcePicture(QString::fromLatin1(name))); // loaded once
        const auto icon = EditFieldGlobals::loadMaskedPicture(picture.get());
        EXPECT_EQ(icon->Width() * 2, picture->Width()) << name;
    }
    EXPECT_EQ(EditFieldGlobals::resourcePicture(QStringLiteral("missing.bmp")), nullptr);
    EXPECT_EQ(EditFieldGlobals::BlockFoldedTrailImage(), EditFieldGlobals::BlockFoldedTrailImage());
}
