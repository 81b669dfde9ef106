// Helpers shared by the benchmark files.
#pragma once

#include "toolkit/MessageBoxService.h"

#include <QTemporaryDir>

#include <memory>

// A home of a benchmark's own: a new temporary folder, kept while the object lives, and the
// message-box double installed for as long, so nothing may wait for a click.
struct BenchHome {
    QTemporaryDir dir;
    std::unique_ptr<toolkit::MessageBoxServiceDouble::Guard> boxes = toolkit::MessageBoxServiceDouble::installNew();

    [[nodiscard]] QString path() const { return dir.path(); }
    // Points XDG_DATA_HOME at the folder, so the stores and the strings database live there.
    void useAsDataHome() const { qputenv("XDG_DATA_HOME", dir.path().toUtf8()); }
};
