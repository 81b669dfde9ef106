// Indentation from the syntax definition's blocks: a line that opens a block indents the lines
// after it, a closing line goes back to its opening line's level, and a continued line is
// indented by the definition's continuation amount. With IndentVisually the level is a pixel
// shift that painting applies; without it the line's leading white space becomes tabs, through
// the replace path (undoable).
//
// Lines that edits mark wait in the line table's window until the next paint re-indents them
// (KeepEntireTextIndented). A newly loaded text is a backlog of its own: every line waits, so the
// paint re-indents the lines it shows at once and leaves the rest to slices of a few milliseconds
// on a zero timer; the first screen of a 280,000-line text paints without walking all of it. The
// backlog is kept apart from the edits' window (whose walk stops at the first unchanged line past
// the last edited one), so an edit made while slices are pending cannot end the backlog early.
#include "CodeEditField.h"

#include "GapBuffer.h"
#include "LineManager.h"
#include "LinesLock.h"
#include "toolkit/Timer.h"

#include <QElapsedTimer>
#include <algorithm>

namespace {

// The work of one slice of re-indentation between two turns of the event loop.
constexpr qint64 SliceNanoseconds = 4'000'000;

qsizetype leadingWhitespace(const QString &text)
{
    qsizetype lead = 0;
    while (lead < text.size() && (text.at(lead) == u' ' || text.at(lead) == u'\t'))
        ++lead;
    return lead;
}

} // namespace

QString CodeEditField::indentStr(qint64 levels)
{
    if (mIndentString.isEmpty()) {
        mIndentString = QStringLiteral("\t");
        for (int i = 0; i < 8; ++i)
            mIndentString += mIndentString; // 256 tabs
    }
    return mIndentString.left(std::clamp<qint64>(levels, 0, mIndentString.size()));
}

bool CodeEditField::private_indentline(LineIndex index, bool discardWhitespace, std::optional<QString> &state)
{
    TextLinePtr line = lineAt(index);
    if (!line)
        return true;
    if (!mSyntaxDefinition) {
        line->setIndent(0);
        return false;
    }
    const bool wasDirty = line->isDirty;
    QString lineText = TextStorage().getText(line->Offset(), line->Length() - line->delimiterLength());
    qsizetype lead = leadingWhitespace(lineText);
    const QString trimmed = lineText.mid(lead);
    bool changed = false;

    if (mIndentVisually && discardWhitespace && lead > 0) {
        if (CurrentEventID <= 0)
            CurrentEventID = newUndoEventID();
        private_replace(line->Offset(), lead, QString(), false, CurrentEventID, true, true);
        line = lineAt(index); // the edit may have put another line object there
        lineText = trimmed;
        lead = 0;
        changed = true;
    }

    line->UpdateIndentationState(mSyntaxDefinition.get(), state ? *state : line->IndentationStateIn(), trimmed);
    if (line->ChangedIndentStateAndReset())
        changed = true;
    state = line->IndentationStateOut();

    const qint64 unit = mIndentVisually ? IndentPixels : 1;
    qint64 target = 0;
    if (line->isBlockEnd()) {
        LineIndex opening = lines().previousBlockStartLine(index, false);
        if (opening == -1)
            opening = std::max<LineIndex>(0, index - 1);
        const TextLinePtr openingLine = lineAt(opening);
        target = openingLine ? openingLine->indent() : 0;
    } else if (const TextLinePtr previous = lineAt(index - 1)) {
        const qint64 continuation =
            mSyntaxDefinition->IsLineContinuation(TextStorage().getText(previous->Offset(), previous->Length()));
        TextLinePtr base = previous;
        qint64 k = 0;
        if (continuation > 0) {
            // The first continued line is indented by the amount; the next ones stay with it.
            line->isContinuedFromLine = previous->isContinuedFromLine < 0 ? index - 1 : previous->isContinuedFromLine;
            k = previous->isContinuedFromLine < 0 ? continuation : 0;
        } else {
            // After a chain of continued lines, back to the line the chain started from.
            if (previous->isContinuedFromLine < 0)
                k = previous->blockIndentation();
            else
                base = lineAt(previous->isContinuedFromLine);
            line->isContinuedFromLine = -1;
        }
        target = base ? base->indent() + k * unit : 0;
    }
    if (target != line->indent() || line->NeedsIndentation) {
        line->setIndent(target);
        changed = true;
    }

    if (mIndentVisually) {
        line->isDirty = wasDirty;
        return changed;
    }
    const QString oldWhitespace = lineText.left(lead);
    const QString newWhitespace = discardWhitespace ? indentStr(line->indent()) : indentStr(line->indent()) + oldWhitespace;
    if (newWhitespace == oldWhitespace)
        return changed;
    if (CurrentEventID <= 0)
        CurrentEventID = newUndoEventID();
    private_replace(line->Offset(), lead, newWhitespace, false, CurrentEventID, true, true);
    if (const TextLinePtr edited = lineAt(index))
        edited->isDirty = wasDirty;
    return true;
}

void CodeEditField::ReindentText()
{
    ReindentText(0, lines().Count() - 1);
    mIndentBacklog = -1; // every line is indented now
}

void CodeEditField::ReindentText(LineIndex first, LineIndex last)
{
    // One pass under one lock and one undo group; the main thread does not yield, so the pass
    // runs whole (the lock is never held across a yield).
    LinesLock lock(lines());
    if (CurrentEventID <= 0)
        CurrentEventID = newUndoEventID();
    setIgnoreRepaint(true);
    bool changed = false;
    std::optional<QString> state;
    for (LineIndex index = first; index <= last; ++index) {
        if (private_indentline(index, true, state)) {
            InvalidateLine(index);
            changed = true;
        }
        lines().LineIsIndented(index);
    }
    setIgnoreRepaint(false);
    if (changed)
        Highlight();
}

void CodeEditField::updateIndentation()
{
    if (!mKeepEntireTextIndented)
        return;
    // The lines on screen now; the lines below them wait for the slices.
    const LineIndex lastOnScreen = firstShownLine() + std::max(MaxVisibleLines(), VisibleLineRange().Length()) + 1;
    if (!indentWaitingLines(lastOnScreen, -1)) {
        if (!mIndentTimer)
            mIndentTimer = new toolkit::Timer(0, toolkit::Timer::Mode::Off, [this] { indentSlice(); }, this);
        mIndentTimer->setMode(toolkit::Timer::Mode::Single);
    }
}

void CodeEditField::indentSlice()
{
    if (!mKeepEntireTextIndented)
        return;
    QElapsedTimer clock;
    clock.start();
    if (!indentWaitingLines(-1, SliceNanoseconds, &clock))
        mIndentTimer->setMode(toolkit::Timer::Mode::Single);
}

bool CodeEditField::indentWaitingLines(LineIndex stopAfter, qint64 budgetNanoseconds, const QElapsedTimer *clock)
{
    LinesLock lock(lines());
    LineManager &table = lines();
    const bool discard = !mIndentVisually;
    const auto mustPause = [&](LineIndex index) {
        const bool pastScreen = stopAfter >= 0 && index >= stopAfter;
        const bool outOfTime = clock && clock->nsecsElapsed() >= budgetNanoseconds;
        return (pastScreen || outOfTime) && index + 1 < table.Count();
    };
    // The state comes from the line above, where the last run (or slice) left it.
    const auto stateAbove = [this](LineIndex index) {
        std::optional<QString> state;
        if (const TextLinePtr previous = lineAt(index - 1))
            state = previous->IndentationStateOut();
        return state;
    };

    // The lines that edits marked: from the first of them on, until a line past the last of
    // them keeps its indentation. Lines of a loaded text not reached yet are the backlog's.
    const LineIndex end = mIndentBacklog >= 0 ? std::min(mIndentBacklog, table.Count()) : table.Count();
    LineIndex index = table.FirstLineForIndentation();
    std::optional<QString> state = stateAbove(index);
    for (; index < end; ++index) {
        // A long line edited is indented again after the paint, in a slice: its block markers
        // are searched in the whole line, which the key's paint does not wait for.
        if (!clock) {
            const TextLinePtr line = lineAt(index);
            if (line && line->Length() >= TextLine::LongLine)
                return false;
        }
        const bool changed = private_indentline(index, discard, state);
        if (!changed && table.LastLineForIndentation() < index)
            break;
        if (!mIndentVisually || changed)
            InvalidateLine(index);
        table.LineIsIndented(index);
        if (mustPause(index))
            return false;
    }
    table.IndentationFinished();

    // The backlog of a loaded text: every line, in order, to the end.
    if (mIndentBacklog < 0)
        return true;
    state = stateAbove(mIndentBacklog);
    for (; mIndentBacklog < table.Count(); ++mIndentBacklog) {
        private_indentline(mIndentBacklog, discard, state);
        if (!mIndentVisually)
            InvalidateLine(mIndentBacklog);
        if (mustPause(mIndentBacklog)) {
            ++mIndentBacklog;
            return false;
        }
    }
    mIndentBacklog = -1;
    return true;
}
