// UndoManager: the undo and redo history of one editor field, and the count of changes since
// the clean point.
//
// Promise: actions pushed one after the other with the same non-zero event id are undone and
// redone as one step (newest first on undo, oldest first on redo); id 0 never groups. While an
// action's Undo or Redo runs (IsUndoing), actions pushed by the field's own edit paths are not
// recorded, so undo never records itself. A push empties the redo history.
// Dirty count: +1 for every action moved onto the undo stack (push, redo), -1 for every action
// moved onto the redo stack (undo); 0 after construction, Reset() and ResetDirtyFlag(); it may go
// below 0 (undoing past the clean point). IsDirty() is "count != 0", or the clean point is lost:
// a push while the count is below 0 empties the redo history that held the clean state, so no
// run of undos and redos can bring the text back to it (the count alone would read 0 again after
// "clean, undo, new edit"). Reset() and ResetDirtyFlag() set a new clean point.
// Saved point: a second point of the same kind, where the text is the one its document was last
// saved or opened with (the clean point follows the host's copy of the text instead, which it
// takes more often): MarkSavedPoint() sets it; it moves with every action as the dirty count
// does; it is lost (IsAtSavedPoint() false until it is marked again) by Reset() and by a push
// that empties the redo history holding it. So an Undo back to the saved text, and only that,
// comes to it again, and a Redo away from it leaves it.
// Disabled (Enabled false): nothing is recorded, CanUndo/CanRedo answer false and Undo/Redo do
// nothing; the stacks keep their contents.
// Failures: an exception from an action's Undo or Redo reaches the caller after the action has
// moved to the other stack; IsUndoing is false again; older actions of the group stay.
// Main thread only (menus, keys); the field holds its LinesLock around Undo and Redo.
#pragma once

#include "UndoableAction.h"

#include <QList>
#include <functional>

class UndoManager {
public:
    UndoManager();

    void Push(const UndoableActionPtr &action);
    void Undo();
    void Redo();
    void Undo(qint64 eventID);
    void Redo(qint64 eventID);
    void Reset();
    void ResetDirtyFlag()
    {
        undoStackIndex = 0;
        cleanPointLost = false;
    }

    [[nodiscard]] bool IsDirty() const { return undoStackIndex != 0 || cleanPointLost; }
    void MarkSavedPoint()
    {
        savedDistance = 0;
        savedPointKnown = true;
    }
    [[nodiscard]] bool IsAtSavedPoint() const { return savedPointKnown && savedDistance == 0; }
    [[nodiscard]] bool IsUndoing() const { return undoing; }
    [[nodiscard]] bool CanUndo() const { return mEnabled && !UndoStack.isEmpty(); }
    [[nodiscard]] bool CanRedo() const { return mEnabled && !RedoStack.isEmpty(); }
    [[nodiscard]] bool Enabled() const { return mEnabled; }
    void setEnabled(bool enabled) { mEnabled = enabled; }

    [[nodiscard]] qint64 dirtyCount() const { return undoStackIndex; }
    [[nodiscard]] const QList<UndoableActionPtr> &undoStack() const { return UndoStack; }
    [[nodiscard]] const QList<UndoableActionPtr> &redoStack() const { return RedoStack; }

    // Asks the application to re-evaluate its menus (Undo and Redo follow CanUndo and CanRedo).
    // By default one re-evaluation is requested for the next event-loop turn, however many
    // changes come before it; tests may count the requests instead.
    std::function<void()> menusChanged;

private:
    void addActionToUndoStack(const UndoableActionPtr &action);
    void addActionToRedoStack(const UndoableActionPtr &action);

    bool mEnabled = true;
    QList<UndoableActionPtr> RedoStack; // newest last
    bool undoing = false;               // true only while one action's Undo or Redo runs
    QList<UndoableActionPtr> UndoStack; // newest last
    qint64 undoStackIndex = 0;          // the dirty count
    bool cleanPointLost = false;        // the clean state went with an emptied redo history
    qint64 savedDistance = 0;           // actions from the saved point (below 0: undone past it)
    bool savedPointKnown = false;       // false: no saved point, or it went with the redo history
};
