// The gap buffer: reads across the gap, edits at the edges of the text, the bounds and their
// message, setText's layout and the first edits after a big load, astral characters, the grow
// code reached with a tiny growth, and the cells that widen from one byte to two and four.
#include "EditorTestSupport.h"
#include "editor/DecodedText.h"
#include "editor/GapBuffer.h"
#include "editor/MemoryBlockStorageWide.h"
#include "toolkit/RuntimeException.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <typeinfo>

namespace {

const QString grin = QString::fromUcs4(U"\U0001F600"); // one character, two UTF-16 units

QString at(const GapBuffer &b)
{
    return b.getText(0, b.Length());
}

// One random edit of b and of its model: a removal of up to 7 characters, or a replacement of
// up to 2 by 1 to 6 characters of the alphabet (as a QString or as code points).
void randomEdit(QRandomGenerator &rng, GapBuffer &b, std::u32string &model, std::u32string_view alphabet, bool asQString)
{
    const TextPos length = TextPos(model.size());
    const TextPos offset = rng.bounded(int(length) + 1);
    if (rng.bounded(3) == 0 && length > 0) {
        const TextPos n = std::min<TextPos>(rng.bounded(8), length - offset);
        b.remove(offset, n);
        model.erase(size_t(offset), size_t(n));
        return;
    }
    std::u32string piece;
    for (int i = rng.bounded(6); i >= 0; --i)
        piece += alphabet[size_t(rng.bounded(int(alphabet.size())))];
    const TextPos n = std::min<TextPos>(rng.bounded(3), length - offset);
    if (asQString)
        b.replace(offset, n, CodePoints::toQString(piece));
    else
        b.replace(offset, n, std::u32string_view(piece));
    model.replace(size_t(offset), size_t(n), piece);
}

} // namespace

TEST(GapBuffer, EditsAtTheEdgesOfTheText)
{
    struct Case {
        const char *name;
        QString start;
        std::function<void(GapBuffer &)> edit;
        QString expected;
        bool removed; // what remove() answered, where the case removes
    };
    const QList<Case> cases = {
        {"insert at the end appends", "abc", [](GapBuffer &b) { b.insert(3, "d"); }, "abcd", false},
        {"insert at the start", "abc", [](GapBuffer &b) { b.insert(0, "x"); }, "xabc", false},
        {"replace past the end stops at the end", "0123456789", [](GapBuffer &b) { b.replace(0, 100, "ab"); }, "ab", false},
        {"replace in the middle", "0123456789", [](GapBuffer &b) { b.replace(3, 4, "-"); }, "012-789", false},
        {"remove at the end removes nothing", "abc", [](GapBuffer &b) { EXPECT_TRUE(b.remove(3, 1)); }, "abc", true},
        {"remove the first character", "abc", [](GapBuffer &b) { EXPECT_TRUE(b.remove(0, 1)); }, "bc", true},
        {"remove from an empty buffer", "", [](GapBuffer &b) { EXPECT_FALSE(b.remove(0, 1)); }, "", false},
        {"remove with a negative offset", "abc", [](GapBuffer &b) { EXPECT_FALSE(b.remove(-1, 1)); }, "abc", false},
        {"astral characters count one", "a" + grin + "b", [](GapBuffer &b) { b.replace(1, 1, "Z"); }, "aZb", false},
        {"insert after an astral character", grin + grin, [](GapBuffer &b) { b.insert(1, "|"); }, grin + "|" + grin, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GapBuffer b;
        b.setText(c.start);
        c.edit(b);
        EXPECT_EQ(at(b), c.expected);
        EXPECT_EQ(b.Length(), CodePoints::count(c.expected));
        EXPECT_NO_THROW(b.checkInvariants());
    }
}

TEST(GapBuffer, OffsetsOutsideTheTextRaiseBeforeAnythingChanges)
{
    GapBuffer b;
    b.setText("abc");
    try {
        b.insert(4, "x");
        FAIL() << "no exception";
    } catch (const toolkit::OutOfBoundsException &e) {
        EXPECT_EQ(e.message(), "Tried to access the buffer at invalid index.\nLogic length = 3, index = 4");
    }
    EXPECT_THROW(b.replace(-1, 0, "x"), toolkit::OutOfBoundsException);
    EXPECT_THROW((void)b.getText(5, 1), toolkit::OutOfBoundsException);
    EXPECT_EQ(at(b), "abc");

    // Reads of nothing never check the offset.
    GapBuffer empty;
    EXPECT_EQ(empty.Length(), 0);
    EXPECT_EQ(empty.getText(0, 5), "");
    EXPECT_EQ(empty.getText(-3, 5), "");
    EXPECT_EQ(b.getText(99, 0), "");
    EXPECT_EQ(b.getCharAt(3), "");
    EXPECT_EQ(b.getCharAt(1), "b");
}

TEST(GapBuffer, SetTextLeavesAGrowthsGapInTheMiddle)
{
    GapBuffer b;
    b.setText("hello");
    EXPECT_EQ(b.gapStart(), 2);
    EXPECT_EQ(b.gapEnd(), 2 + 256); // the smallest growth
    EXPECT_EQ(b.storageSize(), 5 + 256);
    EXPECT_EQ(at(b), "hello");
    b.insert(5, "!");
    EXPECT_EQ(b.GapLength(), 255); // the load's gap, less the one just used
    EXPECT_EQ(b.storageSize(), 5 + 256);
    EXPECT_EQ(at(b), "hello!");

    b.setText(QString());
    EXPECT_EQ(b.storageSize(), 0);
    // Four UTF-16 units, three cells; the middle falls inside the pair and moves past it.
    b.setText("a" + grin + "b");
    EXPECT_EQ(b.Length(), 3);
    EXPECT_EQ(b.gapStart(), 2);
    EXPECT_EQ(b.getCharAt(1), grin);
    EXPECT_EQ(b.charAt(1), U'\U0001F600');
    EXPECT_EQ(at(b), "a" + grin + "b");
    ASSERT_NO_THROW(b.checkInvariants());
    // Code points in, UTF-16 out: a UTF-32 text is stored by its characters.
    b.setText(std::u32string_view(U"x\U0001F600y"));
    EXPECT_EQ(at(b), "x" + grin + "y");
    EXPECT_EQ(b.gapStart(), 1);
    ASSERT_NO_THROW(b.checkInvariants());
}

TEST(GapBuffer, TheFirstEditsAfterABigLoadDoNotGrowTheStore)
{
    // 200,000 lines' worth of text, astral characters among them, loaded as a QString and as
    // code points; then edits at the start, the middle and the end, each on a fresh load.
    QString line = QStringLiteral("\t\t<Step enable=\"True\" id=\"89\" name=\"# (comment)\">") + grin + QStringLiteral("\n");
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += line;
    const std::u32string points = text.toStdU32String();
    struct Case {
        const char *name;
        TextPos (*offset)(TextPos length);
        TextPos removed;
        std::u32string_view typed;
    };
    const Case cases[] = {
        {"start", [](TextPos) { return TextPos(0); }, 0, U"xy\n"},
        {"middle", [](TextPos n) { return n / 2 + 7; }, 0, U"xy\n"},
        {"end", [](TextPos n) { return n; }, 0, U"xy\n"},
        {"replace in the middle", [](TextPos n) { return n / 3; }, 2, U"xy\n"},
        {"remove at the start", [](TextPos) { return TextPos(0); }, 5, U""},
    };
    for (const bool asPoints : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (asPoints ? " (code points)" : " (QString)"));
            GapBuffer b;
            if (asPoints)
                b.setText(std::u32string_view(points));
            else
                b.setText(text);
            ASSERT_NO_THROW(b.checkInvariants());
            const TextPos length = b.Length();
            ASSERT_EQ(length, TextPos(points.size()));
            const TextPos store = b.storageSize();
            EXPECT_GE(b.GapLength(), length / 6);
            std::u32string model = points;
            const TextPos at = c.offset(length);
            b.replace(at, c.removed, CodePoints::toQString(c.typed));
            model.replace(size_t(at), size_t(c.removed), c.typed);
            EXPECT_EQ(b.storageSize(), store) << "the store was reallocated";
            ASSERT_NO_THROW(b.checkInvariants());
            ASSERT_EQ(b.getCodePoints(0, b.Length()), model);
            // A run of typing at the same place stays in the same store too.
            const TextPos typingAt = at + TextPos(c.typed.size());
            for (int i = 0; i < 1000; ++i) {
                b.insert(typingAt + i, "z");
                model.insert(size_t(typingAt + i), 1, U'z');
            }
            EXPECT_EQ(b.storageSize(), store);
            ASSERT_EQ(b.getCodePoints(0, b.Length()), model);
        }
    }
}

// A text decoded ahead of time, a piece at a time, is the text setText(QString) gives: astral
// characters at the pieces' seams (every 256 Ki UTF-16 units) included.
TEST(GapBuffer, AStoreDecodedAheadInPiecesHoldsTheText)
{
    const QString plain(256 * 1024 - 1, u'a');
    const QString texts[] = {QString(), QStringLiteral("short"), plain + grin + plain + grin + QStringLiteral("end"),
                             QString(600 * 1024, u'x')};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.size());
        DecodedText decoded(text);
        int pieces = 1;
        while (!decoded.decodeFor(1))
            ++pieces;
        GapBuffer ahead;
        ahead.setText(decoded.takeStore());
        GapBuffer direct;
        direct.setText(text);
        EXPECT_EQ(ahead.Length(), direct.Length());
        EXPECT_EQ(at(ahead), text);
        ahead.checkInvariants();
        ahead.insert(ahead.Length(), QStringLiteral("!"));
        EXPECT_EQ(at(ahead), text + u'!');
    }
}

TEST(GapBuffer, ReadsAcrossTheGapEqualReadsAfterItMoved)
{
    GapBuffer b;
    b.setMinimumGrowthForTesting(3);
    b.setText("0123456789abcdef");
    b.insert(8, "XY"); // the gap now follows "XY"
    const TextPos g = b.gapStart();
    ASSERT_GT(b.GapLength(), 0);
    const QString straddling = b.getText(g - 2, 4);
    EXPECT_EQ(straddling, "XY89");
    b.insert(0, "");     // moves the gap to the start
    b.insert(b.Length(), ""); // and to the end
    EXPECT_EQ(b.getText(g - 2, 4), straddling);
    EXPECT_EQ(b.getCodePoints(g - 2, 4), U"XY89");
    EXPECT_EQ(b.getText(b.Length() - 2, 10), "ef"); // a read past the end stops there
}

TEST(GapBuffer, TheGapMovesTowardAPlaceInSlicesAndKeepsTheText)
{
    struct Case {
        const char *name;
        TextPos target;
        TextPos slice;
        int slices; // calls until it answers true
        TextPos gapStart;
    };
    // A 16-character text with its 256-cell gap after "01234567".
    const Case cases[] = {
        {"to the start in slices of 3", 0, 3, 3, 0},
        {"to the end in slices of 5", 16, 5, 2, 16},
        {"past the end: to the end", 40, 100, 1, 16},
        {"below the start: to the start", -4, 100, 1, 0},
        {"where it is", 8, 1, 1, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GapBuffer b;
        b.setText("0123456789abcdef");
        ASSERT_EQ(b.gapStart(), 8);
        int calls = 1;
        while (!b.moveGapToward(c.target, c.slice) && calls < 100) {
            ++calls;
            EXPECT_EQ(at(b), "0123456789abcdef") << "between slices";
        }
        EXPECT_EQ(calls, c.slices);
        EXPECT_EQ(b.gapStart(), c.gapStart);
        EXPECT_EQ(b.GapLength(), 256);
        EXPECT_EQ(at(b), "0123456789abcdef");
        ASSERT_NO_THROW(b.checkInvariants());
    }
}

TEST(GapBuffer, ManyEditsWithATinyGrowthMatchAPlainString)
{
    // The grow and move code is reached at every few edits; a plain u32string is the model.
    GapBuffer b;
    b.setMinimumGrowthForTesting(1);
    std::u32string model;
    QRandomGenerator rng(1729);
    for (int step = 0; step < 3000; ++step) {
        randomEdit(rng, b, model, U"ab\r\n\U0001F600\U00010348", true);
        ASSERT_NO_THROW(b.checkInvariants());
        ASSERT_EQ(b.getCodePoints(0, b.Length()), model) << "step " << step;
    }
    // A large removal leaves a gap far larger than the text; the next edit cuts it back.
    b.setText(QString(200000, QLatin1Char('x')));
    b.remove(0, 199990);
    b.insert(0, "y");
    EXPECT_LT(b.storageSize(), 1000);
    EXPECT_EQ(at(b), "y" + QString(10, QLatin1Char('x')));
}

TEST(MemoryBlockStorageWide, CopiesOnlyWithinBothStoresAndOnlyFromItsOwnKind)
{
    MemoryBlockStorageWide source(4);
    source.setStringValue(0, 4, "wxyz");
    MemoryBlockStorageWide dest(3);
    dest.setStringValue(0, 3, "abc");
    dest.Copy(source, 2, 1, 10); // reads at most 2, writes at most 2
    EXPECT_EQ(dest.StringValue(0, 3), "ayz");
    EXPECT_EQ(dest.StringValue(2, 99), "z");
    EXPECT_EQ(dest.StringValue(3, 1), "");
    dest.setSize(5);
    EXPECT_EQ(dest.StringValue(0, 3), "ayz"); // kept across a resize

    struct OtherStore : IBufferStorage {
        void Copy(const IBufferStorage &, TextPos, TextPos, TextPos) override {}
        TextPos Size() const override { return 1; }
        void setSize(TextPos) override {}
        void resizeForNewText(TextPos, int) override {}
        QString StringValue(TextPos, TextPos) const override { return {}; }
        void setStringValue(TextPos, TextPos, const QString &) override {}
        int cellWidth() const override { return 1; }
        std::byte *data() override { return &cell; }
        const std::byte *data() const override { return &cell; }
        std::byte cell = std::byte('q');
    } other;
    EXPECT_THROW(dest.Copy(other, 0, 0, 1), std::bad_cast);
}

// A read appended to a string is the characters asked for, in UTF-16, whether the piece holds
// astral characters or not (only a piece with one needs more units than characters).
TEST(GapBuffer, AppendedReadsAreTheCharactersAskedFor)
{
    const std::u32string cells = U"ab\U0001F600c\uFFFFd\U00010000\u00E9";
    GapBuffer b;
    b.setText(QString::fromUcs4(cells.data(), qsizetype(cells.size())));
    for (TextPos offset = 0; offset < TextPos(cells.size()); ++offset) {
        for (TextPos length = 1; offset + length <= TextPos(cells.size()); ++length) {
            QString out = QStringLiteral("x");
            b.appendText(out, offset, length);
            EXPECT_EQ(out, QStringLiteral("x") + QString::fromUcs4(cells.data() + offset, length)) << offset << "+" << length;
        }
    }
}

// The store keeps each character in the narrowest cell the text needs: one byte below U+0100,
// two in the Basic Multilingual Plane, four beyond; an edit that brings a wider character widens
// the whole store, which stays wide until the next load. Every offset still counts characters.
TEST(GapBuffer, EditsAcrossCellWidthsMatchAPlainString)
{
    enum Kind { Load, Replace, Remove, MoveGap };
    struct Op {
        Kind kind;
        TextPos offset;
        TextPos length; // removed (Replace, Remove) or the slice (MoveGap)
        std::u32string text;
        int width; // the store's cell width afterwards
    };
    struct Case {
        const char *name;
        std::vector<Op> ops;
    };
    const std::u32string ascii = U"<Step id=\"89\">Comment</Step>\n";
    std::u32string longAscii;
    for (int i = 0; i < 40; ++i)
        longAscii += ascii;
    const Case cases[] = {
        {"ASCII stays one byte",
         {{Load, 0, 0, ascii, 1}, {Replace, 5, 0, U",", 1}, {Remove, 0, 1, U"", 1}, {Replace, 2, 3, U"xyz", 1}}},
        {"Latin-1 up to U+00FF stays one byte",
         {{Load, 0, 0, U"caf\u00E9", 1}, {Replace, 4, 0, U"\u00FF\u00A0", 1}, {Replace, 0, 1, U"\u00C7", 1}}},
        {"each boundary widens once",
         {{Load, 0, 0, U"\u00FF", 1},
          {Replace, 1, 0, U"\u0100", 2},
          {Replace, 0, 0, U"\uFFFF", 2},
          {Replace, 3, 0, U"\U00010000", 4},
          {Replace, 1, 1, U"a", 4}}},
        {"a BMP character typed in the middle of a long text's gap",
         {{Load, 0, 0, longAscii, 1},
          {Replace, TextPos(longAscii.size() / 2), 0, U"\u2260", 2}, // at the load's gap
          {Replace, TextPos(longAscii.size() / 2) + 1, 0, U" \u2264 \u2265", 2},
          {Replace, 3, 0, U"x", 2},
          {Remove, TextPos(longAscii.size() / 2), 6, U"", 2}}},
        {"an astral character widens one byte to four",
         {{Load, 0, 0, ascii, 1}, {Replace, 7, 2, U"\U0001F600", 4}, {Remove, 7, 1, U"", 4}, {Replace, 0, 0, U"z", 4}}},
        {"an astral character widens two bytes to four",
         {{Load, 0, 0, U"a \u2260 b", 2}, {Replace, 5, 0, U"\U0001F600!", 4}, {Replace, 0, 2, U"\u00E9", 4}}},
        {"a load picks its own width, narrower too",
         {{Load, 0, 0, ascii, 1},
          {Load, 0, 0, U"If ( a \u2264 b )", 2},
          {Load, 0, 0, U"\U0001F600 x \u2260", 4},
          {Load, 0, 0, U"na\u00EFve", 1},
          {Load, 0, 0, U"", 1},
          {Replace, 0, 0, U"\u2265", 2}}},
        {"widening while the gap must grow",
         {{Load, 0, 0, U"abc", 1},
          {Replace, 1, 0, std::u32string(700, U'\u2260'), 2},
          {Replace, 700, 0, std::u32string(300, U'\U00010348'), 4},
          {Remove, 2, 998, U"", 4}}},
        {"the gap moves across narrow and wide cells",
         {{Load, 0, 0, longAscii, 1},
          {MoveGap, 0, 7, U"", 1},
          {Replace, 0, 0, U"\u00E9", 1},
          {MoveGap, TextPos(longAscii.size()) + 1, 13, U"", 1},
          {Replace, TextPos(longAscii.size()) + 1, 0, U"\u2260", 2},
          {MoveGap, 3, 11, U"", 2},
          {Replace, 3, 1, U"\U0001F600", 4},
          {MoveGap, 500, 17, U"", 4},
          {Remove, 499, 3, U"", 4}}},
    };
    for (const bool asQString : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (asQString ? " (QString)" : " (code points)"));
            GapBuffer b;
            std::u32string model;
            int step = 0;
            for (const Op &op : c.ops) {
                SCOPED_TRACE(step++);
                const QString text = CodePoints::toQString(op.text);
                switch (op.kind) {
                case Load:
                    if (asQString)
                        b.setText(text);
                    else
                        b.setText(std::u32string_view(op.text));
                    model = op.text;
                    break;
                case Replace:
                    if (asQString)
                        b.replace(op.offset, op.length, text);
                    else
                        b.replace(op.offset, op.length, std::u32string_view(op.text));
                    model.replace(size_t(op.offset), size_t(op.length), op.text);
                    break;
                case Remove:
                    EXPECT_TRUE(b.remove(op.offset, op.length));
                    model.erase(size_t(op.offset), size_t(op.length));
                    break;
                case MoveGap:
                    while (!b.moveGapToward(op.offset, op.length)) {
                    }
                    EXPECT_EQ(b.gapStart(), op.offset);
                    break;
                }
                ASSERT_NO_THROW(b.checkInvariants());
                EXPECT_EQ(b.cellWidth(), op.width);
                ASSERT_EQ(b.Length(), TextPos(model.size()));
                ASSERT_EQ(b.getCodePoints(0, b.Length()), model);
                EXPECT_EQ(at(b), CodePoints::toQString(model));
                for (TextPos i = 0; i < TextPos(model.size()); ++i)
                    ASSERT_EQ(b.charAt(i), model[size_t(i)]) << "at " << i;
                // Runs straddling the gap hand out the same cells, at the store's width.
                const TextPos from = std::max<TextPos>(b.gapStart() - 2, 0);
                std::u32string run;
                b.forEachRun(from, 5, [&](const auto *cells, TextPos n) {
                    EXPECT_EQ(int(sizeof(*cells)), b.cellWidth());
                    run.append(cells, cells + n);
                });
                EXPECT_EQ(run, model.substr(size_t(std::min<TextPos>(from, TextPos(model.size()))), 5));
            }
        }
    }
}

// Random edits whose characters reach wider cells phase by phase (ASCII, Latin-1, the BMP,
// astral), with a tiny growth so that widening meets the grow and move code.
TEST(GapBuffer, RandomEditsThatWidenTheCellsMatchAPlainString)
{
    const std::u32string alphabets[] = {U"ab \r\n", U"ab\n\u00E9\u00FF", U"a\n\u2260\u2264\u0100\uFFFF",
                                        U"a\r\n\U0001F600\U00010348\u2265"};
    const int widths[] = {1, 1, 2, 4};
    for (const quint32 seed : {7u, 1729u, 65537u}) {
        SCOPED_TRACE(seed);
        QRandomGenerator rng(seed);
        GapBuffer b;
        b.setMinimumGrowthForTesting(1 + TextPos(seed % 5));
        std::u32string model;
        for (int phase = 0; phase < 4; ++phase) {
            for (int step = 0; step < 400; ++step) {
                randomEdit(rng, b, model, alphabets[phase], phase % 2 == 1);
                ASSERT_NO_THROW(b.checkInvariants());
                ASSERT_EQ(b.getCodePoints(0, b.Length()), model) << "phase " << phase << " step " << step;
            }
            EXPECT_EQ(b.cellWidth(), widths[phase]) << "phase " << phase;
            EXPECT_EQ(at(b), CodePoints::toQString(model));
        }
    }
}

// A text decoded ahead of time takes the narrowest cells its pieces allow, widening when a
// later piece (every 256 Ki UTF-16 units) needs wider ones.
TEST(GapBuffer, AStoreDecodedAheadWidensWhenALaterPieceNeedsWiderCells)
{
    const QString piece(256 * 1024, u'a');
    struct Case {
        const char *name;
        QString text;
        int width;
    };
    const Case cases[] = {
        {"ASCII", piece + piece, 1},
        {"Latin-1", piece + QStringLiteral("\u00E9"), 1},
        {"a BMP character in the second piece", piece + QStringLiteral("x \u2260 y") + piece, 2},
        {"BMP, then astral in the third piece", piece + QStringLiteral("\u2264") + piece + grin + QStringLiteral("end"), 4},
        {"astral in the first piece", grin + piece, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DecodedText decoded(c.text);
        while (!decoded.decodeFor(1)) {
        }
        GapBuffer b;
        b.setText(decoded.takeStore());
        EXPECT_EQ(b.cellWidth(), c.width);
        EXPECT_EQ(b.Length(), CodePoints::count(c.text));
        EXPECT_EQ(at(b), c.text);
        ASSERT_NO_THROW(b.checkInvariants());
        GapBuffer direct;
        direct.setText(c.text);
        EXPECT_EQ(direct.cellWidth(), c.width);
    }
}

TEST(MemoryBlockStorageWide, WidensItsCellsForAWiderCharacterAndCopiesFromNarrowerCells)
{
    MemoryBlockStorageWide narrow(4);
    EXPECT_EQ(narrow.cellWidth(), 1);
    narrow.setStringValue(0, 4, "ab\u00E9d");
    EXPECT_EQ(narrow.cellWidth(), 1);
    narrow.setStringValue(1, 1, "\u2260");
    EXPECT_EQ(narrow.cellWidth(), 2);
    EXPECT_EQ(narrow.StringValue(0, 4), "a\u2260\u00E9d");
    MemoryBlockStorageWide wide(5, 4);
    wide.setStringValue(0, 5, "vwxyz");
    wide.Copy(narrow, 1, 2, 3);
    EXPECT_EQ(wide.StringValue(0, 5), "vw\u2260\u00E9d");
    EXPECT_THROW(narrow.Copy(wide, 0, 0, 1), std::invalid_argument);
    wide.setStringValue(0, 1, grin);
    EXPECT_EQ(wide.StringValue(0, 2), grin + "w");
}
