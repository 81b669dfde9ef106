/*
 * Converts loosely typed report values to text, integers and doubles, and splits texts into lines.
 * The number readers share numberOf, which falls back to parsing the value's text, so an absent
 * entry ends as 0 like unreadable text.
 */
#include "filemaker/ReportEntries.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace ReportEntries {

namespace {

double numberOf(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? 1.0 : 0.0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return double(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    default:
        break;
    }
    bool ok = false;
    const double read = value.toString().trimmed().toDouble(&ok); // C locale: "." always
    return ok && std::isfinite(read) ? read : 0.0;
}

} // namespace

bool has(const toolkit::DictionaryPtr &info, const QString &key)
{
    return info && info->hasKey(key);
}

QString text(const toolkit::DictionaryPtr &info, const QString &key)
{
    return info ? info->lookup(key).toString() : QString();
}

qint64 integerOf(const QVariant &value)
{
    const QMetaType::Type type = QMetaType::Type(value.metaType().id());
    // These types skip the detour through double, which is exact only up to 2^53: 9007199254740993
    // would come back as 9007199254740992.
    if (type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::UInt)
        return value.toLongLong();
    // "-3.7" becomes -3. The upper test below needs >=, because the largest qint64 rounds up to
    // 2^63 as a double, which no longer fits.
    const double read = std::trunc(numberOf(value));
    // Out of range of the integer: as far as it goes (never undefined behaviour).
    if (read >= double(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    if (read <= double(std::numeric_limits<qint64>::min()))
        return std::numeric_limits<qint64>::min();
    return qint64(read);
}

qint64 integer(const toolkit::DictionaryPtr &info, const QString &key)
{
    return info ? integerOf(info->lookup(key)) : 0;
}

double number(const toolkit::DictionaryPtr &info, const QString &key)
{
    return info ? numberOf(info->lookup(key)) : 0.0;
}

QStringList crLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    // Empty parts are kept: "a\r" gives "a" and an empty line.
    return text.split(u'\r');
}

QStringList anyLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    // CR LF must stand first in the pattern, or "a\r\nb" would split into three lines instead of
    // two.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineEnd);
}

} // namespace ReportEntries
