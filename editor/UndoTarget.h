// UndoTarget: what an undo record needs of the editor field it belongs to. The editor field
// implements it (beside LinesOwner, whose private_lines it shares) and hands its records a weak
// reference, so a closed field is never kept alive by its history: the field keeps the target
// it hands out (itself or a small forwarding object) in a std::shared_ptr for its whole life.
//
// Departure from the design the records follow: undoing and redoing restore text through
// replaceVerbatim(), which converts no line ending. The field's ordinary replace path converts
// every line ending of what it inserts to the table's line ending; replaying the removed text of
// a file with mixed line endings through it would change the text instead of restoring it.
#pragma once

#include "LinesOwner.h"
#include "TextPos.h"

#include <QString>

class UndoTarget : public LinesOwner {
public:
    // The field's replace path (the edit marks the line for re-indentation, takes the field's
    // current undo event id and puts the caret after the new text; nothing is recorded while
    // undoing) with the text stored exactly as given.
    virtual void replaceVerbatim(TextPos offset, TextPos length, const QString &text) = 0;
    // The field's delete path (private_remove); with moveCaret the caret goes to where the
    // removed text began.
    virtual void private_remove(TextPos offset, TextPos length, bool moveCaret) = 0;
    [[nodiscard]] virtual TextPos CaretPos() const = 0;
    [[nodiscard]] virtual TextPos TextLength() const = 0;
    // Collapses the selection to a caret at offset.
    virtual void setSelStart(TextPos offset) = 0;
};
