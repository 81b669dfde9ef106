// The desktop's font configuration (fontconfig's files and font caches), read on a thread of
// its own at the start of the program, while Qt loads its platform plug-in and connects to the
// display. Reading it takes several milliseconds that the main thread otherwise spends at the
// first text it measures, in the middle of making the main window.
//
// fontconfig reads its configuration once per process: the first caller reads it, later ones
// use it. Two readers at the same time would each read it whole (the later result is dropped),
// so the main thread waits for this one (wait()) before it makes any window. Nothing else in the
// program changes: the same configuration, read by the same library, a little earlier.
#pragma once

#include <thread>

namespace platform {

class FontConfigurationLoad {
public:
    FontConfigurationLoad(); // starts the read
    ~FontConfigurationLoad(); // waits for it, when nobody has
    FontConfigurationLoad(const FontConfigurationLoad &) = delete;
    FontConfigurationLoad &operator=(const FontConfigurationLoad &) = delete;

    // Returns once the configuration is read (at once after the first call).
    void wait();

private:
    std::thread m_reader;
};

} // namespace platform
