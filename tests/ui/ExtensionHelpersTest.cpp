// The small extension helpers: dictionary key comparison, brightness, gradients, the rounded
// window, number formatting and SQL literals.
#include "ui/ExtendString.h"
#include "ui/ExtendWindow.h"
#include "ui/ExtendsDictionary.h"
#include "ui/extendCanvas.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <limits>

namespace {

using toolkit::Dictionary;

TEST(ExtendsDictionary, ComparesKeysAndWhatTheyHold)
{
    const Dictionary invoices{{"name", "Invoices"}, {"file", "Sales"}};
    // Differs from invoices in the case of a key and in insertion order, neither of which may
    // matter. Equality has to come from looking keys up, not from walking both dictionaries side
    // by side.
    const Dictionary invoicesRebuilt{{"FILE", "Sales"}, {"name", "Invoices"}}; // another object, another order
    const Dictionary invoicesMoved{{"name", "Invoices"}, {"file", "Archive"}};
    const Dictionary ab{{"a", 1}, {"b", 2}};
    // Holds texts where ab holds integers. The pair must compare equal, so values are matched by
    // their text form: 1 equals "1".
    const Dictionary abAsTexts{{"a", "1"}, {"B", "2"}};
    const Dictionary abOtherValue{{"a", 1}, {"b", 3}};
    const Dictionary nested{{"a", 1}, {"b", QVariant::fromValue(invoices)}};
    const Dictionary nestedRebuilt{{"b", QVariant::fromValue(invoicesRebuilt)}, {"a", 1}};
    // The nested dictionary can sit in the variant by value or behind a shared pointer. Both forms
    // must be unwrapped before comparing, or equal contents would count as different.
    const Dictionary nestedByReference{{"a", 1}, {"b", QVariant::fromValue(std::make_shared<Dictionary>(invoicesRebuilt))}};
    const Dictionary nestedMoved{{"a", 1}, {"b", QVariant::fromValue(invoicesMoved)}};
    const Dictionary nestedAsText{{"a", 1}, {"b", "Invoices"}};
    // Has as many keys as ab but not the same ones, so a comparison of sizes alone would not tell
    // them apart. The three-key dictionary below covers unequal sizes in both directions.
    const Dictionary ac{{"a", 1}, {"c", 2}};
    const Dictionary abc{{"a", 1}, {"b", 2}, {"c", 3}};
    const Dictionary empty;
    struct Case {
        const char *name;
        // Pointers rather than references, so a case can pass nil. A nil on either side gives
        // false, even when both are nil, while two empty dictionaries are equal.
        const Dictionary *first, *second;
        bool expected;
    };
    const Case cases[] = {
        {"nil first", nullptr, &ab, false},
        {"nil second", &ab, nullptr, false},
        {"both nil", nullptr, nullptr, false},
        {"two empty", &empty, &empty, true},
        {"the same values as texts, keys in another case", &ab, &abAsTexts, true},
        {"one value differs", &ab, &abOtherValue, false},
        {"nested dictionaries built anew alike, in another order", &nested, &nestedRebuilt, true},
        {"a nested dictionary held by reference", &nested, &nestedByReference, true},
        {"a nested value differs", &nested, &nestedMoved, false},
        {"a dictionary against a text", &nested, &nestedAsText, false},
        {"a,b against a,c", &ab, &ac, false},
        {"two keys against three", &ab, &abc, false},
        {"three keys against two", &abc, &ab, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExtendsDictionary::Compare(c.first, c.second), c.expected);
        // Swapping the sides catches a comparison that walks just one dictionary's keys and misses
        // extra ones in the other. Cases with a nil are skipped here because the table lists them
        // in both orders.
        if (c.first && c.second) {
            EXPECT_EQ(ExtendsDictionary::Compare(c.second, c.first), c.expected) << "either way round";
        }
    }
    // The overload for shared pointers must give the same answers, including false for an empty
    // pointer.
    EXPECT_TRUE(ExtendsDictionary::Compare(std::make_shared<Dictionary>(nested), std::make_shared<Dictionary>(nestedRebuilt)));
    EXPECT_FALSE(ExtendsDictionary::Compare(std::make_shared<Dictionary>(ab), toolkit::DictionaryPtr()));
}

TEST(extendCanvas, BrightnessOfKnownColours)
{
    struct Case {
        const char *name;
        QColor colour;
        int expected;
    };
    // The three primaries add up to 125 + 211 + 66 = 402, so brightness is not a plain weighted
    // sum, which would make white 402. Their squares do add up: the root of 64502 is about 254,
    // close to white's 255 apart from truncation. Grey 7 giving 6 and grey 252 giving 251 show
    // that the result is cut to a whole number, not rounded.
    const Case cases[] = {
        {"white", QColor(255, 255, 255), 255}, {"black", QColor(0, 0, 0), 0},
        {"red", QColor(255, 0, 0), 125},       {"green", QColor(0, 255, 0), 211},
        {"blue", QColor(0, 0, 255), 66},       {"grey 128", QColor(128, 128, 128), 128},
        {"grey 7", QColor(7, 7, 7), 6},        {"grey 130", QColor(130, 130, 130), 130},
        {"grey 252", QColor(252, 252, 252), 251},
        {"a colour given as HSV", QColor::fromHsvF(0, 0, 1.0), 255},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(extendCanvas::Brightness(c.colour), c.expected);
    }
}

// Reduces a picture to one colour per row, after checking that each row is uniform. It needs a
// width of at least 1, because pixel 0 of a row is read unconditionally. It uses EXPECT because
// ASSERT does not compile in a function that returns a value.
QList<QRgb> rowColours(const QImage &picture)
{
    QList<QRgb> rows;
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb first = picture.pixel(0, y);
        for (int x = 1; x < picture.width(); ++x)
            EXPECT_EQ(picture.pixel(x, y), first) << "row " << y << " is not one colour";
        rows.append(first);
    }
    return rows;
}

TEST(extendCanvas, GradientRowsAreTruncatedMixesOfTopAndBottom)
{
    struct Case {
        const char *name;
        int width, height;
        QColor top, bottom;
        QList<QRgb> rows;
    };
    // Row y mixes at t = y / height and truncates each share before adding. Blue over 4 rows gives
    // 255 x 1/4 = 63.75, cut to 63, then 127 and 191; t never reaches 1, so the bottom colour
    // itself does not appear. Two equal colours can still lose a unit: 101 at t = 1/2 is 50 + 50 =
    // 100, while 200 splits evenly into 150 + 50.
    const Case cases[] = {
        {"black to blue over 4 rows stops one step short", 3, 4, QColor(0, 0, 0), QColor(0, 0, 255),
         {qRgb(0, 0, 0), qRgb(0, 0, 63), qRgb(0, 0, 127), qRgb(0, 0, 191)}},
        {"101 over 2 rows loses one unit", 2, 2, QColor(101, 101, 101), QColor(101, 101, 101),
         {qRgb(101, 101, 101), qRgb(100, 100, 100)}},
        {"200 over 4 rows stays", 5, 4, QColor(200, 200, 200), QColor(200, 200, 200),
         {qRgb(200, 200, 200), qRgb(200, 200, 200), qRgb(200, 200, 200), qRgb(200, 200, 200)}},
        {"height 1 is the top colour", 7, 1, QColor(0xC5, 0xC6, 0xCB), QColor(0, 0, 0), {qRgb(0xC5, 0xC6, 0xCB)}},
        {"one pixel wide", 1, 2, QColor(10, 20, 30), QColor(30, 40, 50), {qRgb(10, 20, 30), qRgb(20, 30, 40)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = extendCanvas::CreateGradient(c.width, c.height, c.top, c.bottom);
        // Stops here on a wrong size, since the row comparison below would then report misleading
        // differences or read outside the picture.
        ASSERT_EQ(picture.size(), QSize(c.width, c.height));
        EXPECT_EQ(picture.depth(), 32);
        EXPECT_EQ(rowColours(picture), c.rows);
    }
}

TEST(extendCanvas, AGradientWithoutAreaIsANullPicture)
{
    EXPECT_TRUE(extendCanvas::CreateGradient(0, 10, Qt::black, Qt::white).isNull());
    EXPECT_TRUE(extendCanvas::CreateGradient(10, 0, Qt::black, Qt::white).isNull());
    // A negative side counts as no area, just like 0, so callers can pass a computed size without
    // checking it first.
    EXPECT_TRUE(extendCanvas::CreateGradient(-5, 10, Qt::black, Qt::white).isNull());
}

TEST(ExtendWindow, RoundedWindowAnswersZeroAndLeavesTheWindowAlone)
{
    // Qt allows a QWidget only once a QApplication exists, so the test program has to create one
    // before this runs.
    QWidget window;
    window.resize(300, 200);
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_EQ(ExtendWindow::roundedWindow(&window), 0);
    EXPECT_EQ(window.windowFlags(), flags);
    EXPECT_EQ(window.size(), QSize(300, 200));
    // A null window is accepted and gives the same 0, so the return value does not tell whether
    // there was a window.
    EXPECT_EQ(ExtendWindow::roundedWindow(nullptr), 0);
}

TEST(ExtendString, FormatNumberShowsTheLocalesSeparators)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates); // grouping ",", decimal "."
    const QLocale german(QLocale::German, QLocale::Germany);        // grouping ".", decimal ","
    struct Case {
        const char *name;
        double value;
        QString pattern;
        // A reference, so the two locales above have to outlive the table of cases. A temporary
        // QLocale in a row would be gone before the loop reads it.
        const QLocale &locale;
        QString expected;
    };
    // Patterns are written with "," and "." for every locale; only the output takes the locale's
    // own separators. A # shows a digit only if there is one, so 0.5 becomes ".5", while 0 pads,
    // so 3.1 becomes "003.10". Rounding comes before the sign and the decimal separator are
    // decided: 12.96 turns into 13.0 and prints "13", and -0.01 prints "0". Semicolons separate
    // the positive, negative and zero sections, and % multiplies by 100.
    const Case cases[] = {
        {"comma grouping, point decimal", 1234.5, "#,###.#", english, "1,234.5"},
        {"point grouping, comma decimal", 1234.5, "#,###.#", german, "1.234,5"},
        {"every group gets the separator", 1234567.5, "#,###.#", english, "1,234,567.5"},
        {"a whole number drops the decimal separator", 5, "#,###.#", english, "5"},
        {"a whole number drops it in German too", 1234, "#,###.#", german, "1.234"},
        {"rounded to the places the pattern shows", 12.96, "#,###.#", english, "13"},
        {"rounding keeps a place", 12.34, "#,###.#", english, "12.3"},
        {"zero is written as 0", 0, "#,###.#", english, "0"},
        {"negative", -1234.5, "#,###.#", english, "-1,234.5"},
        {"a negative that rounds to zero has no sign", -0.01, "#,###.#", english, "0"},
        {"fraction only", 0.5, "#,###.#", english, ".5"},
        {"required digits", 3.1, "000.00", english, "003.10"},
        {"no grouping without a comma", 1234567, "#", english, "1234567"},
        {"text around the number", 42, "x: #,##0 px", english, "x: 42 px"},
        {"percent", 0.256, "#.#%", english, "25.6%"},
        {"negative section", -3, "#;(#)", english, "(3)"},
        {"zero section", 0, "#;(#);none", english, "none"},
        {"escaped placeholder", 7, "\\#0", english, "#7"},
        {"large value", 1e15, "#,###", english, "1,000,000,000,000,000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExtendString::FormatNumber(c.value, c.pattern, c.locale), c.expected);
    }
}

TEST(ExtendString, FormatNumberOfNonFiniteValuesIsTheLocalesText)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The pattern plays no part for values that are not finite; the locale's own text is returned
    // whole, with the minus sign for negative infinity.
    EXPECT_EQ(ExtendString::FormatNumber(nan, "#,###.#", english), english.toString(nan));
    EXPECT_EQ(ExtendString::FormatNumber(-inf, "#,###.#", english), english.toString(-inf));
}

TEST(ExtendString, FormatNumberUsesTheUsersLocale)
{
    // A default-constructed QLocale copies the current default, so this holds the setting to
    // restore. The text is made between the two setDefault calls, and the default is back in place
    // before the check.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString text = ExtendString::FormatNumber(1234.5, "#,###.#");
    QLocale::setDefault(previous);
    EXPECT_EQ(text, QStringLiteral("1.234,5"));
}

TEST(ExtendString, SingleQuoteMakesAnSqlLiteral)
{
    struct Case {
        const char *name;
        QString text, expected;
    };
    // Wraps the text in single quotes and doubles those inside, as SQL expects. Two quotes become
    // four plus the outer two, six in all. Typographic quotes are ordinary characters and stay
    // single.
    const Case cases[] = {
        {"empty", "", "''"},
        {"inner quote doubled", "a'b", "'a''b'"},
        {"only quotes", "''", "''''''"},
        {"injection stays inside the literal", "x'; drop table clips; --", "'x''; drop table clips; --'"},
        {"non-ASCII", "Caf\u00e9 \u201Cquoted\u201D", "'Caf\u00e9 \u201Cquoted\u201D'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExtendString::SingleQuote(c.text), c.expected);
    }
    // Counts the characters: three in the text, one for the doubled quote and two around it.
    EXPECT_EQ(ExtendString::SingleQuote("a'b").size(), 6);
}

} // namespace
