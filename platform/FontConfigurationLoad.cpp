/*
 * Runs FcInit() on a thread that the constructor starts and that wait() or the destructor joins
 * once.
 */
#include "platform/FontConfigurationLoad.h"

#include <fontconfig/fontconfig.h>

namespace platform {

FontConfigurationLoad::FontConfigurationLoad()
    : m_reader([] { FcInit(); })
{
}

FontConfigurationLoad::~FontConfigurationLoad()
{
    wait();
}

void FontConfigurationLoad::wait()
{
    if (m_reader.joinable())
        m_reader.join();
}

} // namespace platform
