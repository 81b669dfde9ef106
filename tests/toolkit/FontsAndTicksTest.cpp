// The toolkit's font names, as every drawing maps them, and its tick counter.
#include "toolkit/Fonts.h"
#include "toolkit/Graphics.h"
#include "toolkit/Picture.h"
#include "toolkit/Ticks.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <gtest/gtest.h>

TEST(Fonts, TheToolkitsNamesMapToTheDesktopsFonts)
{
    // Both the name "System" and a null name stand for the application's own font.
    EXPECT_EQ(toolkit::fontNamed(QStringLiteral("System")).family(), QGuiApplication::font().family());
    EXPECT_EQ(toolkit::fontNamed(QString()).family(), QGuiApplication::font().family());
    const QFontMetricsF fixed(toolkit::fontNamed(QStringLiteral("monaco"))); // any case
    // Which family answers to "monaco" depends on the desktop, so the test measures instead:
    // narrow and wide letters advance equally only in a fixed-pitch font.
    EXPECT_DOUBLE_EQ(fixed.horizontalAdvance(QStringLiteral("iiii")), fixed.horizontalAdvance(QStringLiteral("MMMM")))
        << "the fixed-pitch font";
    EXPECT_EQ(toolkit::fontNamed(QStringLiteral("DejaVu Sans Mono")).families().value(0), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_TRUE(toolkit::isSmallSystemFontName(QStringLiteral("smallSystem")));

    // Graphics draws with the same mapping: "Monaco" text is of fixed pitch.
    toolkit::Picture picture(10, 10, 32);
    toolkit::Graphics &g = picture.graphics();
    g.setTextFont(QStringLiteral("Monaco"));
    g.setTextSize(12);
    EXPECT_DOUBLE_EQ(g.StringWidth(QStringLiteral("iiii")), g.StringWidth(QStringLiteral("MMMM")));
}

TEST(Fonts, FamiliesAreNamedWithoutTheirFoundries)
{
    // A bracketed part goes only when it closes the name and something is left before it: "[urw]"
    // alone stays, as do brackets in the middle.
    const std::pair<const char *, const char *> cases[] = {
        {"Nimbus Mono PS [urw]", "Nimbus Mono PS"},
        {"Nimbus Sans [URW ]", "Nimbus Sans"},
        {"DejaVu Sans", "DejaVu Sans"},
        {"Odd [Name] Sans", "Odd [Name] Sans"},
        {"[urw]", "[urw]"},
        {"", ""},
    };
    for (const auto &[entry, family] : cases)
        EXPECT_EQ(toolkit::familyOf(QString::fromUtf8(entry)), QString::fromUtf8(family)) << entry;

    const QStringList families = toolkit::fontFamilies();
    ASSERT_FALSE(families.isEmpty());
    for (const QString &family : families) {
        // Names in the list must already be stripped, so stripping again changes nothing, and
        // entries that differ only by foundry must have merged into one.
        EXPECT_EQ(toolkit::familyOf(family), family);
        EXPECT_EQ(families.count(family), 1) << family.toStdString();
    }
}

TEST(Fonts, TheFittingSizeIsTheFirstStepDownWhoseLineFits)
{
    // What trying each step from the top gives, for every room from none to more than enough,
    // several steps and floors, and fonts of two families.
    const auto stepByStep = [](QFont font, int height, qreal smallest, qreal step) {
        while (font.pointSizeF() > smallest && QFontMetrics(font).height() > height)
            font.setPointSizeF(font.pointSizeF() - step);
        return font.pointSizeF();
    };
    struct Case {
        const char *family;
        qreal points, smallest, step;
    };
    // The floor is tested before a step is taken, so the result may land below it: from 20 by 0.5
    // with floor 11.2, 11.5 is still above and becomes 11.0. With 11 and floor 11 no step is taken
    // at all.
    const Case cases[] = {
        {"", 20, 11, 0.5}, {"", 20, 11.2, 0.5}, {"", 13, 9, 1}, {"Monaco", 24, 6, 0.25}, {"", 11, 11, 0.5},
    };
    for (const Case &c : cases) {
        QFont font = toolkit::fontNamed(QString::fromUtf8(c.family));
        font.setPointSizeF(c.points);
        // Height 0 fits no line and drives the size down to the floor; the last two heights exceed
        // the line and leave the size alone.
        for (int height = 0; height <= QFontMetrics(font).height() + 2; ++height) {
            EXPECT_DOUBLE_EQ(toolkit::fontFittingHeight(font, height, c.smallest, c.step).pointSizeF(),
                             stepByStep(font, height, c.smallest, c.step))
                << c.family << " " << c.points << " points in " << height << " pixels";
        }
    }
}

TEST(Ticks, TheCounterNeverStandsAtZeroAndTestsMayStepIt)
{
    const qint64 first = toolkit::Ticks();
    EXPECT_GT(first, 0);
    EXPECT_GE(toolkit::Ticks(), first);
    // The source is shared by the whole process, so the previous one is kept and put back below;
    // otherwise later tests would read 42 as well.
    const auto previous = toolkit::setTickSource([] { return qint64(42); });
    EXPECT_EQ(toolkit::Ticks(), 42);
    toolkit::setTickSource(previous);
    EXPECT_GE(toolkit::Ticks(), first);
}
