// A benchmark's home of its own and the step renderer's world, for the benchmarks and for the
// programs they run (the recorder's road), which include this header alone: BenchSupport.h
// brings the benchmark library, whose streams a program of its own does not want.
#pragma once

#include "toolkit/MessageBoxService.h"

#include <QByteArray>
#include <QString>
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

// The world the step renderer needs, set up once per run: the FileMaker strings (English), the
// preferences with their defaults, and the renderer plugged into the step objects.
void ensureStepWorld();
// The same world in the data home already set (XDG_DATA_HOME), where a strings database made
// before is opened as the program opens its own; for the programs the benchmarks run.
void setUpStepWorld();
