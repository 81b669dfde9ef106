// SystemVersionDouble: the SystemVersion of the tests; answers its two fields. Install one for
// the life of a guard with SystemVersionDouble::installNew(major, minor).
#pragma once

#include "platform/SystemVersion.h"

namespace platform {

class SystemVersionDouble : public SystemVersion {
public:
    SystemVersionDouble(int major, int minor) : major(major), minor(minor) {}
    [[nodiscard]] int majorVersion() const override { return major; }
    [[nodiscard]] int minorVersion() const override { return minor; }

    int major;
    int minor;

    struct Guard {
        std::shared_ptr<SystemVersionDouble> version;
        std::shared_ptr<SystemVersion> previous;
        ~Guard() { SystemVersion::install(previous); }
    };
    [[nodiscard]] static std::unique_ptr<Guard> installNew(int major, int minor)
    {
        auto guard = std::make_unique<Guard>();
        guard->version = std::make_shared<SystemVersionDouble>(major, minor);
        guard->previous = SystemVersion::install(guard->version);
        return guard;
    }
};

} // namespace platform
