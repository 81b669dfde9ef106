// HighlighterHost: what the background highlighter needs of the editor field it colours: the
// field's text, lines, lines lock and changed-line list, which lines are on screen, whether
// blocks fold, and a repaint of one line. The editor field implements it; tests drive the
// highlighter through a host of their own.
//
// Threads: every call comes from the highlighter's fiber or the main thread, never both at
// once (fibers run on the main thread); the highlighter calls the line accessors only while it
// holds the lines lock.
#pragma once

#include "DataRange.h"
#include "LinesOwner.h"
#include "TextPos.h"

class GapBuffer;
class ModifiedLineRangeManager;

class HighlighterHost : public LinesOwner {
public:
    [[nodiscard]] virtual GapBuffer &TextStorage() = 0;
    [[nodiscard]] virtual ModifiedLineRangeManager &changedLines() = 0;
    // The lines painted last: Offset the first, Length how many (-1 before the first paint).
    [[nodiscard]] virtual DataRange VisibleLineRange() const = 0;
    // How many lines fit in the field.
    [[nodiscard]] virtual qint64 MaxVisibleLines() const = 0;
    [[nodiscard]] virtual bool EnableLineFoldings() const = 0;
    // Marks one line for repainting.
    virtual void InvalidateLine(LineIndex index) = 0;
};
