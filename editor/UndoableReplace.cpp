/*
 * Swaps two stored texts at one offset: each direction measures the text now in the field and puts
 * the other in its place, so undo and redo must alternate.
 */
#include "UndoableReplace.h"

#include "CodePoints.h"
#include "UndoTarget.h"

UndoableReplace::UndoableReplace(const std::weak_ptr<UndoTarget> &owner, TextPos offset, TextPos length,
                                 const QString &originalText, const QString &text,
                                 const QList<TextLineAttributesPtr> &attrs, TextPos oldCaretPos, qint64 eventID)
    : UndoableTextChange(owner, offset, length, attrs, oldCaretPos, eventID)
    , originalText(originalText)
    , text(text)
{
}

void UndoableReplace::Undo()
{
    if (const std::shared_ptr<UndoTarget> field = owner()) {
        // With originalText "ab" and text "xyz", undo replaces three characters and redo two.
        field->replaceVerbatim(offset, CodePoints::count(text), originalText);
        restoreLinesAndCaret(*field);
    }
}

void UndoableReplace::Redo()
{
    if (const std::shared_ptr<UndoTarget> field = owner()) {
        field->replaceVerbatim(offset, CodePoints::count(originalText), text);
        keepCaret(*field);
    }
}
