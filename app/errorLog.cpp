#include "app/errorLog.h"

#include "toolkit/FileSystemSteps.h"
#include "toolkit/SpecialFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace errorLog {
namespace {

QString &logFilePath()
{
    static QString path; // the only state of the log; empty while no file is named
    return path;
}

bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

} // namespace

void SetLogFile(const QString &name)
{
    if (!isPlainFileName(name)) {
        logFilePath().clear();
        return;
    }
    logFilePath() = QDir(toolkit::SpecialFolder::Logs().nativePath()).filePath(name);
    // The log names clips and files: the folder and its files are their owner's alone, an
    // existing folder tightened.
    if (QFileInfo::exists(toolkit::SpecialFolder::Logs().nativePath()))
        (void)toolkit::FileSystemSteps::makePrivate(toolkit::SpecialFolder::Logs().nativePath());
}

QString logFile()
{
    return logFilePath();
}

void ForgetLogFile()
{
    logFilePath().clear();
}

void newSession()
{
    writeLine(QStringLiteral("**********"));
    writeLine(QString());
}

QString timestampText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void Log(int level, const QString &message)
{
    try {
        writeLine(timestampText() + QLatin1Char('\t') + QString::number(level) + QLatin1Char('\t') + message);
    } catch (...) {
        // An entry that cannot be built is lost; the caller is on a failure path already.
    }
}

void writeLine(const QString &line)
{
    try {
        const QString path = logFilePath();
        if (path.isEmpty())
            return;
        const QString folder = QFileInfo(path).absolutePath();
        if (!QFileInfo::exists(folder) && toolkit::FileSystemSteps::makePrivate(folder) != 0)
            return;
        QByteArray bytes = line.toUtf8();
        bytes.append('\n');
        const QFileInfo existing(path);
        if (existing.exists() && existing.size() + bytes.size() > kLargestLogBytes) {
            // Set aside whole, so its last lines stay readable beside the new file's first.
            const QString previous = path + QStringLiteral(".1");
            QFile::remove(previous);
            if (!QFile::rename(path, previous))
                QFile::remove(path);
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return;
        file.write(bytes);
        file.close();
    } catch (...) {
        // Losing one line is all a failed write may cost.
    }
}

} // namespace errorLog
