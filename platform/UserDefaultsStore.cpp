#include "platform/UserDefaultsStore.h"

#include "platform/ProgramIdentity.h"
#include "toolkit/DiskThread.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTimeZone>
#include <QtGlobal>

#include <map>
#include <mutex>

namespace platform {

namespace {

// A domain names a file: one that could leave the folder is no domain.
bool usableDomain(const QString &domain)
{
    return !domain.isEmpty() && !domain.contains(u'/') && !domain.startsWith(u'.');
}

// The stored text of a value under a type flag; none when the flag does not take the value.
std::optional<QString> storedText(const QString &flag, const QString &value)
{
    const QString f = flag.toLower();
    if (f == QLatin1String("-string"))
        return value;
    if (f == QLatin1String("-int") || f == QLatin1String("-integer")) {
        bool ok = false;
        const qlonglong n = value.trimmed().toLongLong(&ok);
        return ok ? std::optional<QString>(QString::number(n)) : std::nullopt;
    }
    if (f == QLatin1String("-float")) {
        bool ok = false;
        const double d = value.trimmed().toDouble(&ok);
        return ok ? std::optional<QString>(QString::number(d, 'g', 17)) : std::nullopt;
    }
    if (f == QLatin1String("-bool") || f == QLatin1String("-boolean")) {
        const QString v = value.trimmed().toLower();
        if (v == QLatin1String("true") || v == QLatin1String("yes") || v == QLatin1String("1"))
            return QStringLiteral("1");
        if (v == QLatin1String("false") || v == QLatin1String("no") || v == QLatin1String("0"))
            return QStringLiteral("0");
        return std::nullopt;
    }
    if (f == QLatin1String("-date")) {
        QDateTime when = QDateTime::fromString(value.trimmed(), Qt::ISODate);
        if (!when.isValid())
            when = QDateTime::fromString(value.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss t"));
        if (!when.isValid())
            return std::nullopt;
        return when.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
    }
    return std::nullopt;
}

// The entries taken and not yet in their files, under `lock`: file -> key -> the stored text, with
// the number of the write that took it (the disk thread forgets an entry once that write is in
// the file, unless a later write took the key meanwhile).
struct TakenWrites {
    std::mutex lock;
    std::map<QString, std::map<QString, std::pair<QString, quint64>>> entries;
    quint64 writes = 0;
};

TakenWrites &taken()
{
    // Lives until the process ends: the disk thread writes the last entries taken while the
    // process's statics go, some of them made after the thread's start.
    static TakenWrites *writes = new TakenWrites;
    return *writes;
}

// On the disk thread: the entry into its file.
void writeEntry(const QString &file, const QString &key, const QString &text, quint64 write)
{
    QDir().mkpath(QFileInfo(file).path());
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(key, text);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qWarning("The default %s could not be written to %s (status %d).", qPrintable(key), qPrintable(file),
                 int(settings.status()));
    TakenWrites &writes = taken();
    const std::lock_guard<std::mutex> held(writes.lock);
    auto entries = writes.entries.find(file);
    if (entries == writes.entries.end())
        return;
    const auto entry = entries->second.find(key);
    if (entry != entries->second.end() && entry->second.second == write)
        entries->second.erase(entry);
    if (entries->second.empty())
        writes.entries.erase(entries);
}

} // namespace

QString UserDefaultsStore::applicationDomain()
{
    return ProgramIdentity::identifier();
}

QString UserDefaultsStore::domainFile(const QString &domain)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Orvenna/")
        + domain + QStringLiteral(".conf");
}

std::optional<QString> UserDefaultsStore::read(const QString &domain, const QString &key)
{
    if (!usableDomain(domain) || key.isEmpty())
        return std::nullopt;
    {
        TakenWrites &writes = taken();
        const std::lock_guard<std::mutex> held(writes.lock);
        const auto entries = writes.entries.find(domainFile(domain));
        if (entries != writes.entries.end()) {
            const auto entry = entries->second.find(key);
            if (entry != entries->second.end())
                return entry->second.first;
        }
    }
    if (!QFileInfo::exists(domainFile(domain)))
        return std::nullopt;
    const QSettings settings(domainFile(domain), QSettings::IniFormat);
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

int UserDefaultsStore::write(const QString &domain, const QString &key, const QString &typeFlag, const QString &value)
{
    if (!usableDomain(domain) || key.isEmpty())
        return 1;
    const std::optional<QString> text = storedText(typeFlag, value);
    if (!text)
        return 1;
    const QString file = domainFile(domain);
    quint64 write = 0;
    {
        TakenWrites &writes = taken();
        const std::lock_guard<std::mutex> held(writes.lock);
        write = ++writes.writes;
        writes.entries[file][key] = {*text, write};
    }
    toolkit::DiskThread::post([file, key, text = *text, write] { writeEntry(file, key, text, write); });
    return 0;
}

} // namespace platform
