#include "toolkit/CriticalSection.h"

#include "toolkit/Assert.h"
#include "toolkit/Thread.h"

namespace toolkit {

CriticalSection::~CriticalSection()
{
    // A holder that outlives its section would leave a dangling section; report it.
    QB_ASSERT(m_depth == 0, return);
}

bool CriticalSection::takeIfFree(Thread *who)
{
    if (m_depth == 0) {
        m_owner = who;
        m_depth = 1;
        return true;
    }
    if (m_owner == who) {
        ++m_depth;
        return true;
    }
    return false;
}

bool CriticalSection::Enter()
{
    Thread *const who = Thread::current();
    if (takeIfFree(who))
        return true;
    // The main stack cannot wait: the holder is a thread parked at a yield, which is the
    // broken rule the class comment names.
    QB_ASSERT(who != nullptr, return false);
    while (!takeIfFree(who))
        Thread::yield(); // throws ThreadKilled when this thread is killed meanwhile
    return true;
}

bool CriticalSection::TryEnter()
{
    return takeIfFree(Thread::current());
}

void CriticalSection::Leave()
{
    QB_ASSERT(m_depth > 0 && m_owner == Thread::current(), return);
    --m_depth;
    if (m_depth == 0)
        m_owner = nullptr;
}

bool CriticalSection::isHeldByCurrent() const
{
    return m_depth > 0 && m_owner == Thread::current();
}

} // namespace toolkit
