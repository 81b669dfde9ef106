#include "UndoManager.h"

#include "toolkit/Application.h"

namespace {

// Clears the undoing flag however the action's step ends.
struct UndoingScope {
    bool &flag;
    explicit UndoingScope(bool &f) : flag(f) { flag = true; }
    ~UndoingScope() { flag = false; }
};

} // namespace

UndoManager::UndoManager()
    // One pass for all the changes of one event-loop turn: typing pushes an action per key, and
    // the pass walks the whole menu bar.
    : menusChanged(toolkit::Application::refreshMenuItemsLater)
{
}

void UndoManager::addActionToUndoStack(const UndoableActionPtr &action)
{
    UndoStack.append(action);
    ++undoStackIndex;
    ++savedDistance;
}

void UndoManager::addActionToRedoStack(const UndoableActionPtr &action)
{
    RedoStack.append(action);
    --undoStackIndex;
    --savedDistance;
}

void UndoManager::Push(const UndoableActionPtr &action)
{
    if (undoing || !mEnabled || !action)
        return;
    if (undoStackIndex < 0)
        cleanPointLost = true; // the clean state lay in the redo history emptied below
    if (savedDistance < 0)
        savedPointKnown = false; // so did the saved one
    addActionToUndoStack(action);
    RedoStack.clear();
    if (menusChanged)
        menusChanged();
}

void UndoManager::Undo()
{
    if (CanUndo())
        Undo(UndoStack.last()->EventID());
}

void UndoManager::Redo()
{
    if (CanRedo())
        Redo(RedoStack.last()->EventID());
}

void UndoManager::Undo(qint64 eventID)
{
    if (!CanUndo())
        return;
    do {
        UndoingScope scope(undoing);
        if (UndoStack.last()->EventID() != eventID)
            break;
        const UndoableActionPtr action = UndoStack.takeLast();
        addActionToRedoStack(action);
        action->Undo();
    } while (eventID != 0 && CanUndo());
    if (menusChanged)
        menusChanged();
}

void UndoManager::Redo(qint64 eventID)
{
    if (!CanRedo())
        return;
    do {
        UndoingScope scope(undoing);
        if (RedoStack.last()->EventID() != eventID)
            break;
        const UndoableActionPtr action = RedoStack.takeLast();
        addActionToUndoStack(action);
        action->Redo();
    } while (eventID != 0 && CanRedo());
    if (menusChanged)
        menusChanged();
}

void UndoManager::Reset()
{
    UndoStack.clear();
    RedoStack.clear();
    undoStackIndex = 0;
    cleanPointLost = false;
    savedDistance = 0;
    savedPointKnown = false;
    undoing = false;
    if (menusChanged)
        menusChanged();
}
