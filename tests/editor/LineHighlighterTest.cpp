// The background highlighter on a host of the tests' own: the order of its passes and messages,
// carrying a comment over thousands of lines, the folding check, stopping, and edits made on the
// main thread while it runs.
#include "EditorTestSupport.h"
#include "HighlightTestSupport.h"

#include "common/TestSupport.h"
#include "editor/LineHighlighter.h"
#include "editor/LinesLock.h"
#include "editor/MessageQueue.h"
#include "editor/ModifiedLineRangeManager.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <functional>

using namespace hltest;

namespace {

// A field as the highlighter sees it: text, lines, changed lines, a screen of lines.
class Host : public HighlighterHost {
public:
    // The table is given the buffer before any text is in it; the body then sets the text and has
    // the table split it by length.
    explicit Host(const QString &text) : lines(buffer, 4)
    {
        buffer.setText(text);
        lines.setText(buffer.Length());
    }
    LineManager &private_lines() override { return lines; }
    GapBuffer &TextStorage() override { return buffer; }
    ModifiedLineRangeManager &changedLines() override { return changed; }
    DataRange VisibleLineRange() const override { return visible; }
    qint64 MaxVisibleLines() const override { return maxVisible; }
    bool EnableLineFoldings() const override
    {
        // Asked once for every line the highlighter colours: the tests' hook into its run.
        if (onLine)
            onLine();
        return foldings;
    }
    void InvalidateLine(LineIndex index) override { invalidated.append(index); }

    void markAll() { changed.AddRange(0, lines.Count()); }
    // An edit as the field makes it: under the lines lock, buffer then table, and the lines it
    // touched marked changed.
    void replace(TextPos offset, TextPos length, const QString &text)
    {
        // Held until the function returns, so the highlighter can't run between the change to the
        // buffer and the change to the table and the marks, when their offsets disagree.
        LinesLock lock(this);
        EXPECT_TRUE(lock.isHeld()) << "the main thread never finds the lock taken";
        // Both values are taken before the edit, because afterwards the offset and the count
        // describe the new text.
        const LineIndex first = lines.getLineNumberForOffset(offset, 0);
        const LineIndex before = lines.Count();
        buffer.replace(offset, length, text);
        lines.replace(offset, length, text, true);
        const LineIndex delta = lines.Count() - before;
        if (delta > 0)
            changed.LinesInserted(first + 1, delta);
        else
            changed.LinesRemoved(first + 1, -delta);
        changed.AddRange(first, std::max<LineIndex>(1, delta + 1));
    }
    TextPos lineStart(LineIndex i) { return lines.getLine(i)->Offset(); }

    // Declared before the table, which takes it in its constructor; members are built in the order
    // of declaration.
    GapBuffer buffer;
    LineManager lines;
    ModifiedLineRangeManager changed;
    DataRange visible{0, 10};
    qint64 maxVisible = 10;
    bool foldings = false;
    QList<LineIndex> invalidated;
    // Runs in the middle of a highlighter's line, so whatever it does, such as killing the run or
    // dropping the host, happens while that line is still in work.
    std::function<void()> onLine;
};

// Runs the thread's body on the main stack, where its yields do nothing: one whole run, at once.
class SyncHighlighter : public LineHighlighter {
public:
    using LineHighlighter::LineHighlighter;
    void runNow() { Event_Run(); }
};

// Each copy ends with a newline, so the table has one more line than the count, an empty one at
// the end.
QString repeatedLines(int count, const QString &line)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += line + QLatin1Char('\n');
    return text;
}

// The runs of every line, highlighted afresh from the top: what a finished highlighter must show.
std::vector<std::vector<Seg>> referenceRuns(Host &host, HighlightDefinition &definition)
{
    std::vector<std::vector<Seg>> out;
    // Holds the state in which one line ends and the next begins. The loop must therefore go from
    // the top without skipping a line, and an empty line sets it back to none.
    HighlightContextPtr context;
    for (LineIndex i = 0; i < host.lines.Count(); ++i) {
        const TextLinePtr line = host.lines.getLine(i);
        const QString text = host.buffer.getText(line->Offset(), line->Length());
        std::vector<Seg> rs = line->Length() ? runs(definition, text, context, &context) : std::vector<Seg>();
        if (!line->Length())
            context = nullptr;
        out.push_back(rs);
    }
    return out;
}

// The first line whose runs differ, or -1.
qsizetype firstDifference(const std::vector<std::vector<Seg>> &a, const std::vector<std::vector<Seg>> &b)
{
    // Counts up to the longer list, so a missing line is a difference too: three lines against
    // five, equal so far, give 3. The size checks come before the comparison and keep the index
    // inside both lists.
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (i >= a.size() || i >= b.size() || a[i] != b[i])
            return qsizetype(i);
    }
    return -1;
}

// Takes the runs stored in the table, without colouring anything, in the same form as
// referenceRuns so that the two compare directly.
std::vector<std::vector<Seg>> shownRuns(Host &host)
{
    std::vector<std::vector<Seg>> out;
    for (LineIndex i = 0; i < host.lines.Count(); ++i) {
        std::vector<Seg> rs;
        for (const TextSegment &w : host.lines.getLine(i)->Words())
            rs.push_back({w.Offset(), w.Length(), w.Type, w.TextColor});
        out.push_back(rs);
    }
    return out;
}

class LineHighlighterTest : public ::testing::Test {
protected:
    // Reset on both sides of a test, since the message queue outlives the fixture and could carry
    // messages over.
    void SetUp() override { MessageCenter::resetForTesting(); }
    void TearDown() override { MessageCenter::resetForTesting(); }

    // Lines reported by kind 1, and the kinds in order.
    QList<LineIndex> linesReported() const
    {
        QList<LineIndex> out;
        for (const edtest::Recorder::Received &r : recorder.received) {
            if (r.kind == 1)
                out.append(r.entry2.toLongLong());
        }
        return out;
    }
    // A message of kind 0 marks the end of a run.
    int completions() const { return int(recorder.kinds().count(0)); }
    // Turns the event loop until nothing waits, and is done at once when there is no queue. The
    // result of spinUntil is dropped, so a timeout shows up in the expectations that follow.
    void deliverQueue() { qbtest::spinUntil([] { return !MessageCenter::hasQueue() || MessageCenter::queue()->waiting() == 0; }); }

    edtest::Recorder recorder;
};

} // namespace

TEST_F(LineHighlighterTest, ARunWithoutChangedLinesOnlyCompletes)
{
    // No line is marked as changed, so the run has nothing to colour and its completion is the one
    // message.
    auto host = std::make_shared<Host>(repeatedLines(5, QStringLiteral("<a>")));
    auto definition = loadXmlDefinition();
    SyncHighlighter h(host, definition);
    recorder.listenTo(&h);
    h.runNow();
    h.runNow(); // a second run before the main thread took the first completion
    // The second completion joins the one already waiting, so a listener hears of two quick runs
    // once.
    EXPECT_EQ(MessageCenter::queue()->waiting(), 1);
    deliverQueue();
    EXPECT_EQ(recorder.kinds(), QList<int>({0}));
    h.HighlightLine(host->lines.Count()); // no such line: nothing
    EXPECT_EQ(recorder.kinds(), QList<int>({0}));
}

TEST_F(LineHighlighterTest, LinesOnScreenComeFirst)
{
    const struct {
        const char *name;
        LineIndex first;
        QList<LineIndex> firstDone;
    } cases[] = {
        {"at the top", 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"scrolled to line 100", 100, {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        recorder.received.clear();
        auto host = std::make_shared<Host>(repeatedLines(200, QStringLiteral("<a x=\"1\">t</a>")));
        host->visible = DataRange(c.first, 10);
        host->markAll();
        SyncHighlighter h(host, loadXmlDefinition());
        recorder.listenTo(&h);
        h.runNow();
        const QList<LineIndex> done = linesReported();
        EXPECT_EQ(done.mid(0, 13), c.firstDone);
        // The 200 lines and the empty one after the last newline are each reported once; the later
        // pass doesn't repeat the screen.
        EXPECT_EQ(done.size(), 201);
        EXPECT_EQ(recorder.kinds().at(12), 2) << "the screen is reported done after its last line";
        EXPECT_EQ(host->changed.RangeCount(), 0);
        recorder.received.clear();
        host->changed.AddRange(150, 1);
        h.runNow();
        EXPECT_FALSE(recorder.kinds().contains(2)) << "no changed line on screen: no screen message";
        // The recorder lives on into the next round while this highlighter does not, so the tie is
        // cut here.
        MessageCenter::unregisterReceiver(&recorder);
    }
}

TEST_F(LineHighlighterTest, ACommentIsCarriedOverTheFollowingLines)
{
    auto host = std::make_shared<Host>(repeatedLines(5000, QStringLiteral("<a x=\"1\">text</a>")));
    auto definition = loadXmlDefinition();
    host->markAll();
    SyncHighlighter h(host, definition);
    recorder.listenTo(&h);
    h.runNow();

    // Opening a comment on line 10 colours every later line as a comment.
    host->replace(host->lineStart(11) - 1, 0, QStringLiteral("<!--"));
    recorder.received.clear();
    h.runNow();
    deliverQueue();
    EXPECT_EQ(completions(), 1);
    // The first line after the marker, one in the middle and the last with text, to show that the
    // comment is carried the whole way in a single run.
    for (LineIndex i : {LineIndex(11), LineIndex(2500), LineIndex(4999)}) {
        SCOPED_TRACE(i);
        const std::vector<TextSegment> &words = host->lines.getLine(i)->Words();
        ASSERT_FALSE(words.empty());
        EXPECT_EQ(words.front().TextColor, Comment);
        // The very same context object is passed along, so comparing the pointers is enough.
        EXPECT_EQ(host->lines.getLine(i)->Context, host->lines.getLine(10)->Context);
    }
    EXPECT_EQ(host->lines.getLine(10)->Words().front().TextColor, Tag) << "text before the marker stays";

    // Closing it on line 4,000 marks line 4,001 changed; the run then uncolours the rest.
    const TextLinePtr closing = host->lines.getLine(4000);
    // The length includes the newline, so one less puts the marker at the end of the line's text.
    host->replace(closing->Offset() + closing->Length() - 1, 0, QStringLiteral("-->"));
    // Takes away the mark the edit has just made. What is marked after HighlightLine must then
    // come from that call alone.
    ASSERT_TRUE(host->changed.RemoveLine(4000));
    ASSERT_TRUE(host->lines.getLine(4000)->Context);
    // Coloured by itself, outside a run, to see one step of the carrying: the line's end context
    // changes from a comment to none, and so the next line, and no further one, is marked and
    // invalidated. Runs get through the rest by repeating this step.
    h.HighlightLine(4000);
    ASSERT_FALSE(host->lines.getLine(4000)->Context) << host->buffer.getText(host->lineStart(4000), host->lines.getLine(4000)->Length()).toStdString();
    ASSERT_EQ(host->changed.ranges().size(), 1);
    EXPECT_EQ(host->changed.ranges().first().Offset(), 4001);
    EXPECT_EQ(host->changed.ranges().first().Length(), 1);
    EXPECT_TRUE(host->invalidated.contains(4001));
    recorder.received.clear();
    h.runNow();
    deliverQueue();
    EXPECT_EQ(completions(), 1);
    EXPECT_FALSE(host->lines.getLine(4001)->Context);
    EXPECT_EQ(host->lines.getLine(4500)->Words().front().TextColor, Tag);
    EXPECT_EQ(host->lines.getLine(3999)->Words().front().TextColor, Comment);
    // Compares every line with a fresh colouring from the top, which catches errors between the
    // lines sampled above.
    EXPECT_EQ(firstDifference(shownRuns(*host), referenceRuns(*host, *definition)), -1);

    // Removing the opening marker uncolours the lines that ended inside it, up to the first that
    // did not; a line whose end context stays empty touches no other line.
    host->replace(host->lineStart(11) - 5, 4, QString());
    recorder.received.clear();
    h.runNow();
    EXPECT_EQ(linesReported().last(), 4000) << "the closing line is done again, and nothing after it";
    EXPECT_EQ(firstDifference(shownRuns(*host), referenceRuns(*host, *definition)), -1);
    host->replace(host->lineStart(20), 0, QStringLiteral("x"));
    recorder.received.clear();
    h.runNow();
    EXPECT_EQ(linesReported(), QList<LineIndex>({20}));
}

TEST_F(LineHighlighterTest, FoldsAgreeWithTheirBlocks)
{
    edtest::BraceDefinition braces;
    // The definition is a local variable, so the shared pointer gets a deleter that does nothing;
    // the default one would delete an object on the stack.
    auto definition = std::shared_ptr<SyntaxDefinition>(&braces, [](SyntaxDefinition *) {});
    const struct {
        const char *name;
        bool foldings;
        bool markFolded;
        bool foldedAfter;
    } cases[] = {
        {"agreeing mark", true, false, false},
        {"folded mark with the end line visible", true, true, false},
        {"folding off", false, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto host = std::make_shared<Host>(QStringLiteral("{\nx\n}\n"));
        host->foldings = c.foldings;
        edtest::updateBlocks(host->lines, host->buffer, braces);
        // Sets the mark without hiding a line. In the second case it contradicts the visible end
        // line, and colouring the line clears it; in the third, folding is off and the mark is
        // left as it is.
        host->lines.getLine(0)->folded = c.markFolded;
        SyncHighlighter h(host, definition);
        h.HighlightLine(0);
        EXPECT_EQ(host->lines.getLine(0)->folded, c.foldedAfter);
    }
}

TEST_F(LineHighlighterTest, StopsWhenItsFieldIsGoneOrItIsKilled)
{
    auto definition = loadXmlDefinition();
    {
        // With an empty pointer the run ends before it sends anything, even a completion.
        SyncHighlighter orphan(std::weak_ptr<HighlighterHost>(), definition);
        recorder.listenTo(&orphan);
        orphan.runNow();
        EXPECT_TRUE(recorder.received.isEmpty());
        MessageCenter::unregisterReceiver(&recorder);
    }
    // Both stop at a known line, whatever the speed of the machine: a turn of the scheduler may
    // colour all 3,000 lines at once.
    const QString text = repeatedLines(3000, QStringLiteral("<a>"));
    {
        SCOPED_TRACE("killed while its 50th line is coloured");
        auto host = std::make_shared<Host>(text);
        host->markAll();
        // The real class this time: it runs in turns with the main thread, and its yields are
        // where a kill takes effect.
        LineHighlighter h(host, definition);
        EXPECT_EQ(h.priority(), LineHighlighter::Priority);
        int coloured = 0;
        host->onLine = [&] {
            if (++coloured == 50)
                h.Kill();
        };
        h.Run();
        ASSERT_TRUE(qbtest::spinUntil([&] { return !h.isRunning(); }));
        EXPECT_EQ(coloured, 50) << "the kill ends the run at its next yield";
        EXPECT_TRUE(host->lines.getLine(49)->isHighlighted());
        EXPECT_FALSE(host->lines.getLine(50)->isHighlighted());
        EXPECT_GT(host->changed.RangeCount(), 0) << "what was not done stays marked";
        // Taking the lock here would fail if the killed run still held it.
        LinesLock lock(host.get());
        EXPECT_TRUE(lock.isHeld()) << "the killed run let go of the lines";
    }
    {
        SCOPED_TRACE("its field let go while its 50th line is coloured");
        auto host = std::make_shared<Host>(text);
        host->markAll();
        // Watches the host without keeping it alive, to show at the end that the highlighter kept
        // no hold on it either.
        const std::weak_ptr<Host> field = host;
        LineHighlighter h(host, definition);
        recorder.listenTo(&h);
        int coloured = 0;
        // Captures host by reference. A copy of the shared pointer stored in the host's own member
        // would keep the host alive for good.
        host->onLine = [&] {
            if (++coloured == 50)
                host.reset(); // the highlighter holds the field to the end of this line alone
        };
        h.Run();
        ASSERT_TRUE(qbtest::spinUntil([&] { return !h.isRunning(); }));
        EXPECT_EQ(coloured, 50);
        EXPECT_TRUE(field.expired());
        // Delivers whatever is waiting first, so that a wrongly queued completion would be
        // counted.
        deliverQueue();
        EXPECT_EQ(completions(), 0) << "a run without its field completes nothing";
        MessageCenter::unregisterReceiver(&recorder);
    }
}

TEST_F(LineHighlighterTest, EditsBetweenYieldsAreNeverBlockedAndEndRight)
{
    QString text;
    for (int i = 0; i < 3000; ++i)
        text += (i % 97 == 5 ? QStringLiteral("<b>&amp; <!-- open\n") : i % 97 == 60 ? QStringLiteral("close --> <c y='2'>\n")
                                                                                       : QStringLiteral("<a x=\"1\">t</a>\n"));
    auto host = std::make_shared<Host>(text);
    auto definition = loadXmlDefinition();
    host->markAll();
    LineHighlighter h(host, definition);
    recorder.listenTo(&h);
    h.Run();
    // A fixed seed, so the generator draws the same numbers each time.
    QRandomGenerator rng(27);
    const QStringList pieces = {QStringLiteral("<!--"), QStringLiteral("-->"), QStringLiteral("\n"), QStringLiteral("x"),
                                QStringLiteral("<q>")};
    int edits = 0;
    // One edit per turn of the event loop, so each lands between two yields of the highlighter.
    for (int turn = 0; turn < 400 && (h.isRunning() || edits < 50); ++turn) {
        QCoreApplication::processEvents();
        const LineIndex line = LineIndex(rng.bounded(int(host->lines.Count())));
        const TextPos at = host->lineStart(line);
        // A line longer than 2 has text before its newline, so deleting the first character can't
        // join two lines. The line count grows or stays, and the draw above always has a line to
        // pick.
        if (rng.bounded(3) == 0 && host->lines.getLine(line)->Length() > 2)
            host->replace(at, 1, QString());
        else
            host->replace(at, 0, pieces.at(rng.bounded(int(pieces.size()))));
        ++edits;
        // An edit made after a run has ended leaves marks that need a new run. One made during a
        // run is picked up by that run.
        if (!h.isRunning())
            h.Run(); // as the field's HighlightNow does after an edit
    }
    ASSERT_TRUE(qbtest::spinUntil([&] { return !h.isRunning(); }));
    // No marks left means that no edit was lost between two yields; the comparison below then
    // shows that the colours are right too.
    EXPECT_EQ(host->changed.RangeCount(), 0);
    const auto shown = shownRuns(*host);
    const auto expected = referenceRuns(*host, *definition);
    const qsizetype diff = firstDifference(shown, expected);
    EXPECT_EQ(diff, -1);
    // The check above has already failed here; this adds the text and both sets of runs of the
    // first wrong line. The size checks are needed because the difference may be that one list
    // ends early.
    if (diff >= 0) {
        ::testing::Message m;
        m << "line " << diff << " of " << host->lines.Count() << " '" << host->buffer.getText(host->lineStart(diff), host->lines.getLine(diff)->Length()).toStdString() << "'";
        if (size_t(diff) < shown.size()) for (auto &r : shown[diff]) m << r;
        m << " vs ";
        if (size_t(diff) < expected.size()) for (auto &r : expected[diff]) m << r;
        ADD_FAILURE() << m;
    }
    deliverQueue();
    // The loop may have started several runs and waiting completions are merged, so the exact
    // number isn't fixed.
    EXPECT_GE(completions(), 1);
}

TEST(ChangedLines, MarksStayOnTheirLinesWhenLinesComeAndGo)
{
    // Turns the ranges into pairs of first line and length, which compare and print easily.
    const auto ranges = [](const ModifiedLineRangeManager &m) {
        QList<QPair<LineIndex, LineIndex>> out;
        for (const DataRange &r : m.ranges())
            out.append({r.Offset(), r.Length()});
        return out;
    };
    using R = QList<QPair<LineIndex, LineIndex>>;
    ModifiedLineRangeManager m;
    m.AddRange(2, 2);  // 2, 3
    m.AddRange(10, 1); // 10
    m.LinesInserted(3, 2);
    EXPECT_EQ(ranges(m), R({{2, 4}, {12, 1}})) << "the range around the new lines grows over them";
    // Inserted before the first range, so both move by one and neither grows.
    m.LinesInserted(0, 1);
    EXPECT_EQ(ranges(m), R({{3, 4}, {13, 1}}));
    m.LinesRemoved(5, 8); // lines 5..12 go: 3, 4 stay; 13 becomes 5 and touches them
    EXPECT_EQ(ranges(m), R({{3, 3}}));
    m.LinesRemoved(0, 10);
    EXPECT_EQ(m.RangeCount(), 0);
    m.AddRange(4, 1);
    m.LinesRemoved(1, 2);
    EXPECT_EQ(ranges(m), R({{2, 1}}));
}
