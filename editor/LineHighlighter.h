// LineHighlighter: the editor field's background highlighting thread. It takes the changed lines
// out of the field's ModifiedLineRangeManager, lines on screen first and then the rest in
// ascending order, colours each with the field's HighlightDefinition, keeps block folding in step
// with the new block markers, and reports to the field on the editor's message bus (type and
// sender: this object; entry 1 the kind):
//   1  a line was highlighted (entry 2: its index); sent at once, in the posting thread
//   2  the changed lines on screen are done; sent at once
//   0  no changed line is left; queued for the main thread, at most one waiting at a time
//
// Locking: the lines lock is held only inside one line's work, never across a yield, so edits
// on the main thread between two yields are never blocked (threads switch only at yields).
// After each yield the pass reads the visible range and the line count afresh.
//
// Carrying a context: when a line's end context changes (compared by identity), the next line
// starts in another context, so it is marked changed; the changed-line pass, which always takes
// the lowest changed line, highlights it next. The walk so goes on line by line, with a yield
// between lines, and stops at the first line whose end context stays what it was.
//
// States: NotRunning -Run-> Running -(no changed line left: completion queued)-> NotRunning;
// Kill() ends a run at its next yield, holding nothing; what was not taken out of the changed
// lines stays there. The definition may be replaced only while the thread is not running.
#pragma once

#include "HighlightDefinition.h"
#include "HighlighterHost.h"
#include "toolkit/Thread.h"

#include <memory>

class LineHighlighter : public toolkit::Thread {
public:
    static constexpr int Priority = 10;
    // A long line is coloured in parts of about this many nanoseconds (TextLine::HighlightPart).
    static constexpr qint64 PartNs = 3'000'000;

    LineHighlighter(std::weak_ptr<HighlighterHost> field, std::shared_ptr<SyntaxDefinition> definition);

    // Highlights one line (nothing for an index without a line) and marks the next line changed
    // when the line's end context changed. Also called on the main thread by the field for the
    // caret line.
    void HighlightLine(LineIndex index);

    std::shared_ptr<SyntaxDefinition> definition; // replaced by the field only while stopped

protected:
    void Event_Run() override;

private:
    [[nodiscard]] std::shared_ptr<HighlighterHost> owner();
    // HighlightLine's work, for a caller that holds the field and its lines lock.
    // Colours the line (or a part of a long one); true when it is done.
    bool highlightLine(HighlighterHost &field, LineIndex index);
    // Whether the line is among those the visible pass colours first.
    [[nodiscard]] static bool onScreen(HighlighterHost &host, LineIndex index);
    void ProcessVisibleLines();
    void ProcessDirtyLines();
    void LineHighlighted(LineIndex index);
    void DoneWithScreenLines();
    void HighlightingDone();

    std::weak_ptr<HighlighterHost> mOwner; // the field; may go first, then a run ends at once
};
