/*
 * Converts between typed values and the text held by the defaults store, all within one domain. A
 * read fetches the printed text, strips its line breaks and picks a conversion by type name; a
 * write turns the value into text first and hands the type flag on unchanged. The read reports
 * failure through its result, the write only through a log entry.
 */
#include "macos/UserDefaults.h"

#include "app/QBMessaging.h"
#include "platform/UserDefaultsStore.h"
#include "toolkit/Text.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTimeZone>

namespace UserDefaults {

namespace {

// Tries each format only while the earlier ones gave no valid date; text that fits none yields an
// invalid QDateTime.
QDateTime readDate(const QString &text)
{
    QDateTime when = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss t"));
    if (!when.isValid())
        when = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
    // The literal +0000 format parses as local time. setTimeZone keeps the clock reading and
    // changes only the zone, so "10:20:30 +0000" becomes 10:20:30 UTC, not a shifted hour.
    if (when.isValid() && text.endsWith(QLatin1String("+0000")))
        when.setTimeZone(QTimeZone::utc());
    if (!when.isValid())
        when = QDateTime::fromString(text, Qt::ISODate);
    if (!when.isValid())
        when = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return when;
}

} // namespace

QString domain()
{
    return platform::UserDefaultsStore::applicationDomain();
}

bool GetUserDefault(const QString &key, const QString &type, QVariant &value)
{
    const std::optional<QString> printed = platform::UserDefaultsStore::read(domain(), key);
    if (!printed) {
        // A setting never written is no failure (the first start reads several); a domain that
        // is there but cannot be read is.
        const QFileInfo file(platform::UserDefaultsStore::domainFile(domain()));
        // A directory at that path counts as unreadable too, since isFile is false for it.
        if (file.exists() && !(file.isFile() && file.isReadable()))
            QBMessaging::QBDebuglogWithNotification(QStringLiteral("Could not get entry: ") + domain() + u' ' + key);
        return false;
    }
    QString text = *printed;
    text.remove(QStringLiteral("\r\n"));
    text.remove(u'\n');
    text.remove(u'\r');
    // The integer case narrows through qint64 and keeps the low 32 bits: 4294967297 becomes 1.
    const QString kind = type.toLower();
    if (kind == QLatin1String("boolean"))
        value = text == QLatin1String("1");
    else if (kind == QLatin1String("string"))
        value = text;
    else if (kind == QLatin1String("integer"))
        value = qint32(qint64(toolkit::leadingNumber(text)));
    else if (kind == QLatin1String("double"))
        value = toolkit::leadingNumber(text);
    else if (kind == QLatin1String("date"))
        value = readDate(text);
    else
        return false;
    return true;
}

void SetUserDefault(const QString &key, const QString &typeFlag, const QVariant &value)
{
    QString text;
    // The branch follows the type stored in the QVariant, not typeFlag; a date goes out in ISO
    // form without milliseconds.
    if (value.metaType().id() == QMetaType::Bool)
        text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    else if (value.metaType().id() == QMetaType::QDateTime)
        text = value.toDateTime().toString(Qt::ISODate);
    else
        text = value.toString();
    if (text == QLatin1String("0"))
        text = QStringLiteral("false");
    else if (text == QLatin1String("1"))
        text = QStringLiteral("true");
    const int status = platform::UserDefaultsStore::write(domain(), key, typeFlag, text);
    if (status != 0) {
        QBMessaging::QBDebuglogWithNotification(QStringLiteral("Could not set entry: ") + domain() + u' ' + key + u'\r'
                                                + QString::number(status));
    }
}

} // namespace UserDefaults
