// UndoableAction: one recorded change of an editor field's text. Actions pushed one after the
// other with the same non-zero EventID are undone and redone as one step; an id of 0 never
// groups.
#pragma once

#include <QtGlobal>
#include <memory>

class UndoableAction {
public:
    virtual ~UndoableAction() = default;
    [[nodiscard]] virtual qint64 EventID() const = 0;
    virtual void setEventID(qint64 id) = 0;
    virtual void Redo() = 0;
    virtual void Undo() = 0;
};

using UndoableActionPtr = std::shared_ptr<UndoableAction>;
