/*
 * The constructors share enter(), which makes the table's section on demand; the destructor undoes
 * exactly that one entry.
 */
#include "LinesLock.h"

#include "LineManager.h"
#include "LinesOwner.h"
#include "toolkit/CriticalSection.h"

LinesLock::LinesLock(LinesOwner *field)
{
    if (field)
        enter(field->private_lines());
}

LinesLock::LinesLock(LineManager &lines)
{
    enter(lines);
}

void LinesLock::enter(LineManager &lines)
{
    if (!lines.linesLock)
        lines.linesLock = std::make_shared<toolkit::CriticalSection>();
    std::shared_ptr<toolkit::CriticalSection> section = lines.linesLock;
    // A refused Enter() leaves m_section null, so the destructor has nothing to leave.
    if (section->Enter()) {
        m_section = std::move(section);
        mLineMgr = &lines;
    }
}

LinesLock::~LinesLock()
{
    if (m_section)
        m_section->Leave();
}
