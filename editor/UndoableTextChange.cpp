/*
 * Keeps the state that the undo records share and finishes their work: the derived class changes
 * the text first, then calls one of the two helpers.
 */
#include "UndoableTextChange.h"

#include "LineManager.h"
#include "UndoTarget.h"

#include <algorithm>

UndoableTextChange::UndoableTextChange(const std::weak_ptr<UndoTarget> &owner, TextPos offset, TextPos length,
                                       const QList<TextLineAttributesPtr> &attrs, TextPos oldCaretPos, qint64 eventID)
    : attrs(attrs)
    , length(length)
    , offset(offset)
    , oldCaretPos(oldCaretPos)
    , Reference(owner)
{
    setEventID(eventID);
}

void UndoableTextChange::restoreLinesAndCaret(UndoTarget &field) const
{
    // offset and length describe the range before the change, so the old text must be back
    // already.
    field.private_lines().setAttributesOfLinesInRange(offset, length, attrs);
    field.setSelStart(std::clamp<TextPos>(oldCaretPos, 0, field.TextLength()));
}

void UndoableTextChange::keepCaret(UndoTarget &field)
{
    field.setSelStart(std::clamp<TextPos>(field.CaretPos(), 0, field.TextLength()));
}
