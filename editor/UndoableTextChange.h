// UndoableTextChange: what the two kinds of undo record (UndoableDelete, UndoableReplace) share:
// the range, the attribute records of its lines taken before the change, the caret before it,
// the event id and the weak reference to the field.
#pragma once

#include "TextLineAttributes.h"
#include "TextPos.h"
#include "UndoableAction.h"

#include <QList>
#include <memory>

class UndoTarget;

class UndoableTextChange : public UndoableAction {
public:
    [[nodiscard]] qint64 EventID() const override { return EventDesc; }
    void setEventID(qint64 id) override { EventDesc = id; }
    // The field, or null when it is gone (its actions then change nothing).
    [[nodiscard]] std::shared_ptr<UndoTarget> owner() const { return Reference.lock(); }

    QList<TextLineAttributesPtr> attrs; // the records themselves, not copies
    qint64 EventDesc = 0;
    TextPos length = 0; // of the range the change removed or replaced
    TextPos offset = 0;
    TextPos oldCaretPos = 0;
    std::weak_ptr<UndoTarget> Reference;

protected:
    UndoableTextChange(const std::weak_ptr<UndoTarget> &owner, TextPos offset, TextPos length,
                       const QList<TextLineAttributesPtr> &attrs, TextPos oldCaretPos, qint64 eventID);
    // After an undo: the lines of the range get their records back and the caret goes where it
    // was, limited to the text.
    void restoreLinesAndCaret(UndoTarget &field) const;
    // After a redo: the caret stays where the edit left it, limited to the text.
    static void keepCaret(UndoTarget &field);
};
