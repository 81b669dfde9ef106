// The preview builder: picture sizes and scale, text size, indentation, disabled steps, cut
// runs with their ellipsis, line ends, and the pixels of a drawn line.
#include "StepsTestSupport.h"

#include <QFontMetricsF>

using namespace stepstest;

namespace {

// An empty fixture: StepsTest does the setup, and the tests set only the scale or preferences they
// vary.
class PreviewBuilder : public StepsTest {};

// A builder for a step at a level, as a renderer sees it.
struct Builder : QBStepPreviewBuilder {
    // The level sets the indentation, 20 pixels each; with enabled false the line gets the "// "
    // prefix and turns grey.
    Builder(qint64 level, bool enabled) : QBStepPreviewBuilder(level, enabled) {}
};

TEST_F(PreviewBuilder, PictureSizeFollowsTheScale)
{
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        UITheme::setScalingFactor(scale);
        Builder b(0, true);
        b.initPreview();
        b.previewAddString(QStringLiteral("Beep"), 0, 0);
        const QImage picture = b.preview()->draw();
        // The picture has a fixed size whatever its text: 1000 x 20 at scale 1, 2000 x 40 at scale
        // 2.
        EXPECT_EQ(picture.size(), QSize(1000 * scale, 20 * scale));
        EXPECT_TRUE(picture.hasAlphaChannel());
    }
}

// The limit applies to the preference before scaling: 24 at scale 2 gives 16 * 2 = 32, neither 48
// nor 16. A preference of 12 is under the limit and is only scaled.
TEST_F(PreviewBuilder, TextSizeIsLimitedTo16AndScaled)
{
    struct Row {
        qint64 preference;
        int scale;
        int size;
    };
    for (const Row row : {Row{24, 1, 16}, Row{24, 2, 32}, Row{12, 1, 12}, Row{12, 2, 24}}) {
        // Puts both inputs into one number for the failure message: preference 24 at scale 2 shows
        // as 242.
        SCOPED_TRACE(row.preference * 10 + row.scale);
        Prefs::SetPref(QStringLiteral("source_fontsize"), row.preference);
        UITheme::setScalingFactor(row.scale);
        Builder b(0, true);
        b.initPreview();
        EXPECT_EQ(b.preview()->settings().textSize, row.size);
        EXPECT_EQ(b.preview()->settings().fontName, QStringLiteral("Monaco"));
    }
}

TEST_F(PreviewBuilder, LineStartsAtTwentyPixelsPerLevelAtEveryScale)
{
    for (const int scale : {1, 2}) {
        UITheme::setScalingFactor(scale);
        Builder b(3, true);
        b.previewAddString(QStringLiteral("Set Field"), 0, 0); // before initPreview: starts the line
        b.previewAddString(QStringLiteral(" [ "), 0, 0);
        const QBStepPreview::Layout layout = b.preview()->layout();
        // Level 3 gives 3 * 20 = 60 at both scales: the indentation is not multiplied by the
        // scale, though the font is.
        EXPECT_EQ(layout.starts.first(), 60);
        // The second run starts where the first one's truncated width ends.
        const QFontMetricsF metrics(QBStepPreview::font(QStringLiteral("Monaco"), 12 * scale, false));
        // Each advance is cut to a whole pixel before it is added, so a width of 52.7 would put
        // the next run at 112. Rounding it instead could shift the later runs.
        EXPECT_EQ(layout.starts.at(1), 60 + int(metrics.horizontalAdvance(QStringLiteral("Set Field"))));
    }
}

TEST_F(PreviewBuilder, RunsAsDrawn)
{
    // 30 characters, five over the limit of 25 used in the rows below.
    const QString thirty = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123");
    struct Row {
        const char *name;
        bool enabled;
        // Text, colour and limit in characters, in the order previewAddString takes them; a limit
        // of 0 means the run is never cut.
        QList<std::tuple<QString, QRgb, int>> added;
        QList<QBStepRun> drawn;
    };
    // The prefix is added before the cut, so a disabled run with limit 25 keeps 3 + 22 characters,
    // and "abcdefgh" with limit 5 becomes "// ab". A "\r\n" pair counts as one line end and gives
    // one blank. Each emoji takes two UTF-16 units, so a limit of 2 keeps four units and never
    // splits a pair.
    const Row rows[] = {
        {"enabled runs keep their colours", true,
         {{"Set Field", black, 0}, {" [ ", black, 0}, {"T::f", tableField, 0}},
         {run("Set Field"), run(" [ "), run("T::f", tableField)}},
        {"disabled: prefix on the first run only, all grey", false,
         {{"If", flow, 0}, {" [ ", black, 0}, {"x", calc, 25}},
         {run("// If", disabled), run(" [ ", disabled), run("x", disabled)}},
        {"a run longer than its limit is cut, ellipsis in cShortner", true, {{thirty, calc, 25}},
         {cutRun(thirty.left(25), calc)}},
        {"exactly the limit is not cut", true, {{thirty.left(25), calc, 25}}, {run(thirty.left(25), calc)}},
        {"disabled cut run: ellipsis in cDisabled", false, {{thirty, calc, 25}},
         {cutRun(QStringLiteral("// ") + thirty.left(22), disabled, disabled)}},
        {"the prefix counts toward the limit", false, {{"abcdefgh", black, 5}},
         {cutRun(QStringLiteral("// ab"), disabled, disabled)}},
        {"line ends become one blank each", true, {{"a\r\nb\rc\nd", calc, 0}}, {run("a b c d", calc)}},
        {"an empty run stays empty", true, {{"", black, 0}}, {run("")}},
        {"characters, not UTF-16 units, are counted", true, {{QString::fromUtf8("😀😀😀"), calc, 2}},
         {cutRun(QString::fromUtf8("😀😀"), calc)}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Builder b(0, row.enabled);
        b.initPreview();
        for (const auto &[text, colour, max] : row.added)
            b.previewAddString(text, colour, max);
        // Compares the runs as they will be drawn, after prefix, cut, recolouring and line end
        // replacement, not as they were added.
        EXPECT_EQ(b.preview()->runs(), row.drawn);
    }
}

TEST_F(PreviewBuilder, EmptyRunLeavesXUnchanged)
{
    Builder b(1, false);
    b.initPreview();
    b.previewAddString(QStringLiteral("Beep"), 0, 0);
    b.previewAddString(QString(), 0, 0);
    b.previewAddString(QStringLiteral("x"), 0, 0);
    const QBStepPreview::Layout layout = b.preview()->layout();
    // Run 1 is the empty one, so run 2 must start at the same x. It also gets no "// ", which
    // belongs to the first run alone.
    EXPECT_EQ(layout.starts.at(1), layout.starts.at(2));
    // Guards the check above, which would also hold if no run ever moved x from its start at 20.
    EXPECT_GT(layout.starts.at(1), 20);
}

TEST_F(PreviewBuilder, EllipsisAdvancesByItsBoldWidth)
{
    Builder b(0, true);
    b.initPreview();
    b.previewAddString(QStringLiteral("abcdefghijklmnopqrstuvwxyz0123"), calc, 25);
    b.previewAddString(QStringLiteral(" ]"), 0, 0);
    const QBStepPreview::Layout layout = b.preview()->layout();
    const QFontMetricsF bold(QBStepPreview::font(QStringLiteral("Monaco"), 12, true));
    // The end of a cut run excludes its ellipsis, so the next run starts after that end plus the
    // ellipsis width, measured in bold and cut to a whole pixel.
    EXPECT_EQ(layout.starts.at(1), layout.ends.at(0) + int(bold.horizontalAdvance(QString(QChar(0x2026)))));
}

// Whether some well covered pixel between x0 and x1 shows the colour (anti-aliased edges
// change a pixel's coverage, not its colour, up to rounding).
bool hasPixel(const QImage &picture, int x0, int x1, QRgb colour)
{
    const auto near = [](int a, int b) { return std::abs(a - b) <= 6; };
    // x0 is included and x1 is not; clamping both to the picture keeps pixel() within its bounds.
    for (int x = std::max(0, x0); x < std::min(x1, picture.width()); ++x)
        for (int y = 0; y < picture.height(); ++y) {
            const QRgb p = picture.pixel(x, y);
            // An alpha of 160 out of 255 skips thinly covered edge pixels, whose colour is the
            // least exact after rounding.
            if (qAlpha(p) >= 160 && near(qRed(p), qRed(colour)) && near(qGreen(p), qGreen(colour)) &&
                near(qBlue(p), qBlue(colour)))
                return true;
        }
    return false;
}

// Whether every pixel between x0 and x1 is transparent.
bool isClear(const QImage &picture, int x0, int x1)
{
    for (int x = std::max(0, x0); x < std::min(x1, picture.width()); ++x)
        for (int y = 0; y < picture.height(); ++y)
            if (qAlpha(picture.pixel(x, y)) != 0)
                return false;
    // An empty range also counts as clear, so callers need x0 < x1 for the result to mean
    // something.
    return true;
}

TEST_F(PreviewBuilder, RenderedStepShowsItsRunsLeftToRightInTheirColours)
{
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        UITheme::setScalingFactor(scale);
        // The calculation has 39 characters, so its run is cut at 25 and an ellipsis is drawn; the
        // last argument is the level, 2, which gives the start at 40.
        const Rendered r = render(stepstest::step(68, "<Calculation>IsEmpty ( $abcdefghijklmnopqrstuvwxyz )</Calculation>"), 2);
        // Stops here on a wrong count, because the checks below index runs 0 to 3.
        ASSERT_EQ(r.runs.size(), 4);
        const QImage picture = r.step->preview();
        ASSERT_EQ(picture.size(), QSize(1000 * scale, 20 * scale));
        const QBStepPreview::Layout layout = r.preview->layout();
        EXPECT_EQ(layout.starts.at(0), 40);
        EXPECT_TRUE(isClear(picture, 0, 40));
        EXPECT_TRUE(hasPixel(picture, layout.starts.at(0), layout.ends.at(0), flow));
        EXPECT_TRUE(hasPixel(picture, layout.starts.at(1), layout.ends.at(1), black));
        EXPECT_TRUE(hasPixel(picture, layout.starts.at(2), layout.ends.at(2), calc));
        // The gap between the end of run 2 and the start of run 3 holds nothing but the ellipsis,
        // so its colour can be checked apart from the text.
        EXPECT_TRUE(hasPixel(picture, layout.ends.at(2), layout.starts.at(3), shortner)); // the ellipsis
        EXPECT_TRUE(hasPixel(picture, layout.starts.at(3), layout.end, black));
        // The reverse check: hasPixel must be able to fail, and the step name must not take the
        // calculation's colour.
        EXPECT_FALSE(hasPixel(picture, layout.starts.at(0), layout.ends.at(0), calc));
        // The two extra pixels leave room for glyph edges that reach past the truncated end of the
        // line.
        EXPECT_TRUE(isClear(picture, layout.end + 2, picture.width()));
    }
}

TEST_F(PreviewBuilder, DisabledStepIsDrawnGrey)
{
    const Rendered r = render(stepstest::step(89, "<Text>disabled note</Text>", false));
    ASSERT_EQ(r.runs.size(), 1);
    // Both marks appear: "# " belongs to the comment step's own text, "// " is put before it
    // because the step is disabled.
    EXPECT_EQ(r.runs.first(), run("// # disabled note", disabled));
    const QImage picture = r.step->preview();
    const QBStepPreview::Layout layout = r.preview->layout();
    EXPECT_TRUE(hasPixel(picture, layout.starts.at(0), layout.end, disabled));
    // The usual comment colour must be gone entirely, not just mixed with grey.
    EXPECT_FALSE(hasPixel(picture, layout.starts.at(0), layout.end, comment));
}

TEST_F(PreviewBuilder, MissingFontPreferencesFallBackToTheGeneralFont)
{
    Prefs::SetPref(QStringLiteral("source_font"), QString());
    Prefs::SetPref(QStringLiteral("source_fontsize"), QString()); // reads as 0
    const Rendered r = render(stepstest::step(93));
    // The size stays 0 in the settings; the fallback shows only in the drawing, so the picture is
    // checked for visible pixels below.
    EXPECT_EQ(r.preview->settings().textSize, 0);
    const QImage picture = r.step->preview();
    EXPECT_FALSE(isClear(picture, 0, picture.width()));
}

} // namespace
