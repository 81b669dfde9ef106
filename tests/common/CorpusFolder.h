// Where the FileMaker corpus is, found the same way by the tests and the benchmarks, whatever
// folder they run in: the folder QB_CORPUS_DIR names, else the shared corpus beside the checkout
// (QB_CORPUS_DIR_DEFAULT, an absolute path fixed when the build is configured). The corpus is
// there when its INDEX.tsv is.
#pragma once

#include <QFileInfo>
#include <QString>

#ifndef QB_CORPUS_DIR_DEFAULT
#error "QB_CORPUS_DIR_DEFAULT names the shared corpus beside the checkout (set by cmake/Layers.cmake)"
#endif

namespace qbcorpus {

// The folder the corpus is looked for in.
inline QString expectedFolder()
{
    const QString dir = qEnvironmentVariable("QB_CORPUS_DIR");
    return dir.isEmpty() ? QStringLiteral(QB_CORPUS_DIR_DEFAULT) : dir;
}

// The corpus's folder (its canonical path); empty when the corpus is not there.
inline QString folder()
{
    const QString dir = expectedFolder();
    return QFileInfo(dir + QStringLiteral("/INDEX.tsv")).isFile() ? QFileInfo(dir).canonicalFilePath() : QString();
}

} // namespace qbcorpus
