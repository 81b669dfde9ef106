// Helpers shared by every test executable.
//
// The test main points HOME and the XDG folders at a fresh temporary folder before any test
// runs, so no test ever reads or writes the real home. Tests that need a clean home of their
// own use TempHome, which does the same for its lifetime and restores the previous one after.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace qbtest {

// Points HOME, XDG_DATA_HOME, XDG_STATE_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME at a new
// temporary folder for its lifetime.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    QString path() const { return m_dir.path(); }
    // A path below the home, for example file("Documents/x.xml").
    QString file(const QString &relative) const;

private:
    QTemporaryDir m_dir;
    QList<QPair<QByteArray, QByteArray>> m_saved; // variable, previous value
};

// The folder of real FileMaker clipboard XML, or an empty string when it is not there
// (tests then GTEST_SKIP).
QString corpusDir();
// The project's source folder (for fixtures under tests/).
QString sourceDir();
// Reads a whole file; empty when it cannot be read.
QByteArray readFile(const QString &path);

} // namespace qbtest

// Skips the current test when the corpus is not present.
#define QB_REQUIRE_CORPUS()                                                     \
    do {                                                                        \
        if (qbtest::corpusDir().isEmpty())                                      \
            GTEST_SKIP() << "the FileMaker corpus folder is not present";       \
    } while (0)
