// Helpers of the text model's tests: a small editor field over the real buffer, line table and
// undo manager (the control's edit paths in their essentials), a plain line split to compare the
// table against, a syntax definition with brace blocks, and a recording message receiver.
#pragma once

#include "editor/CodePoints.h"
#include "editor/GapBuffer.h"
#include "editor/LineManager.h"
#include "editor/Message.h"
#include "editor/MessageCenter.h"
#include "editor/MessageReceiver.h"
#include "editor/SyntaxDefinition.h"
#include "editor/UndoManager.h"
#include "editor/UndoTarget.h"
#include "editor/UndoableDelete.h"
#include "editor/UndoableReplace.h"

#include <QList>
#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Sets the widths a paint would leave on a line's words (a friend of TextLine).
struct TextLineWidths {
    static void set(TextLine &line, const std::vector<float> &widths)
    {
        for (size_t i = 0; i < widths.size(); ++i)
            line.setWidth(i, widths[i], false);
        line.measured().unknownFrom = line.measured().unknownTo = 0;
    }
};

namespace edtest {

// One line of a plain split: its length (ending included) and the length of its ending.
struct SplitLine {
    TextPos length;
    TextPos delimiter;
    bool operator==(const SplitLine &) const = default;
};

// Splits at CR LF, a lone CR or LF; the final piece (maybe empty) is the last line.
inline std::vector<SplitLine> plainSplit(const std::u32string &text)
{
    std::vector<SplitLine> out;
    TextPos piece = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') {
            out.push_back({piece + 2, 2});
            piece = 0;
            ++i;
        } else if (c == U'\r' || c == U'\n') {
            out.push_back({piece + 1, 1});
            piece = 0;
        } else {
            ++piece;
        }
    }
    out.push_back({piece, 0});
    return out;
}

inline std::vector<SplitLine> tableLines(const LineManager &lines)
{
    std::vector<SplitLine> out;
    for (LineIndex i = 0; i < lines.Count(); ++i)
        out.push_back({lines.lineLength(i), lines.lineDelimiterLength(i)});
    return out;
}

// The whole text of a buffer as code points.
inline std::u32string codePoints(const GapBuffer &buffer)
{
    return buffer.getCodePoints(0, buffer.Length());
}

// The table against a plain split of the buffer, and its own invariants.
inline ::testing::AssertionResult tableMatchesText(const LineManager &lines, const GapBuffer &buffer)
{
    try {
        buffer.checkInvariants();
        lines.checkInvariants();
    } catch (const std::exception &e) {
        return ::testing::AssertionFailure() << e.what();
    }
    const std::vector<SplitLine> expected = plainSplit(codePoints(buffer));
    const std::vector<SplitLine> actual = tableLines(lines);
    if (expected == actual)
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << "table has " << actual.size() << " lines, split " << expected.size();
    for (size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        if (i >= expected.size() || i >= actual.size() || !(expected[i] == actual[i])) {
            failure << "; first difference at line " << i;
            break;
        }
    }
    return failure;
}

// A field with the control's edit paths in their essentials: every edit changes the buffer first
// and then the table with the same range and text, and records one undo action.
class TestField : public UndoTarget, public std::enable_shared_from_this<TestField> {
public:
    static std::shared_ptr<TestField> make(const QString &text = {}, qint64 tabWidth = 4)
    {
        auto field = std::make_shared<TestField>(tabWidth);
        field->setText(text);
        return field;
    }

    explicit TestField(qint64 tabWidth) : lines(buffer, tabWidth) {}

    void setText(const QString &text)
    {
        undo.Reset();
        buffer.setText(text);
        lines.setText(buffer.Length());
        caret = 0;
    }
    QString text() const { return buffer.getText(0, buffer.Length()); }

    // The replace path: records an UndoableReplace and stores text as given.
    void replace(TextPos offset, TextPos length, const QString &text, qint64 eventID = 0)
    {
        const QString old = buffer.getText(offset, length);
        undo.Push(std::make_shared<UndoableReplace>(weak_from_this(), offset, length, old, text,
                                                    lines.getAttributesOfLinesInRange(offset, length), caret, eventID));
        apply(offset, length, text);
    }
    // The delete path: records an UndoableDelete.
    void remove(TextPos offset, TextPos length, qint64 eventID = 0)
    {
        const QString old = buffer.getText(offset, length);
        const auto attrs = lines.getAttributesOfLinesInRange(offset, length);
        if (!buffer.remove(offset, length))
            return;
        undo.Push(std::make_shared<UndoableDelete>(weak_from_this(), offset, length, old, attrs, caret, eventID));
        lines.remove(offset, length);
        caret = offset;
    }

    // -- UndoTarget
    LineManager &private_lines() override { return lines; }
    void replaceVerbatim(TextPos offset, TextPos length, const QString &text) override
    {
        replace(offset, length, text); // recorded only when not undoing: the manager drops it
    }
    void private_remove(TextPos offset, TextPos length, bool moveCaret) override
    {
        const TextPos before = caret;
        remove(offset, length);
        if (!moveCaret)
            caret = before;
    }
    TextPos CaretPos() const override { return caret; }
    TextPos TextLength() const override { return buffer.Length(); }
    void setSelStart(TextPos offset) override { caret = offset; }

    GapBuffer buffer;
    LineManager lines;
    UndoManager undo;
    TextPos caret = 0;

private:
    void apply(TextPos offset, TextPos length, const QString &text)
    {
        buffer.replace(offset, length, text);
        lines.replace(offset, length, text, true);
        caret = offset + CodePoints::count(text);
    }
};

// Records every message it receives (kind, entries 2 and 3), from the types it registers for.
class Recorder : public MessageReceiver {
public:
    struct Received {
        const void *sender;
        int kind;
        QVariant entry2;
        QVariant entry3;
    };
    ~Recorder() override { MessageCenter::unregisterReceiver(this); }
    void listenTo(const void *type) { MessageCenter::registerForMessage(this, type); }
    void receiveMessage(Message &message) override
    {
        received.append({message.Sender(), message.Info(1).toInt(), message.Info(2), message.Info(3)});
        if (onReceive)
            onReceive(message);
    }
    QList<int> kinds() const
    {
        QList<int> out;
        for (const Received &r : received)
            out.append(r.kind);
        return out;
    }
    QList<Received> received;
    std::function<void(Message &)> onReceive;
};

// A context object for tests: the model compares contexts by identity only, never looks inside.
inline HighlightContextPtr contextToken()
{
    auto owner = std::make_shared<int>(0);
    return HighlightContextPtr(owner, reinterpret_cast<HighlightContext *>(owner.get()));
}

// Brace blocks: a line holding "{" opens a block of `rule` (indent 1), one holding "}" closes
// one; "{" and "}" on one line make it both. Block rules per marker character may be split into
// two kinds with "[" and "]" for a second rule.
class BraceDefinition : public SyntaxDefinition {
public:
    HighlightContextPtr Highlight(const QString &text, std::vector<TextSegment> &words,
                                  std::vector<TextPlaceholderPtr> &placeholders, const HighlightContextPtr &start) override
    {
        // One run for the whole text in red, so a caller can see it was used; "<<x>>" is a
        // placeholder labelled x.
        ++highlightCalls;
        lastStart = start;
        const std::u32string cells = CodePoints::toUtf32(text);
        TextPos position = 0;
        for (size_t i = 0; i + 4 < cells.size(); ++i) {
            if (cells[i] == U'<' && cells[i + 1] == U'<' && cells[i + 3] == U'>' && cells[i + 4] == U'>') {
                if (TextPos(i) > position)
                    words.emplace_back(position, TextPos(i) - position, TextSegment::Text, 0xFF0000, 0, false, false, false);
                auto p = std::make_shared<TextPlaceholder>(TextPos(i), 5, TextPos(i) + 2, 1, 0x0000FF, 0, false, false, false);
                words.push_back(*p);
                placeholders.push_back(p);
                position = TextPos(i) + 5;
            }
        }
        // The closing CR is a run of its own, as line breaks are for a real definition.
        const TextPos end = TextPos(cells.size()) - (!cells.empty() && cells.back() == U'\r' ? 1 : 0);
        if (end > position)
            words.emplace_back(position, end - position, TextSegment::Text, 0xFF0000, 0, false, false, false);
        if (end < TextPos(cells.size()))
            words.emplace_back(end, 1, TextSegment::LineBreak, 0, 0, false, false, false);
        return text.contains(QLatin1String("/*")) && !text.contains(QLatin1String("*/")) ? openComment : nullptr;
    }
    LineSymbolsPtr ScanSymbols(const QString &text, qsizetype length) override
    {
        const QString lineText = length < 0 ? text : text.left(length);
        if (!lineText.contains(QLatin1Char('#')))
            return nullptr;
        auto symbols = std::make_shared<toolkit::Dictionary>();
        symbols->setValue(lineText.trimmed(), 1);
        return symbols;
    }
    qint64 IsBlockStart(const QString &lineText, const QString &stateIn, QString &stateOut, BlockRule &rule) override
    {
        stateOut = stateIn;
        if (lineText.contains(QLatin1Char('{'))) {
            rule = braces;
            return 1;
        }
        if (lineText.contains(QLatin1Char('['))) {
            rule = brackets;
            return 1;
        }
        return 0;
    }
    bool IsBlockEnd(const QString &lineText, const QString &stateIn, QString &stateOut, BlockRule &rule) override
    {
        stateOut = stateIn;
        if (lineText.contains(QLatin1Char('}'))) {
            rule = braces;
            return true;
        }
        if (lineText.contains(QLatin1Char(']'))) {
            rule = brackets;
            return true;
        }
        return false;
    }

    const BlockRule braces = std::make_shared<int>(1);
    const BlockRule brackets = std::make_shared<int>(2);
    const HighlightContextPtr openComment = contextToken();
    int highlightCalls = 0;
    HighlightContextPtr lastStart;
};

// Brings every line's block data up to date with the definition, as the editor's indentation
// pass does.
inline void updateBlocks(LineManager &lines, GapBuffer &buffer, SyntaxDefinition &definition)
{
    for (LineIndex i = 0; i < lines.Count(); ++i) {
        TextLinePtr line = lines.getLine(i);
        line->UpdateIndentationState(&definition, QString(),
                                     buffer.getText(line->Offset(), line->Length() - line->delimiterLength()));
    }
}

} // namespace edtest
