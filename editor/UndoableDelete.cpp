/*
 * Replays one removal in either direction through a field it holds only weakly, so both calls do
 * nothing once the field is gone.
 */
#include "UndoableDelete.h"

#include "CodePoints.h"
#include "UndoTarget.h"

UndoableDelete::UndoableDelete(const std::weak_ptr<UndoTarget> &owner, TextPos offset, TextPos length,
                               const QString &text, const QList<TextLineAttributesPtr> &attrs, TextPos oldCaretPos,
                               qint64 eventID)
    : UndoableTextChange(owner, offset, length, attrs, oldCaretPos, eventID)
    , text(text)
{
}

void UndoableDelete::Undo()
{
    if (const std::shared_ptr<UndoTarget> field = owner()) {
        field->replaceVerbatim(offset, 0, text);
        restoreLinesAndCaret(*field);
    }
}

void UndoableDelete::Redo()
{
    if (const std::shared_ptr<UndoTarget> field = owner()) {
        // The amount to remove is counted from the stored text, not taken from length.
        field->private_remove(offset, CodePoints::count(text), true);
        keepCaret(*field);
    }
}
