// Lines of TextLine::LongLine characters or more (machine-written XML holds a text of millions of
// characters on one line): coloured a part at a time and again after edits, such a line has the
// runs, placeholders, symbols and end context of a whole colouring and keeps the widths of the
// words an edit did not touch; the width the field keeps for the horizontal scroll bar is a full
// measure of the longest line after every edit, in a fixed-pitch and in a proportional font; and
// a paint shapes only the words it shows.
#include "EditorTestSupport.h"
#include "FieldTestSupport.h"
#include "HighlightTestSupport.h"
#include "editor/DocumentSymbol.h"
#include "editor/GapBuffer.h"
#include "editor/HighlightDefinition.h"
#include "editor/TextAdvances.h"
#include "toolkit/Graphics.h"
#include "toolkit/Picture.h"

#include <QFontDatabase>
#include <QTest>
#include <gtest/gtest.h>

using edtest::TestField;
using fieldtest::FieldTest;

namespace {

// A comment step's text of short words, with tags, strings, entities, a symbol and a closed
// comment between them (the places where a colouring may start again fall in every kind of
// run), of at least `length` characters, the last 5,000 without a comment. With `distinct`, every
// word differs ("w0 w1 ..."): no width is measured twice.
QString longLineOf(qsizetype length, bool distinct = false)
{
    static const QStringList words = {QStringLiteral("lorem"), QStringLiteral("ipsum"), QStringLiteral("dolor"),
                                      QStringLiteral("sit"), QStringLiteral("amet"), QStringLiteral("consectetur"),
                                      QStringLiteral("adipiscing"), QStringLiteral("elit"), QStringLiteral("sed"),
                                      QStringLiteral("do"), QStringLiteral("eiusmod"), QStringLiteral("tempor")};
    QString text = QStringLiteral("<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>");
    qsizetype n = 0;
    while (text.size() < length) {
        text += distinct ? QStringLiteral("w%1").arg(n) : words[n % words.size()];
        ++n;
        if (n % 400 == 0 && text.size() < length - 5000)
            text += QStringLiteral(" <!-- a note --> &amp; <Field name=\"f%1\"> \"quoted words\" ").arg(n);
        else if (n % 150 == 0)
            text += QStringLiteral("</Text></Step><Step enable=\"False\" name=\"x y\"><Text>");
        else
            text += QLatin1Char(n % 37 == 0 ? '\t' : ' ');
    }
    return text + QStringLiteral("</Text></Step>");
}

// What a colouring leaves on a line, to compare.
struct Colours {
    std::vector<TextWord> words;
    QList<QPair<TextPos, TextPos>> placeholders;
    HighlightContextPtr context;
    QStringList symbols;
};

Colours coloursOf(const TextLine &line)
{
    Colours c;
    c.words = line.storedWords();
    for (const TextPlaceholderPtr &p : line.Placeholders())
        c.placeholders.append({p->Offset(), p->Length()});
    c.context = line.Context;
    if (line.LineSymbols()) {
        for (const QVariant &name : line.LineSymbols()->keys())
            c.symbols.append(name.toString() + QLatin1Char('@') +
                             QString::number(line.LineSymbols()->value(name).value<DocumentSymbolPtr>()->Offset));
        c.symbols.sort();
    }
    return c;
}

::testing::AssertionResult sameColours(const Colours &got, const Colours &whole)
{
    const size_t n = std::min(got.words.size(), whole.words.size());
    for (size_t i = 0; i < n; ++i) {
        const TextWord &a = got.words[i];
        const TextWord &b = whole.words[i];
        if (a.Offset() != b.Offset() || a.Length() != b.Length() || a.Type != b.Type || a.styleNumber() != b.styleNumber())
            return ::testing::AssertionFailure()
                   << "word " << i << ": " << a.Offset() << "+" << a.Length() << " type " << int(a.Type) << " style "
                   << a.styleNumber() << ", a whole colouring has " << b.Offset() << "+" << b.Length() << " type "
                   << int(b.Type) << " style " << b.styleNumber();
    }
    if (got.words.size() != whole.words.size())
        return ::testing::AssertionFailure() << got.words.size() << " words, a whole colouring " << whole.words.size();
    if (got.placeholders != whole.placeholders)
        return ::testing::AssertionFailure() << "other placeholders";
    if (got.context != whole.context)
        return ::testing::AssertionFailure() << "another end context";
    if (got.symbols != whole.symbols)
        return ::testing::AssertionFailure() << "symbols " << got.symbols.join(u' ').toStdString() << ", a whole colouring "
                                             << whole.symbols.join(u' ').toStdString();
    return ::testing::AssertionSuccess();
}

// Colours line 1 of the field a part at a time; the number of parts.
int colourInParts(TestField &field, HighlightDefinition &definition, qint64 budgetNs)
{
    const TextLinePtr line = field.lines.getLine(1);
    const HighlightContextPtr start = field.lines.getLine(0)->Context;
    HighlightContextPtr end;
    int parts = 1;
    while (line->HighlightPart(&definition, field.buffer, start, 0, budgetNs, end) == TextLine::Colouring::More)
        ++parts;
    EXPECT_EQ(end, line->Context);
    return parts;
}

// The colours of line 1 of the text, coloured whole.
Colours wholeColouring(const QString &text, HighlightDefinition &definition)
{
    auto field = TestField::make(text);
    const TextLinePtr line = field->lines.getLine(1);
    line->Highlight(&definition, field->buffer, field->lines.getLine(0)->Context, 0);
    return coloursOf(*line);
}

// Typed one character at a time at a column of line 1, or deleted there one at a time; or, at
// once, pasted there (in place of `deleted` characters) or deleted as a selection.
struct Edit {
    qsizetype at;
    QString typed;
    int deleted = 0;
    bool atOnce = false;
};

void applyEdit(TestField &field, const Edit &e)
{
    const TextPos start = field.lines.getLine(1)->Offset() + e.at;
    if (e.atOnce) {
        if (e.typed.isEmpty())
            field.remove(start, e.deleted);
        else
            field.replace(start, e.deleted, e.typed);
        return;
    }
    for (qsizetype k = 0; k < e.typed.size(); ++k)
        field.replace(start + k, 0, e.typed.mid(k, 1));
    for (int k = 0; k < e.deleted; ++k)
        field.remove(start, 1);
}

constexpr qint64 kSmallPart = 20'000; // 20 us: a line of 70,000 characters takes many parts
constexpr float kKept = 3.5f;         // a width no measure gives

} // namespace

TEST(LongLine, ColouredInPartsAndAgainAfterEditsItHasTheColoursOfAWholeColouring)
{
    const HighlightDefinitionPtr definition = hltest::loadXmlDefinition();
    const QString line = longLineOf(70'000);
    ASSERT_GE(line.size(), TextLine::LongLine);
    const QString text = QStringLiteral("<a>\n") + line + QStringLiteral("\n</a>");
    const qsizetype space = line.indexOf(u' ', 35'000);
    const qsizetype inWord = space - 2;
    const qsizetype nearEnd = line.size() - 100;
    struct Case {
        const char *name;
        QList<Edit> edits;
    };
    const QList<Case> cases = {
        {"a letter in a word", {{inWord, QStringLiteral("x")}}},
        {"a letter after a word", {{space, QStringLiteral("x")}}},
        {"a letter before a word", {{space + 1, QStringLiteral("x")}}},
        {"a space in a word", {{inWord, QStringLiteral(" ")}}},
        {"a tab beside a space", {{space, QStringLiteral("\t")}}},
        {"a letter deleted", {{inWord, {}, 1}}},
        {"a space deleted: two words join", {{space, {}, 1}}},
        {"a word typed and deleted again", {{inWord, QStringLiteral("abc ")}, {inWord, {}, 4}}},
        {"a tag opened, closed by a later one", {{inWord, QStringLiteral("<")}}},
        {"a string and an entity typed", {{inWord, QStringLiteral("\"q\" &lt;")}}},
        {"a symbol typed", {{space, QStringLiteral("<Field name=\"new\">")}}},
        {"a comment opened to the line's end", {{nearEnd, QStringLiteral("<!--")}}},
        {"a comment opened and closed again", {{nearEnd, QStringLiteral("<!--")}, {nearEnd, {}, 4}}},
        {"near the line's start", {{3, QStringLiteral("x")}, {1, {}, 1}}},
        {"near the line's end", {{line.size() - 3, QStringLiteral("y ")}}},
        {"edits far apart", {{1000, QStringLiteral("a")}, {60'000, QStringLiteral(" ")}, {30'000, {}, 1}}},
        {"words pasted into a word", {{inWord, QStringLiteral("pasted <b>words</b> here "), 0, true}}},
        {"a selection replaced by a paste", {{space - 20, QStringLiteral("in its place"), 300, true}}},
        {"a selection deleted", {{space - 5, {}, 2000, true}}},
        {"a comment pasted to the line's end", {{nearEnd, QStringLiteral("<!-- open"), 0, true}}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto field = TestField::make(text);
        const TextLinePtr long1 = field->lines.getLine(1);
        ASSERT_GT(colourInParts(*field, *definition, kSmallPart), 5) << "coloured in parts";
        // Widths as a paint would leave them: those of the words no edit touches stay.
        TextLineWidths::set(*long1, std::vector<float>(long1->wordCount(), kKept));
        for (const Edit &e : k.edits)
            applyEdit(*field, e);
        ASSERT_EQ(field->lines.getLine(1), long1) << "the same line, kept through typing";
        colourInParts(*field, *definition, kSmallPart);
        EXPECT_TRUE(sameColours(coloursOf(*long1), wholeColouring(field->text(), *definition)));
        size_t kept = 0;
        for (size_t i = 0; i < long1->wordCount(); ++i)
            kept += long1->wordWidth(i) == kKept ? 1 : 0;
        EXPECT_GT(kept, long1->wordCount() * 9 / 10) << "the widths of the words the edit did not touch";
    }
}

TEST(LongLine, EditedWhileItIsColouredInPartsItHasTheColoursOfAWholeColouring)
{
    // Before its first colouring is done, and while it is coloured again: edits behind the
    // colouring, ahead of it and near where it began; a line with a character outside the Basic
    // Multilingual Plane, coloured whole.
    const HighlightDefinitionPtr definition = hltest::loadXmlDefinition();
    const QString line = longLineOf(70'000);
    struct Case {
        const char *name;
        QString line;
        bool colouredBefore;
    };
    const QList<Case> cases = {
        {"its first colouring", line, false},
        {"coloured again", line, true},
        {"with a character outside the BMP", line.left(20'000) + QString::fromUtf8("\xF0\x9F\x98\x80") + line.mid(20'000), true},
    };
    const QList<Edit> edits = {{30'000, QStringLiteral("x")}, {100, QStringLiteral(" ")},      {60'000, {}, 1},
                               {30'010, QStringLiteral("<")}, {45'000, QStringLiteral("ab")}, {200, {}, 2}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto field = TestField::make(QStringLiteral("<a>\n") + k.line + QStringLiteral("\n</a>"));
        const TextLinePtr long1 = field->lines.getLine(1);
        const HighlightContextPtr start = field->lines.getLine(0)->Context;
        if (k.colouredBefore)
            colourInParts(*field, *definition, kSmallPart);
        HighlightContextPtr end;
        for (const Edit &e : edits) {
            applyEdit(*field, e);
            for (int part = 0; part < 3; ++part)
                long1->HighlightPart(definition.get(), field->buffer, start, 0, kSmallPart, end);
        }
        colourInParts(*field, *definition, kSmallPart);
        EXPECT_TRUE(sameColours(coloursOf(*long1), wholeColouring(field->text(), *definition)));
    }
}

TEST(LongLine, RandomEditsKeepItsWordsOverItsTextAndItsColoursThoseOfAWholeColouring)
{
    // Edits of every kind at random places, some while the line is coloured in parts: after each,
    // the words the line keeps cover its text from end to end; coloured to the end, it has the
    // colours of a whole colouring.
    const HighlightDefinitionPtr definition = hltest::loadXmlDefinition();
    auto field = TestField::make(QStringLiteral("<a>\n") + longLineOf(120'000) + QStringLiteral("\n</a>"));
    const TextLinePtr long1 = field->lines.getLine(1);
    const HighlightContextPtr start = field->lines.getLine(0)->Context;
    colourInParts(*field, *definition, kSmallPart);
    const QStringList pieces = {QStringLiteral("x"), QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral("<"),
                                QStringLiteral(">"), QStringLiteral("\""), QStringLiteral("ab cd"), QStringLiteral("<!--"),
                                QStringLiteral("-->"), QStringLiteral("&amp;"), QStringLiteral("<Field a=\"b\">")};
    quint32 seed = 20261228;
    const auto next = [&](quint32 bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    HighlightContextPtr end;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        const qsizetype length = long1->Length() - 1; // its text, before its line break
        Edit e{qsizetype(next(quint32(length))), pieces[qsizetype(next(quint32(pieces.size())))]};
        switch (next(4)) {
        case 0: break;                                    // typed
        case 1: e.deleted = int(next(40)) + 1; e.typed.clear(); break; // deleted one at a time
        case 2: e.atOnce = true; break;                  // pasted
        default: e.atOnce = true; e.deleted = int(next(1500)); break; // pasted over a selection
        }
        e.deleted = int(std::min<qsizetype>(e.deleted, length - e.at));
        applyEdit(*field, e);
        ASSERT_EQ(field->lines.getLine(1), long1) << "the same line: it stays long";
        TextPos at = 0;
        for (const TextWord &w : long1->storedWords()) {
            ASSERT_EQ(w.Offset(), at);
            at = w.EndOffset();
        }
        ASSERT_EQ(at, long1->Length()) << "words over the whole line";
        for (qint64 part = next(4); part > 0; --part)
            long1->HighlightPart(definition.get(), field->buffer, start, 0, kSmallPart, end);
    }
    colourInParts(*field, *definition, kSmallPart);
    EXPECT_TRUE(sameColours(coloursOf(*long1), wholeColouring(field->text(), *definition)));
}

namespace {

// The width of the line as a paint of every word of it measures it: each word by the text
// engine, in its style.
double fullMeasure(const TextLine &line, const GapBuffer &buffer, const QString &font, qint64 size)
{
    toolkit::Picture picture(2, 2, 32);
    toolkit::Graphics &g = picture.graphics();
    g.setTextFont(font);
    g.setTextSize(double(size));
    double width = 0;
    for (const TextWord &w : line.storedWords()) {
        QString shown;
        switch (w.Type) {
        case TextSegment::Space: shown = QStringLiteral(" "); break;
        case TextSegment::Tab: shown = line.tabText(); break;
        case TextSegment::LineBreak: break;
        default: shown = buffer.getText(line.Offset() + w.Offset(), w.Length()); break;
        }
        g.setBold(w.style().bold);
        g.setItalic(w.style().italic);
        width += g.StringWidth(shown);
    }
    return width;
}

// A proportional font that is installed (the desktop's).
QString proportionalFont()
{
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

} // namespace

TEST_F(FieldTest, TheLongestLinesWidthIsAFullMeasureOfItAfterEveryEdit)
{
    // Typed, deleted, pasted into the line and across lines, and undone: the width the
    // horizontal scroll bar goes by is the longest line's, as a measure of each of its words
    // gives it, in the tests' fixed-pitch font and in a proportional one (whose estimates are
    // measured again between events).
    for (const QString &font : {fieldtest::FontName, proportionalFont()}) {
        SCOPED_TRACE(font.toStdString());
        field->setTextFont(font);
        field->setSyntaxDefinition(hltest::loadXmlDefinition());
        field->setText(QStringLiteral("<a>\r") + longLineOf(140'000) + QStringLiteral("\r</a>"));
        ASSERT_TRUE(highlightingDone());
        // Columns of the longest line, wherever the edits before put it.
        const auto at = [&](qsizetype column) { return field->LineOffset(field->lines().LongestLineIdx()) + column; };
        const auto key = [&](qsizetype column, Qt::Key k, const QString &text) {
            field->changeSelection(at(column), 0, false);
            QTest::keyClick(field.get(), k, Qt::NoModifier);
            Q_UNUSED(text);
        };
        struct Case {
            const char *name;
            std::function<void()> edit;
        };
        const QList<Case> cases = {
            {"a letter typed", [&] { key(70'000, Qt::Key_X, {}); }},
            {"a space typed", [&] { key(70'003, Qt::Key_Space, {}); }},
            {"Backspace", [&] { key(70'003, Qt::Key_Backspace, {}); }},
            {"Delete", [&] { key(50'000, Qt::Key_Delete, {}); }},
            {"a text pasted into the line", [&] { field->private_replace(at(90'000), 0, QStringLiteral("pasted words here"), false, 0, false, false); }},
            {"a text pasted across lines", [&] { field->private_replace(at(-3), 23, QStringLiteral("joined wide"), false, 0, false, false); }},
            {"a line break pasted into the line", [&] { field->private_replace(at(100'000), 0, QStringLiteral("end\rstart"), false, 0, false, false); }},
            {"undone", [&] { field->Undo(); }},
            {"undone again", [&] { field->Undo(); }},
            {"a selection across lines deleted", [&] { field->private_remove(at(60'000), field->LineOffset(field->LineCount() - 1) + 2 - at(60'000), false); }},
            {"undone", [&] { field->Undo(); }},
        };
        for (const Case &k : cases) {
            SCOPED_TRACE(k.name);
            k.edit();
            ASSERT_TRUE(highlightingDone());
            ASSERT_TRUE(qbtest::spinUntil([&] { return !field->lines().getLongestLine()->hasEstimatedWidths(); }));
            const TextLinePtr longest = field->lines().getLongestLine();
            EXPECT_NEAR(field->lastLongestLinePixels,
                        fullMeasure(*longest, field->TextStorage(), font, fieldtest::FontSize), 0.05);
        }
    }
}

TEST_F(FieldTest, APaintOfALongLineShapesOnlyTheWordsItShows)
{
    // A line of 30,000 different words in a proportional font: measured for the scroll bar, it
    // is not shaped; painted at its start, far to its right, and after a key typed far into it,
    // a paint shapes the words on the screen, not the line's.
    field->setTextFont(proportionalFont());
    field->setSyntaxDefinition(hltest::loadXmlDefinition());
    const QString text = QStringLiteral("<a>\r<Text>") + longLineOf(200'000, true) + QStringLiteral("</Text>\r</a>");
    qint64 shaped = TextAdvances::shapedCount();
    field->setText(text);
    EXPECT_EQ(TextAdvances::shapedCount() - shaped, 0) << "measured for the scroll bar";
    EXPECT_GT(field->lastLongestLinePixels, 100'000);
    ASSERT_TRUE(highlightingDone());
    const size_t words = field->lines().getLine(1)->wordCount();
    ASSERT_GT(words, 30'000u);
    // On the screen: 3 rows of 400 points, words of 20 points and more with a blank after each.
    constexpr qint64 kShown = 150;
    const auto paint = [&](const char *where) {
        shaped = TextAdvances::shapedCount();
        field->grab();
        EXPECT_LE(TextAdvances::shapedCount() - shaped, kShown) << where;
    };
    paint("at its start");
    field->setScrollPositionX(qint64(field->lastLongestLinePixels) - 1000);
    ASSERT_GT(field->ScrollPositionX(), 100'000);
    paint("far to its right");
    field->changeSelection(field->LineOffset(1) + 120'000, 0, false);
    QTest::keyClick(field.get(), Qt::Key_X);
    paint("after a key typed far into it");
    ASSERT_TRUE(highlightingDone());
    paint("coloured again");
}
