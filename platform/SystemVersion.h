// SystemVersion: the version of the operating system that the program's minimum-version check
// compares with (a major and a minor number, in the numbering of the system Quillbox was
// designed for).
//
// The application uses LinuxSystemVersion, which answers a version that every check of the
// program accepts; tests install SystemVersionDouble to play older and newer systems.
#pragma once

#include <memory>

namespace platform {

class SystemVersion {
public:
    virtual ~SystemVersion() = default;
    [[nodiscard]] virtual int majorVersion() const = 0;
    [[nodiscard]] virtual int minorVersion() const = 0;

    // The installed answer; a LinuxSystemVersion until one is installed.
    static SystemVersion &instance();
    // Installs one (nullptr restores LinuxSystemVersion). Returns the previous one.
    static std::shared_ptr<SystemVersion> install(std::shared_ptr<SystemVersion> version);
};

} // namespace platform
