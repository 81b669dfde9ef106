// DebuggerObjectViewer: the developer's window that lists the objects alive in the program as the
// toolkit's table of live objects reports them (position, class name, object id, reference
// count), with the memory in use and the object count, and copies the listing to the pasteboard
// as tab-separated plain text.
//
// Layout (content 724 x 512; the list follows every edge, the buttons and field the bottom):
//   Listbox1 0,-1 724x460 (headings "#", "Object Class", "Object Id", "Object Refs")
//   BevelButton1 "Run debug" 24,472 149x22   TextField1 196,471 340x22   BevelButton2 "Copy" 555,471 149x22
//
// "Run debug" replaces the rows and the listing text (clipboardFormat: one line per row, the four
// values joined by tabs, each line ended by a carriage return) and writes the summary
// ("<bytes> bytes", line end, "<count> objects", line end). "Copy" with an empty listing does
// nothing; otherwise a new GetSetController of the viewer's own (replacing the last) puts the
// listing on the pasteboard as its plain text.
//
// The table of live objects listens while a viewer is open (toolkit::Runtime), so a viewer lists
// the objects made since it opened (or since the Debug menu was enabled). At most one viewer
// exists (instance); closing it deletes it, and the next one starts empty. Main thread only.
#pragma once

#include "toolkit/Window.h"

#include <QString>
#include <memory>

class GetSetController;

namespace toolkit {
class Listbox;
class PushButton;
class TextField;
} // namespace toolkit

class DebuggerObjectViewer : public toolkit::Window {
public:
    // The open viewer, or a new one, shown.
    static DebuggerObjectViewer &instance();
    // The open viewer; null when none is.
    [[nodiscard]] static DebuggerObjectViewer *existing();

    ~DebuggerObjectViewer() override;

    // -- properties
    QString clipboardFormat;                            // the listing of the last refresh
    std::unique_ptr<GetSetController> getSetController; // made by the last copy

    // -- controls
    toolkit::PushButton *BevelButton1 = nullptr; // "Run debug"
    toolkit::Listbox *Listbox1 = nullptr;
    toolkit::TextField *TextField1 = nullptr;
    toolkit::PushButton *BevelButton2 = nullptr; // "Copy"

    // -- handlers
    void BevelButton1_Action(); // refresh
    void Listbox1_Open();       // headings
    void BevelButton2_Action(); // copy

protected:
    DebuggerObjectViewer();
    void Event_Close() override;

private:
    bool m_closed = false;
};
