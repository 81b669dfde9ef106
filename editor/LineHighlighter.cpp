#include "LineHighlighter.h"

#include "GapBuffer.h"
#include "LineManager.h"
#include "LinesLock.h"
#include "Message.h"
#include "MessageCenter.h"
#include "ModifiedLineRangeManager.h"

#include <QElapsedTimer>

#include <algorithm>

LineHighlighter::LineHighlighter(std::weak_ptr<HighlighterHost> field, std::shared_ptr<SyntaxDefinition> definition)
    : definition(std::move(definition))
    , mOwner(std::move(field))
{
    setPriority(Priority);
}

std::shared_ptr<HighlighterHost> LineHighlighter::owner()
{
    return mOwner.lock();
}

void LineHighlighter::Event_Run()
{
    if (!owner())
        return;
    for (;;) {
        ProcessVisibleLines();
        ProcessDirtyLines();
        const std::shared_ptr<HighlighterHost> host = owner();
        if (!host)
            return;
        if (host->changedLines().RangeCount() == 0) {
            HighlightingDone();
            return;
        }
        yield();
    }
}

void LineHighlighter::ProcessVisibleLines()
{
    bool highlighted = false;
    for (qint64 step = 0;; ++step) {
        {
            const std::shared_ptr<HighlighterHost> host = owner();
            if (!host)
                return;
            // Read afresh after every yield: the field may have scrolled or lost lines meanwhile.
            const DataRange visible = host->VisibleLineRange();
            const qint64 count = std::max(host->MaxVisibleLines(), visible.Length());
            const LineIndex index = visible.Offset() + step;
            if (step > count + 1)
                break;
            LinesLock lock(host.get());
            if (index >= host->private_lines().Count())
                break;
            if (host->changedLines().RemoveLine(index) && highlightLine(*host, index))
                highlighted = true; // a long line's part before its last changes nothing shown
        }
        yield();
    }
    if (highlighted)
        DoneWithScreenLines();
}

void LineHighlighter::ProcessDirtyLines()
{
    // The lines are coloured a few at a time between two yields, as long as they are quick: a
    // yield after every line of a big clip costs a scheduler's round for each. Each line still
    // reads its field afresh, and a kill still ends the run right after the line under way.
    constexpr int LinesPerStep = 32;
    constexpr qint64 StepNs = 250'000;
    QElapsedTimer clock;
    clock.start();
    int sinceYield = 0;
    for (;;) {
        {
            const std::shared_ptr<HighlighterHost> host = owner();
            if (!host)
                return;
            LinesLock lock(host.get());
            LineIndex index = -1;
            if (!host->changedLines().RemoveNextLine(index))
                return;
            // A long line on the screen, whose parts came here after the first: its last part
            // repaints it.
            if (highlightLine(*host, index) && onScreen(*host, index))
                DoneWithScreenLines();
        }
        if (++sinceYield < LinesPerStep && !killRequested() && clock.nsecsElapsed() < StepNs)
            continue;
        yield();
        sinceYield = 0;
        clock.start();
    }
}

void LineHighlighter::HighlightLine(LineIndex index)
{
    const std::shared_ptr<HighlighterHost> host = owner();
    if (!host)
        return;
    LinesLock lock(host.get());
    highlightLine(*host, index);
}

bool LineHighlighter::onScreen(HighlighterHost &host, LineIndex index)
{
    const DataRange visible = host.VisibleLineRange();
    return index >= visible.Offset() && index <= visible.Offset() + std::max(host.MaxVisibleLines(), visible.Length()) + 1;
}

bool LineHighlighter::highlightLine(HighlighterHost &field, LineIndex index)
{
    HighlighterHost *host = &field;
    const bool foldings = host->EnableLineFoldings();
    LineManager &lines = host->private_lines();
    const TextLinePtr line = lines.getLine(index);
    if (!line)
        return false;
    const TextLinePtr previous = lines.getLine(index - 1);
    const HighlightContextPtr start = previous ? previous->Context : nullptr;
    const HighlightContextPtr old = line->Context;
    // A long line is coloured a part at a time: it stays changed until its last part, and the
    // window answers between the parts.
    HighlightContextPtr now;
    if (line->HighlightPart(definition.get(), host->TextStorage(), start, 0x000000, PartNs, now) ==
        TextLine::Colouring::More) {
        host->changedLines().AddRange(index, 1);
        return false;
    }

    // A block start whose fold no longer agrees with its closing line's visibility, or a folded
    // line that no longer starts a block, is unfolded or folded again.
    if (foldings && (line->isBlockStart() || line->folded)) {
        const LineIndex endIndex = lines.nextBlockEndLine(index, true);
        if (const TextLinePtr end = lines.getLine(endIndex)) {
            const bool disagrees = (line->folded && end->visible) || (!line->folded && !end->visible);
            if (disagrees || (line->folded && !line->isBlockStart()))
                lines.toggleLineFolding(index);
        }
    }
    LineHighlighted(index);

    // The next line starts in another context now: it is next in the changed-line pass.
    if (now != old && index + 1 < lines.Count()) {
        host->changedLines().AddRange(index + 1, 1);
        host->InvalidateLine(index + 1);
    }
    return true;
}

void LineHighlighter::LineHighlighted(LineIndex index)
{
    if (!MessageCenter::hasType(this))
        return; // nobody listens: no message to build for every line
    Message message(this, this);
    message.AddInfo(1, 1);
    message.AddInfo(2, qint64(index));
    MessageCenter::sendMessage(message);
}

void LineHighlighter::DoneWithScreenLines()
{
    Message message(this, this);
    message.AddInfo(1, 2);
    MessageCenter::sendMessage(message);
}

void LineHighlighter::HighlightingDone()
{
    if (MessageCenter::isMessageInQueue(this, 1, 0))
        return;
    Message message(this, this);
    message.AddInfo(1, 0);
    MessageCenter::queueMessage(message);
}
