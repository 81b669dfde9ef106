#include "platform/UserDefaultsStore.h"

#include "platform/ProgramIdentity.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTimeZone>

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
    if (!usableDomain(domain) || key.isEmpty() || !QFileInfo::exists(domainFile(domain)))
        return std::nullopt;
    const QSettings settings(domainFile(domain), QSettings::IniFormat);
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

int UserDefaultsStore::write(const QString &domain, const QString &key, const QString &typeFlag, const QString &value)
{
    if (!usableDomain(domain))
        return 1;
    return writeFile(domainFile(domain), key, typeFlag, value);
}

int UserDefaultsStore::writeFile(const QString &file, const QString &key, const QString &typeFlag, const QString &value)
{
    if (file.isEmpty() || key.isEmpty())
        return 1;
    const std::optional<QString> text = storedText(typeFlag, value);
    if (!text)
        return 1;
    QDir().mkpath(QFileInfo(file).path());
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(key, *text);
    settings.sync();
    return settings.status() == QSettings::NoError ? 0 : int(settings.status()) + 1;
}

} // namespace platform
