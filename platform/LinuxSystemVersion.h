// LinuxSystemVersion: the system version on Linux. Linux has no numbering of its own in the
// program's scheme, and every supported Linux desktop offers what the program needs, so it
// answers 11.0: newer than any minimum the program asks for.
#pragma once

#include "platform/SystemVersion.h"

namespace platform {

class LinuxSystemVersion : public SystemVersion {
public:
    [[nodiscard]] int majorVersion() const override { return 11; }
    [[nodiscard]] int minorVersion() const override { return 0; }
};

} // namespace platform
