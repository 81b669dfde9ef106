// What the paint pass draws from the field's properties: the gutter (background, separation
// line, caret-line cell, changed-line mark, bookmark and icon pictures, fold column and markers),
// the selection and coloured ranges behind the text, the folded block's preview, the inline
// suggestion, the caret and its blink phase, the partner bracket's circle, the right margin and
// the mouse-over block; and a screenshot of a field with all of it on the real display.
#include "FieldTestSupport.h"
#include "HighlightTestSupport.h"

#include "editor/EditFieldGlobals.h"
#include "editor/SuggestionWindow.h"
#include "toolkit/Dictionary.h"
#include "toolkit/Picture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

using namespace fieldtest;

namespace {

constexpr QRgb Gutter = 0xE0E0E0;
constexpr QRgb Separator = 0x3366CC;
constexpr QRgb Back = 0xFFFFF0;
constexpr QRgb Selection = 0x99CCFF;
constexpr QRgb Dirty = 0xFF8800;
constexpr QRgb Caret = 0xFF0000;

QRgb rgb(const QImage &image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

// Whether the rectangle holds a pixel of exactly that colour.
bool holds(const QImage &image, const QRect &area, QRgb colour)
{
    for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), image.height() - 1); ++y) {
        for (int x = std::max(area.left(), 0); x <= std::min(area.right(), image.width() - 1); ++x) {
            if (rgb(image, x, y) == colour)
                return true;
        }
    }
    return false;
}

// Whether the rectangle holds dark ink (text drawn in black, antialiased).
bool inked(const QImage &image, const QRect &area)
{
    for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), image.height() - 1); ++y) {
        for (int x = std::max(area.left(), 0); x <= std::min(area.right(), image.width() - 1); ++x) {
            if (qGray(image.pixel(x, y)) < 100)
                return true;
        }
    }
    return false;
}

// Whether two images have the same pixels in the rectangle.
bool samePixels(const QImage &a, const QImage &b, const QRect &area)
{
    return a.copy(area) == b.copy(area);
}

// A picture of one colour, for the host's bookmark and the line icons.
std::shared_ptr<toolkit::Picture> solid(int size, QRgb colour)
{
    auto picture = std::make_shared<toolkit::Picture>(size, size, 32);
    picture->graphics().setForeColor(EditFieldGlobals::ColourOf(colour));
    picture->graphics().FillRect(0, 0, size, size);
    return picture;
}

class PaintTest : public FieldTest {
protected:
    void SetUp() override
    {
        FieldTest::SetUp();
        field->setBackColor(Back);
        field->setGutterBackgroundColor(Gutter);
        field->setGutterSeparationLineColor(Separator);
        field->setTextSelectionColor(Selection);
        field->setDirtyLinesColor(Dirty);
        field->setCaretColor(Caret);
        field->setLineNumbersTextFont(FontName);
        field->setLineNumbersTextSize(10);
        field->setDisplayLineNumbers(true);
    }

    QImage shot() { return field->grab().toImage(); }
    [[nodiscard]] int gutter() { return int(field->LineNumOffset()); }
    [[nodiscard]] int pitch() { return int(field->TextHeight()); }
    // The middle row of pixels of the n-th row of text on screen, and one above the glyphs.
    [[nodiscard]] int rowMiddle(int row) { return row * pitch() + pitch() / 2; }
    [[nodiscard]] int rowTop(int row) { return row * pitch() + 1; }
    [[nodiscard]] QRect row(int n, int x0, int x1) { return QRect(x0, n * pitch(), x1 - x0, pitch()); }
};

} // namespace

TEST_F(PaintTest, GutterSelectionBelowTheTextAndChangedLinesHaveThePropertiesColours)
{
    field->setDisplayDirtyLines(true);
    field->setText(crLines("one|two|three|four|five"));
    field->ClearDirtyLines();
    field->Event_GotFocus();
    field->Insert(field->LineOffset(3), QStringLiteral("x")); // line 3 changed: "xfour"
    const TextPos start = field->LineOffset(1) + 1;           // "t|wo"
    const TextPos end = field->LineOffset(3) + 2;             // "xf|our"
    field->setSelStart(start);
    field->setSelLength(end - start);
    ASSERT_EQ(field->CaretLine(), 1);
    const QImage image = shot();
    const int g = gutter();
    ASSERT_GT(g, 10);

    // The separation line runs the whole height, also below the last line.
    for (int y : {1, rowMiddle(2), 290})
        EXPECT_EQ(rgb(image, g - 1, y), Separator) << "y " << y;
    // The gutter's cells: the caret line's darker by 20; the changed line's mark, 3 pixels wide,
    // ends just left of the separation line.
    EXPECT_EQ(rgb(image, 1, rowMiddle(0)), Gutter);
    EXPECT_EQ(rgb(image, 1, rowMiddle(1)), EditFieldGlobals::DarkerColor(Gutter, 20));
    // (The number is drawn over the mark; above the digits it shows.)
    for (int x = g - 4; x <= g - 2; ++x)
        EXPECT_EQ(rgb(image, x, rowTop(3)), Dirty) << "x " << x;
    EXPECT_NE(rgb(image, g - 3, rowTop(2)), Dirty) << "an unchanged line has no mark";
    EXPECT_NE(rgb(image, g - 5, rowTop(3)), Dirty);

    // Three selected lines: the first from the start's x to the right edge, the middle one across,
    // the last from the gutter to the end's x.
    qint64 startX = 0, endX = 0, y = 0;
    field->XYAtCharPos(start, 1, startX, y);
    field->XYAtCharPos(end, 3, endX, y);
    EXPECT_EQ(rgb(image, int(startX) - 2, rowTop(1)), Back);
    EXPECT_EQ(rgb(image, int(startX) + 1, rowTop(1)), Selection);
    EXPECT_EQ(rgb(image, 390, rowMiddle(1)), Selection);
    EXPECT_EQ(rgb(image, g, rowMiddle(2)), Selection);
    EXPECT_EQ(rgb(image, 390, rowMiddle(2)), Selection);
    EXPECT_EQ(rgb(image, g, rowMiddle(3)), Selection);
    EXPECT_EQ(rgb(image, int(endX) - 1, 4 * pitch() - 1), Selection); // under the glyphs
    EXPECT_EQ(rgb(image, int(endX) + 2, rowTop(3)), Back);
    EXPECT_EQ(rgb(image, 390, rowMiddle(0)), Back) << "an unselected line keeps its background";

    // Below the last line: the background, right of the gutter; the gutter goes on.
    EXPECT_EQ(rgb(image, g, 5 * pitch() + 1), Back);
    EXPECT_EQ(rgb(image, 399, 299), Back);
    EXPECT_EQ(rgb(image, 1, 290), Gutter);

    // Without the focus the selection turns a shade of the background that stands out from it
    // and, where the host colours the caret line, from that line's band too.
    field->loseFocus();
    EXPECT_EQ(rgb(shot(), 390, rowMiddle(2)), EditFieldGlobals::UnfocusedSelectionColor(Back, Back, field->TextColor()));
    constexpr QRgb Band = 0xC8D8F0;
    field->events.UseBackgroundColorForLine = [&](LineIndex line, QRgb &colour) {
        if (line == field->CaretLine())
            colour = Band;
        return true;
    };
    const QImage banded = shot();
    const QRgb unfocused = EditFieldGlobals::UnfocusedSelectionColor(Back, Band, field->TextColor());
    EXPECT_NE(unfocused, EditFieldGlobals::UnfocusedSelectionColor(Back, Back, field->TextColor()));
    EXPECT_EQ(rgb(banded, 390, rowMiddle(2)), unfocused);
    EXPECT_EQ(rgb(banded, 390, rowMiddle(1)), unfocused) << "on the caret line";
    EXPECT_EQ(rgb(banded, int(startX) - 2, rowTop(1)), Band);
}

TEST_F(PaintTest, GutterCellsShowBookmarksIconsAndNumbers)
{
    field->setText(crLines("a|b|c|d|e"));
    field->AddBookmark(1);
    field->AddBookmark(3);
    field->setLineIcon(2, solid(5, 0xFF00FF));
    const auto bookmark = solid(6, 0x00AA00);
    field->events.UseBookmarkIconForLine = [&](LineIndex line) {
        return line == 3 ? bookmark : std::shared_ptr<toolkit::Picture>();
    };
    const QImage image = shot();
    const int g = gutter();

    // A bookmark at the gutter's left edge, in place of the number.
    const QRgb bookmarkInk = CodeEditField::BookmarkImage()->Pixel(CodeEditField::BookmarkImage()->Width() / 2,
                                                                    CodeEditField::BookmarkImage()->Height() / 2)
                                 .rgb() &
                             0xFFFFFF;
    EXPECT_TRUE(holds(image, row(1, 0, CodeEditField::BookmarkImage()->Width()), bookmarkInk));
    EXPECT_FALSE(inked(image, row(1, CodeEditField::BookmarkImage()->Width() + 1, g - 1))) << "no number there";
    // The host's picture replaces the bookmark image.
    EXPECT_TRUE(holds(image, row(3, 0, 6), 0x00AA00));
    // A line's icon stands right-aligned before the fold column, no number.
    EXPECT_TRUE(holds(image, row(2, g - 7, g - 2), 0xFF00FF));
    EXPECT_FALSE(holds(image, row(2, 0, g - 8), 0xFF00FF));
    // Other lines show their number, right-aligned 2 pixels before the separator.
    EXPECT_TRUE(inked(image, row(0, 0, g - 2)));
    EXPECT_TRUE(inked(image, row(4, 0, g - 2)));

    field->ClearBookmarks();
    field->ClearLineIcons();
    const QImage cleared = shot();
    EXPECT_FALSE(holds(cleared, row(3, 0, 6), 0x00AA00));
    EXPECT_FALSE(holds(cleared, row(2, 0, g), 0xFF00FF));
    EXPECT_TRUE(inked(cleared, row(1, 0, g - 2)));
}

TEST_F(PaintTest, AFoldedBlockShowsItsMarkerAndItsClosingLineInItalics)
{
    field->setSyntaxDefinition(hltest::loadXmlDefinition());
    field->setIndentVisually(true);
    field->setEnableLineFoldings(true);
    field->setText(crLines("<a>|<b>|x|</b>|</a>|z"));
    field->ReindentText();
    ASSERT_TRUE(highlightingDone());
    const int g = gutter();
    const int fold = int(field->FoldingOffset());
    ASSERT_GT(fold, 2);
    const QRgb foldColumn = EditFieldGlobals::LighterColor(Gutter, 10);

    const QImage open = shot();
    EXPECT_EQ(rgb(open, g - fold, 295), foldColumn) << "the fold column runs the whole height";
    EXPECT_EQ(rgb(open, g - fold - 2, 295), Gutter);
    const QRect markers(g - fold, 0, fold - 1, pitch());
    const auto ink = [&](const QImage &image, const QRect &cell) {
        int n = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                n += rgb(image, x, y) != foldColumn;
        return n;
    };
    EXPECT_GT(ink(open, markers), 0) << "a block start shows its marker";
    EXPECT_EQ(ink(open, markers.translated(0, 2 * pitch())), 0) << "a plain line shows none";
    EXPECT_GT(ink(open, markers.translated(0, 4 * pitch())), 0) << "a block end shows its marker";

    field->ToggleLineFold(0);
    const QImage folded = shot();
    EXPECT_EQ(field->VisibleLineRange().Offset(), 0);
    EXPECT_EQ(field->VisibleLineRange().Length(), 6) << "the walk counts the hidden lines";
    EXPECT_GT(ink(folded, markers), 0);
    EXPECT_FALSE(samePixels(folded, open, markers)) << "the folded marker replaces the start marker";
    // After "<a>", its trail picture and a gap: "</a>" in the text colour.
    const int afterText = g + int(field->lines().getLine(0)->TotalWidth()) + 10;
    bool preview = false;
    for (int y = 0; y < pitch(); ++y)
        for (int x = afterText; x < afterText + 60; ++x)
            preview |= qGray(folded.pixel(x, y)) < 120;
    EXPECT_TRUE(preview);
    // The second row shows line 5, "z": no more markers there.
    EXPECT_EQ(ink(folded, markers.translated(0, pitch())), 0);
}

TEST_F(PaintTest, HostRangesWordsAndTheLineBackgroundPaintUnderTheText)
{
    field->setText(crLines("alpha beta|gamma|delta"));
    field->events.UseBackgroundColorForLine = [](LineIndex line, QRgb &colour) {
        colour = 0x00FFFF;
        return line == 1; // line 2 changes the colour but answers false
    };
    field->HighlightCharacterRange(6, 4, 0xFFFF00, false); // "beta"
    const QImage image = shot();
    EXPECT_EQ(rgb(image, 390, rowMiddle(1)), 0x00FFFF);
    EXPECT_EQ(rgb(image, 390, rowMiddle(2)), Back) << "false keeps the background";
    qint64 x1 = 0, x2 = 0, y = 0;
    field->XYAtCharPos(6, 0, x1, y);
    field->XYAtCharPos(10, 0, x2, y);
    const int below = pitch() - 1; // under the glyphs of "beta"
    EXPECT_EQ(rgb(image, int(x1) + 1, below), 0xFFFF00);
    EXPECT_EQ(rgb(image, int(x2) - 1, below), 0xFFFF00);
    EXPECT_EQ(rgb(image, int(x2) + 2, below), Back);
    EXPECT_EQ(rgb(image, int(x1) - 2, below), Back);
}

TEST_F(PaintTest, ARoundedRangeCurvesOnlyInsideTheTextArea)
{
    field->setText(crLines("abcdef|ghijkl|mnopqr|stuvwx"));
    const QRgb found = 0xFFCC00;
    field->HighlightCharacterRange(2, 16, found, true); // "cdef" to "mn"
    field->HighlightCharacterRange(22, 3, found, true); // "tuv": one line
    const QImage image = shot();
    const int g = gutter();
    qint64 start = 0, end = 0, y = 0;
    field->XYAtCharPos(2, 0, start, y);
    field->XYAtCharPos(18, 2, end, y);
    // First line: the left corners curve, the right ones lie past the edge.
    EXPECT_NE(rgb(image, int(start), 0), found);
    EXPECT_EQ(rgb(image, int(start) + 4, pitch() - 1), found);
    EXPECT_EQ(rgb(image, 399, 0), found);
    // Middle line: square, from the text area's left edge across.
    EXPECT_EQ(rgb(image, g, pitch()), found);
    EXPECT_EQ(rgb(image, 399, 2 * pitch() - 1), found);
    // Last line: square at the text area's left edge, curved at its end; the gutter stays.
    EXPECT_EQ(rgb(image, g, 2 * pitch()), found);
    EXPECT_NE(rgb(image, int(end) - 1, 2 * pitch()), found);
    EXPECT_EQ(rgb(image, g - 1, rowMiddle(2)), Separator);
    EXPECT_EQ(rgb(image, 1, rowMiddle(2)), Gutter);
    // One line: curved at both ends.
    qint64 a = 0, b = 0;
    field->XYAtCharPos(22, 3, a, y);
    field->XYAtCharPos(25, 3, b, y);
    EXPECT_NE(rgb(image, int(a), 3 * pitch()), found);
    EXPECT_NE(rgb(image, int(b) - 1, 3 * pitch()), found);
    EXPECT_EQ(rgb(image, int(a) + 4, 4 * pitch() - 1), found);
}

TEST_F(PaintTest, TheCaretShowsOnEverySecondPassAndNeverOverASelection)
{
    field->setText(crLines("abc|def"));
    field->Event_GotFocus();
    field->setSelStart(1);
    qint64 x = 0, y = 0;
    field->XYAtCharPos(1, 0, x, y);
    const QRect caret(int(x) - 1, 0, 2, pitch());
    const bool first = holds(shot(), caret, Caret);
    const bool second = holds(shot(), caret, Caret);
    EXPECT_TRUE(first) << "a new caret position shows at once";
    EXPECT_FALSE(second) << "the next pass is the hidden half of the blink";
    EXPECT_TRUE(holds(shot(), caret, Caret));

    field->setSelLength(2);
    EXPECT_FALSE(holds(shot(), row(0, 0, 400), Caret));
    EXPECT_FALSE(holds(shot(), row(0, 0, 400), Caret));
    field->setSelLength(0);
    field->loseFocus();
    EXPECT_FALSE(holds(shot(), row(0, 0, 400), Caret));
    EXPECT_FALSE(holds(shot(), row(0, 0, 400), Caret)) << "no caret without the focus";
}

TEST_F(PaintTest, TheCaretIsNotDrawnUnderTheGutterAndAnEmptyTextGetsOne)
{
    field->setText(QString(300, QLatin1Char('w')));
    field->Event_GotFocus();
    field->setScrollPositionX(120);
    ASSERT_EQ(field->ScrollPositionX(), 120);
    EXPECT_FALSE(holds(shot(), row(0, 0, 400), Caret));
    EXPECT_FALSE(holds(shot(), row(0, 0, 400), Caret)) << "scrolled under the gutter";

    field->setText(QString());
    field->setScrollPositionX(0);
    field->setEnableLineFoldings(true);
    field->setDisplayDirtyLines(true);
    const QImage first = shot();
    const QImage second = shot();
    EXPECT_TRUE(holds(first, row(0, gutter(), gutter() + 3), Caret) || holds(second, row(0, gutter(), gutter() + 3), Caret));
    EXPECT_TRUE(inked(first, row(0, 0, gutter() - int(field->FoldingOffset())))) << "line 1's number";
    EXPECT_EQ(rgb(first, gutter() + 20, rowMiddle(3)), Back);
}

TEST_F(PaintTest, TheBracketMarksShowInOnePassOnly)
{
    field->setText(crLines("(abc)|def"));
    field->Event_GotFocus();
    const QRgb circle = 0x4444FF;
    qint64 x = 0, y = 0;
    field->XYAtCharPos(4, 0, x, y);
    field->blockBeginPosX = x;
    field->blockBeginPosY = y;
    const QRect around(int(x) - 12, 0, 24, pitch() + 4);
    EXPECT_TRUE(holds(shot(), around, circle));
    EXPECT_EQ(field->blockBeginPosX, -1);
    EXPECT_FALSE(holds(shot(), around, circle)) << "the next pass no longer circles it";

    field->HighlightMatchingBrackets = false;
    field->blockBeginPosX = x;
    field->blockBeginPosY = y;
    EXPECT_FALSE(holds(shot(), around, circle));
    EXPECT_EQ(field->blockBeginPosX, -1);

    field->MatchingBlockHighlight = std::make_shared<CharSelection>(4, 1, 0, 0, 0x00FF00);
    EXPECT_TRUE(holds(shot(), row(0, gutter(), 400), 0x00FF00));
    EXPECT_FALSE(field->MatchingBlockHighlight);
    EXPECT_FALSE(holds(shot(), row(0, gutter(), 400), 0x00FF00));
}

TEST_F(PaintTest, MarginSuggestionAndBlockHoverPaintOverTheText)
{
    field->setText(crLines("ab|cd"));
    field->setDisplayRightMarginMarker(true);
    field->setRightMarginAtPixel(200);
    field->trailingSuggestion = QStringLiteral("WWWW");
    field->AutocompleteSuggestionInsertionX = 250;
    const QImage image = shot();
    const int margin = 200 + gutter();
    const QRgb line = rgb(image, margin, 290);
    EXPECT_EQ(qRed(line), 255) << "faint red over the background";
    EXPECT_GT(qGreen(line), 140);
    EXPECT_LT(qGreen(line), 200);
    EXPECT_EQ(rgb(image, margin + 1, 290), Back);
    bool grey = false;
    for (int x = 250; x < 290; ++x)
        for (int y = 0; y < pitch(); ++y)
            grey |= qAbs(qRed(image.pixel(x, y)) - 0xAA) < 20 && qAbs(qBlue(image.pixel(x, y)) - 0xAA) < 20;
    EXPECT_TRUE(grey) << "the suggestion in grey on the caret's line";

    field->trailingSuggestion.clear();
    field->setDisplayRightMarginMarker(false);
    field->MouseOverBlock = std::make_shared<toolkit::Dictionary>(toolkit::Dictionary{
        {QStringLiteral("x"), 100}, {QStringLiteral("y"), 100}, {QStringLiteral("w"), 120}, {QStringLiteral("h"), 80}});
    const QImage hover = shot();
    const int g = gutter();
    EXPECT_EQ(rgb(hover, g + 160, 140), Back) << "the block stays clear";
    const QRgb dimmed = rgb(hover, g + 300, 250);
    EXPECT_LT(qRed(dimmed), 200) << "the rest of the text area is dimmed";
    EXPECT_GT(qRed(dimmed), 140);
    EXPECT_EQ(rgb(hover, 1, 250), Gutter) << "the gutter is not dimmed";
}

// On the real display: a field as a user sees it with numbers, a fold, a bookmark, a selection
// and the suggestion window open.
class X11CodeEditFieldPaint : public PaintTest {};

TEST_F(X11CodeEditFieldPaint, ScreenshotOfAFieldWithItsGutterAndOverlays)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on the X server";
    field->setSyntaxDefinition(hltest::loadXmlDefinition());
    field->setIndentVisually(true);
    field->setKeepEntireTextIndented(true);
    field->setEnableLineFoldings(true);
    field->setDisplayDirtyLines(true);
    field->setBackColor(0xFFFFFF);
    field->setGutterBackgroundColor(0xEEEEEE);
    field->setGutterSeparationLineColor(0xBBBBBB);
    field->setLineNumbersColor(0x888888);
    field->setCaretColor(0x000000);
    field->setText(crLines("<fmxmlsnippet type=\"FMObjectList\">|<Field id=\"1\" name=\"id\">|"
                           "<Comment>Primary key &amp; more</Comment>|<AutoEnter allowEditing=\"False\">|"
                           "<Calculation><![CDATA[Get( UUID )]]></Calculation>|</AutoEnter>|</Field>|"
                           "<Field id=\"2\" name=\"name\">|<Comment>The name</Comment>|</Field>|</fmxmlsnippet>"));
    field->ReindentText();
    field->resize(640, 260);
    field->show();
    ASSERT_TRUE(highlightingDone());
    field->ToggleLineFold(3);
    field->AddBookmark(8);
    field->ClearDirtyLines();
    field->Insert(field->LineOffset(9), QStringLiteral(" "));
    field->Event_GotFocus();
    field->setSelStart(field->LineOffset(1) + 1);
    field->setSelLength(20);
    ASSERT_TRUE(highlightingDone());
    const QImage shot = field->grab().toImage();
    EXPECT_TRUE(shot.save(qbtest::screenshotDir() + QStringLiteral("/code-edit-field-gutter.png")));
    EXPECT_TRUE(holds(shot, QRect(0, 0, gutter(), 260), 0xBBBBBB));

    // The block under the mouse, a circled partner bracket and the right margin.
    field->setDisplayRightMarginMarker(true);
    field->setRightMarginAtPixel(480);
    field->MouseOverBlock = std::make_shared<toolkit::Dictionary>(
        toolkit::Dictionary{{QStringLiteral("x"), 2}, {QStringLiteral("y"), pitch()},
                            {QStringLiteral("w"), 420}, {QStringLiteral("h"), 6 * pitch()}});
    qint64 x = 0, y = 0;
    field->XYAtCharPos(field->LineOffset(0) + 1, 0, x, y);
    field->blockBeginPosX = x;
    field->blockBeginPosY = y;
    EXPECT_TRUE(field->grab().toImage().save(qbtest::screenshotDir() + QStringLiteral("/code-edit-field-hover.png")));
    field->MouseOverBlock.reset();

    // The suggestion window, filled as the field fills it, over the field: the screen's pixels.
    auto *window = new SuggestionWindow;
    window->loadSuggestions({QStringLiteral("FieldName"), QStringLiteral("FieldType"), QStringLiteral("FieldId")});
    const QPoint at = field->mapToGlobal(QPoint(260, 3 * pitch()));
    window->move(at);
    window->QWidget::show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(field.get()));
    const QRect area = QRect(field->mapToGlobal(QPoint(0, 0)), field->size()).united(window->frameGeometry());
    const QImage screen =
        QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    EXPECT_TRUE(screen.save(qbtest::screenshotDir() + QStringLiteral("/code-edit-field-suggestions.png")));
    EXPECT_GT(window->height(), 3 * SuggestionWindow::RowHeight);
    window->close();
}
