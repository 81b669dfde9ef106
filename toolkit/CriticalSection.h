// CriticalSection: a re-entrant lock between the main stack and Quillbox's cooperative threads.
//
// The owner is whoever runs when Enter() is called: the running thread's fiber
// (Thread::current()) or the main thread's own stack (Thread::current() is null there). The
// owner may enter again; the section is free once every Enter() has been matched by a Leave().
//
// Waiting: a thread that finds the section held by another owner yields until it is free (a
// Kill() ends that wait with ThreadKilled, holding nothing). The main stack never waits for a
// thread (nothing may block the event loop that the threads run on), so it must never find the
// section held by one. That holds as long as nothing keeps a section across a yield: threads
// switch only inside yield() and Sleep(), so a holder that releases before its next yield is
// never seen by another owner. Enter() on the main stack while a thread holds the section is a
// broken rule: QB_ASSERT reports it (fatal in tests) and Enter() answers false without holding,
// so the caller goes on unlocked instead of freezing the program.
//
// Invariants: depth() == 0 exactly when the section is free; while held, the owner is fixed.
#pragma once

namespace toolkit {

class Thread;

class CriticalSection {
public:
    CriticalSection() = default;
    ~CriticalSection();
    CriticalSection(const CriticalSection &) = delete;
    CriticalSection &operator=(const CriticalSection &) = delete;

    // Takes the section (again) for the running owner; see the class comment for waiting. True
    // when held afterwards; false only on the main stack when a thread holds it.
    [[nodiscard]] bool Enter();
    // Takes the section only when that needs no wait.
    [[nodiscard]] bool TryEnter();
    // Gives back one Enter() of the running owner. A Leave() by anyone else is reported and
    // ignored.
    void Leave();

    [[nodiscard]] bool isHeld() const { return m_depth > 0; }
    // Held by the running owner (the current fiber or the main stack).
    [[nodiscard]] bool isHeldByCurrent() const;
    [[nodiscard]] int depth() const { return m_depth; }

    // Holds a section for a scope. Leaves only what it entered.
    class Locker {
    public:
        explicit Locker(CriticalSection &section) : m_section(section), m_entered(section.Enter()) {}
        ~Locker()
        {
            if (m_entered)
                m_section.Leave();
        }
        Locker(const Locker &) = delete;
        Locker &operator=(const Locker &) = delete;
        [[nodiscard]] bool entered() const { return m_entered; }

    private:
        CriticalSection &m_section;
        bool m_entered;
    };

private:
    bool takeIfFree(Thread *who);

    Thread *m_owner = nullptr; // meaningful while m_depth > 0; null is the main stack
    int m_depth = 0;
};

} // namespace toolkit
