// LinesLock: holds the lines lock of one editor field for as long as the object lives: the
// re-entrant critical section kept in the field's LineManager (linesLock, made by the first
// LinesLock that finds none).
//
// Every holder keeps it only for a stretch without a yield (one edit, one paint, one undo step,
// one highlighted line): threads switch only at yields, so the main thread then never meets a
// section held by the highlighter thread, which it must not wait for (see CriticalSection).
//
// The field may discard the table's section (set linesLock to null) while a LinesLock is alive,
// when it stops its highlighter; the LinesLock then leaves the section it entered, which it
// keeps alive, and the next LinesLock makes a fresh one. Made without a field it locks nothing.
#pragma once

#include <memory>

class LineManager;
class LinesOwner;

namespace toolkit {
class CriticalSection;
}

class LinesLock {
public:
    explicit LinesLock(LinesOwner *field);
    explicit LinesLock(LineManager &lines);
    ~LinesLock();
    LinesLock(const LinesLock &) = delete;
    LinesLock &operator=(const LinesLock &) = delete;

    // Whether this object holds the section (false without a field, and when the main thread
    // found the section held by a thread: a broken rule, reported by the section).
    [[nodiscard]] bool isHeld() const { return m_section != nullptr; }

private:
    void enter(LineManager &lines);

    LineManager *mLineMgr = nullptr;                      // not owned: the field's table
    std::shared_ptr<toolkit::CriticalSection> m_section; // the section entered; kept alive
};
