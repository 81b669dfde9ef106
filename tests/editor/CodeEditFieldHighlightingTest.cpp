// The field and its highlighter: the document symbols of a real FileMaker clip, lines added while
// the highlighter runs, a new definition, a stopped highlighter that runs again, the messages
// the field ignores, the symbol that applies at a line, and highlighted ranges.
#include "FieldTestSupport.h"
#include "HighlightTestSupport.h"

#include "editor/LineHighlighter.h"
#include "editor/Message.h"
#include "editor/ModifiedLineRangeManager.h"

#include <QRegularExpression>

using namespace fieldtest;

namespace {

QString corpusClip(const QString &name)
{
    return QString::fromUtf8(qbtest::readFile(qbtest::corpusDir() + QStringLiteral("/files/") + name));
}

// "type name @offset" for each symbol.
QStringList describe(const QList<DocumentSymbolPtr> &symbols)
{
    QStringList out;
    for (const DocumentSymbolPtr &s : symbols)
        out << QStringLiteral("%1 %2 @%3").arg(s->Type, s->Name).arg(s->Offset);
    return out;
}

std::vector<hltest::Seg> fieldRuns(CodeEditField &field, LineIndex i)
{
    std::vector<hltest::Seg> out;
    for (const TextSegment &w : field.lines().getLine(i)->Words())
        out.push_back({w.Offset(), w.Length(), w.Type, w.TextColor});
    return out;
}

} // namespace

TEST_F(FieldTest, AFieldClipListsOneSymbolPerField)
{
    QB_REQUIRE_CORPUS();
    const QString xml = corpusClip(QStringLiteral("DanShockley__FmClipTools/Snippets__Fields__fields - default.xml"));
    ASSERT_FALSE(xml.isEmpty());
    field->setSyntaxDefinition(hltest::loadXmlDefinition());
    int completions = 0;
    field->events.HighlightingComplete = [&completions] { ++completions; };
    field->setText(xml);
    ASSERT_TRUE(qbtest::spinUntil([&completions] { return completions > 0; }));

    // What the definition's one symbol rule finds, line by line: the opening tag of each field.
    QStringList expected;
    const QRegularExpression rule(QStringLiteral("<Field [^>]*>"), QRegularExpression::CaseInsensitiveOption);
    TextPos lineStart = 0;
    for (const QString &line : xml.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = rule.match(line);
        if (m.hasMatch())
            expected << QStringLiteral("Fields %1 @%2").arg(m.captured(0).trimmed()).arg(lineStart + m.capturedStart(0));
        lineStart += line.size() + 1;
    }
    ASSERT_EQ(expected.size(), 11);
    QStringList found = describe(field->DocumentSymbols());
    found.sort();
    expected.sort();
    EXPECT_EQ(found, expected);
    EXPECT_EQ(field->SymbolCount(), 11);

    // A line inside a field's block answers that field. Blocks are known once the lines are
    // indented (visual indentation takes the leading blanks out of the text).
    field->setIndentVisually(true);
    ASSERT_TRUE(highlightingDone());
    const DocumentSymbolPtr at = field->SymbolAtLine(4);
    ASSERT_NE(at, nullptr);
    EXPECT_TRUE(at->Name.contains(QLatin1String("name=\"id\""))) << at->Name.toStdString();
    EXPECT_EQ(field->Text(at->Offset, 6), QStringLiteral("<Field"));
}

TEST_F(FieldTest, LinesAddedWhileTheHighlighterRunsAreColouredRight)
{
    QB_REQUIRE_CORPUS();
    const QString xml = corpusClip(QStringLiteral("DanShockley__FmClipTools/Snippets__Fields__fields - default.xml"));
    HighlightDefinitionPtr definition = hltest::loadXmlDefinition();
    field->setSyntaxDefinition(definition);
    QString text = xml;
    for (int i = 0; i < 30; ++i)
        text += xml.mid(xml.indexOf(QLatin1String("<Field"))); // a longer clip: the run takes many turns
    field->setText(text);
    // Wait for the run to be under way, then type where it has not been yet: a comment opened
    // there changes the context of every line after it, and new lines shift the marks.
    ASSERT_TRUE(qbtest::spinUntil([this] { return field->lines().getLine(20)->isHighlighted(); }));
    ASSERT_TRUE(field->HighLighterTaskBusy());
    const TextPos at = field->LineOffset(field->LineCount() / 2);
    field->setSelStart(at);
    field->setSelText(QStringLiteral("<!-- a comment\ropened here\r"));
    field->setSelStart(field->LineOffset(field->LineCount() - 3));
    field->setSelText(QStringLiteral("closed -->\r\r"));
    ASSERT_TRUE(highlightingDone());

    // The same text loaded afresh and coloured without interruption.
    auto reference = makeField();
    reference->setSyntaxDefinition(hltest::loadXmlDefinition());
    reference->setText(field->Text());
    ASSERT_TRUE(qbtest::spinUntil([&reference] { return !reference->HighLighterTaskBusy(); }));
    ASSERT_EQ(reference->LineCount(), field->LineCount());
    for (LineIndex i = 0; i < field->LineCount(); ++i) {
        SCOPED_TRACE(QStringLiteral("line %1: %2").arg(i).arg(field->GetLine(i)).toStdString());
        ASSERT_EQ(fieldRuns(*field, i), fieldRuns(*reference, i));
    }
    EXPECT_EQ(field->SymbolCount(), reference->SymbolCount());
}

TEST_F(FieldTest, ANewDefinitionStartsOverButTheSameOneChangesNothing)
{
    HighlightDefinitionPtr definition = hltest::loadXmlDefinition();
    field->setSyntaxDefinition(definition);
    int completions = 0;
    field->events.HighlightingComplete = [&completions] { ++completions; };
    field->setText(QStringLiteral("<Field a=\"1\">\r</Field>"));
    ASSERT_TRUE(highlightingDone());
    ASSERT_TRUE(qbtest::spinUntil([&completions] { return completions == 1; }));
    EXPECT_EQ(field->SymbolCount(), 1);

    field->setSyntaxDefinition(definition); // the same object: no event, nothing marked
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(field->modifiedLines().RangeCount(), 0);

    field->setSyntaxDefinition(nullptr); // none: at once, and no symbols
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(field->SymbolCount(), 0);
    ASSERT_TRUE(highlightingDone());
    EXPECT_FALSE(field->lines().getLine(0)->isHighlighted()) << "coloured again without a definition";
}

TEST_F(FieldTest, AStoppedHighlighterRunsAgainAtOnce)
{
    field->setSyntaxDefinition(hltest::loadXmlDefinition());
    field->setText(QString(QStringLiteral("<a x=\"1\">text</a>\r")).repeated(3000));
    ASSERT_TRUE(qbtest::spinUntil([this] { return field->lines().getLine(100)->isHighlighted(); }));
    ASSERT_TRUE(field->HighLighterTaskBusy());
    // A new text while the thread is running stops it and runs it again over the new text.
    field->setText(QStringLiteral("<b>\r</b>"));
    ASSERT_TRUE(highlightingDone());
    EXPECT_TRUE(field->lines().getLine(0)->isHighlighted());
    EXPECT_TRUE(field->lines().getLine(1)->isHighlighted());
    EXPECT_EQ(field->modifiedLines().RangeCount(), 0);
}

TEST_F(FieldTest, LoadingWithoutADefinitionMarksNothingButTypingDoes)
{
    field->setText(QStringLiteral("a\rb\rc"));
    EXPECT_EQ(field->modifiedLines().RangeCount(), 0);
    ASSERT_TRUE(highlightingDone());
    field->Insert(0, QStringLiteral("x"));
    field->Insert(3, QStringLiteral("y"));
    EXPECT_TRUE(field->HighLighterTaskBusy() || field->modifiedLines().RangeCount() > 0);
}

TEST_F(FieldTest, TheFieldIgnoresMessagesItDoesNotKnow)
{
    field->setText(QStringLiteral("a\rb"));
    int lineCounts = 0;
    field->events.LineCountChanged = [&lineCounts](LineIndex) { ++lineCounts; };
    bool complete = false;
    field->events.HighlightingComplete = [&complete] { complete = true; };
    Message fromTable(&field->lines(), &field->lines());
    fromTable.AddInfo(1, 0);
    field->receiveMessage(fromTable);
    Message fromNobody(&complete, &complete);
    fromNobody.AddInfo(1, 0);
    field->receiveMessage(fromNobody);
    EXPECT_EQ(lineCounts, 0);
    EXPECT_FALSE(complete);

    Message count(&field->lines(), &field->lines());
    count.AddInfo(1, 1);
    count.AddInfo(2, 999); // the event carries the current count, whatever the message says
    LineIndex reported = -1;
    field->events.LineCountChanged = [&reported](LineIndex n) { reported = n; };
    field->receiveMessage(count);
    EXPECT_EQ(reported, 2);
}

TEST_F(FieldTest, TheSymbolAtALineComesFromItsBlock)
{
    // "#" marks a symbol (the test definition's rule); braces open and close blocks.
    auto definition = std::make_shared<HighlightDefinition>();
    ASSERT_TRUE(definition->LoadFromXml(hltest::xmlDefinition()));
    field->setSyntaxDefinition(definition);
    field->setIndentVisually(true);
    const QString text = crLines("<Field name=\"a\">|<Text>|x|</Text>|</Field>|plain|<Other>|<Field name=\"b\" />|</Other>");
    field->setText(text);
    ASSERT_TRUE(highlightingDone());
    field->ReindentText();
    struct Case {
        const char *name;
        LineIndex line;
        QString symbol; // "" for none
    };
    const Case cases[] = {
        {"below the top", -1, {}},
        {"the symbol's own line", 0, QStringLiteral("<Field name=\"a\">")},
        {"a block inside the symbol's block", 2, QStringLiteral("<Field name=\"a\">")},
        {"the closing line", 4, QStringLiteral("<Field name=\"a\">")},
        {"a line after the block", 5, {}},
        {"its own symbol inside another block", 7, QStringLiteral("<Field name=\"b\" />")},
        {"past the last line", 99, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DocumentSymbolPtr symbol = field->SymbolAtLine(c.line);
        EXPECT_EQ(symbol ? symbol->Name : QString(), c.symbol);
        if (symbol) {
            EXPECT_EQ(field->Text(symbol->Offset, 6), QStringLiteral("<Field"));
        }
    }
}

TEST_F(FieldTest, HighlightedRangesAreCutAtTheEndAndMergedByColour)
{
    field->setText(crLines("abc|def|ghi"));
    field->invalidLines().clear();
    field->HighlightCharacterRange(field->TextLength(), 2, 0xFF0000, false); // at the end: nothing
    field->HighlightCharacterRange(1, 0, 0xFF0000, false);                   // empty: nothing
    EXPECT_EQ(field->HighlightedRanges().SelectionCount(), 0);
    field->HighlightCharacterRange(9, 50, 0xFF0000, true); // cut at the end
    ASSERT_EQ(field->HighlightedRanges().SelectionCount(), 1);
    EXPECT_EQ(field->HighlightedRanges().Selections().first()->Length(), 2);
    field->HighlightCharacterRange(1, 3, 0x00FF00, false);
    field->HighlightCharacterRange(3, 3, 0x00FF00, false); // overlaps: one range over lines 0 and 1
    EXPECT_EQ(field->HighlightedRanges().SelectionCount(), 2);
    EXPECT_TRUE(field->invalidLines().contains(0));
    EXPECT_TRUE(field->invalidLines().contains(1));
    field->Insert(0, QStringLiteral("!")); // a text change clears them
    EXPECT_EQ(field->HighlightedRanges().SelectionCount(), 0);
}
