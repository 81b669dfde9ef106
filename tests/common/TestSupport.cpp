#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>

namespace qbtest {

namespace {
const char *const kVars[] = {"HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"};
}

TempHome::TempHome()
{
    for (const char *var : kVars)
        m_saved.append({var, qgetenv(var)});
    const QString home = m_dir.path();
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/.local/share").toUtf8());
    qputenv("XDG_STATE_HOME", (home + "/.local/state").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
    qputenv("XDG_CACHE_HOME", (home + "/.cache").toUtf8());
    QDir(home).mkpath(".local/share");
    QDir(home).mkpath(".local/state");
    QDir(home).mkpath(".config");
    QDir(home).mkpath("Documents");
    QDir(home).mkpath("Desktop");
}

TempHome::~TempHome()
{
    for (const auto &[var, value] : m_saved)
        qputenv(var.constData(), value);
}

QString TempHome::file(const QString &relative) const
{
    return m_dir.path() + "/" + relative;
}

QString corpusDir()
{
    QString dir = qEnvironmentVariable("QB_CORPUS_DIR");
    if (dir.isEmpty())
        dir = QStringLiteral(QB_CORPUS_DIR_DEFAULT);
    if (!dir.isEmpty() && QFileInfo(dir + "/INDEX.tsv").exists())
        return QFileInfo(dir).canonicalFilePath();
    return {};
}

QString sourceDir()
{
    const QString dir = qEnvironmentVariable("QB_SOURCE_DIR");
    return dir.isEmpty() ? QStringLiteral(QB_SOURCE_DIR_DEFAULT) : dir;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace qbtest
