// The gap buffer: reads across the gap, edits at the edges of the text, the bounds and their
// message, setText's layout and the first edits after a big load, astral characters, and the
// grow code reached with a tiny growth.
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
    const char32_t alphabet[] = {U'a', U'b', U'\r', U'\n', U'\U0001F600', U'\U00010348'};
    for (int step = 0; step < 3000; ++step) {
        const TextPos length = TextPos(model.size());
        const TextPos offset = rng.bounded(int(length) + 1);
        if (rng.bounded(3) == 0 && length > 0) {
            const TextPos n = std::min<TextPos>(rng.bounded(8), length - offset);
            b.remove(offset, n);
            model.erase(size_t(offset), size_t(n));
        } else {
            std::u32string piece;
            for (int i = rng.bounded(6); i >= 0; --i)
                piece += alphabet[rng.bounded(6)];
            const TextPos n = std::min<TextPos>(rng.bounded(3), length - offset);
            b.replace(offset, n, CodePoints::toQString(piece));
            model.replace(size_t(offset), size_t(n), piece);
        }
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
        void resizeForNewText(TextPos) override {}
        QString StringValue(TextPos, TextPos) const override { return {}; }
        void setStringValue(TextPos, TextPos, const QString &) override {}
        char32_t *cells() override { return &cell; }
        const char32_t *cells() const override { return &cell; }
        char32_t cell = U'q';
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
