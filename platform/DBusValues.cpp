/*
 * Converts values to forms that D-Bus can carry and back again. Outbound, toDBus and toDBusMap
 * call each other to reach nested lists and dictionaries. Inbound, fromDBus peels off wrappers and
 * hands a QDBusArgument to readArgument, which with readMap walks its containers and returns to
 * fromDBus for the leaves. A QDBusArgument is read like a stream, so each container must be
 * opened, read in order and closed before reading goes on.
 */
#include "platform/DBusValues.h"

#include "toolkit/FolderItem.h"

#include <QColor>
#include <QDBusArgument>
#include <QDBusVariant>
#include <QDate>
#include <QDateTime>
#include <QUrl>

namespace platform::DBusValues {

namespace {

QVariant readArgument(const QDBusArgument &arg);

toolkit::Dictionary readMap(const QDBusArgument &arg)
{
    toolkit::Dictionary out;
    arg.beginMap();
    while (!arg.atEnd()) {
        arg.beginMapEntry();
        // Key and value are read in separate statements because each read moves the stream on;
        // swapping them would swap the data.
        const QVariant key = readArgument(arg);
        const QVariant value = readArgument(arg);
        // The entry must be closed before atEnd() is asked again, so that the question concerns
        // the map and not the entry.
        arg.endMapEntry();
        out.setValue(key, value);
    }
    arg.endMap();
    return out;
}

QVariant readArgument(const QDBusArgument &arg)
{
    switch (arg.currentType()) {
    case QDBusArgument::BasicType:
        return fromDBus(arg.asVariant());
    case QDBusArgument::VariantType: {
        QDBusVariant inner;
        arg >> inner;
        // The variant may itself hold a container still in QDBusArgument form, so its content goes
        // through fromDBus again.
        return fromDBus(inner.variant());
    }
    case QDBusArgument::ArrayType: {
        // Bytes are taken whole; the loop below would turn them into a list with one number per
        // byte.
        if (arg.currentSignature() == QLatin1String("ay")) {
            QByteArray bytes;
            arg >> bytes;
            return bytes;
        }
        QVariantList list;
        arg.beginArray();
        while (!arg.atEnd())
            list.append(readArgument(arg));
        arg.endArray();
        return list;
    }
    case QDBusArgument::MapType:
        return QVariant::fromValue(readMap(arg));
    case QDBusArgument::StructureType: {
        QVariantList members;
        arg.beginStructure();
        while (!arg.atEnd())
            members.append(readArgument(arg));
        arg.endStructure();
        return members;
    }
    // Map entries are opened within readMap; one met here, like an unknown type, gives an invalid
    // QVariant.
    case QDBusArgument::MapEntryType:
    case QDBusArgument::UnknownType:
        break;
    }
    return {};
}

} // namespace

QVariant toDBus(const QVariant &value)
{
    if (!value.isValid())
        return QString();
    const int type = value.metaType().id();
    // Tested outside the switch because the type id of a custom type is not a compile-time
    // constant.
    if (value.metaType() == QMetaType::fromType<toolkit::Dictionary>())
        return toDBusMap(value.value<toolkit::Dictionary>());
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QStringList:
    case QMetaType::QByteArray:
        return value;
    // The width of long depends on the platform, so it goes out as 64 bits; short takes the same
    // path.
    case QMetaType::Long:
    case QMetaType::Short:
        return value.toLongLong();
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return value.toULongLong();
    // D-Bus has no single-precision type.
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QColor:
        // name() leaves out alpha: a half-transparent pure red goes as "#ff0000".
        return value.value<QColor>().name();
    case QMetaType::QUrl: {
        // A local file goes as its path, unless its name is not UTF-8: text on the bus is, so
        // such a file goes as its URL, which keeps its bytes percent-encoded.
        const QUrl url = value.toUrl();
        if (!url.isLocalFile())
            return url.toString();
        const toolkit::FolderItem item = toolkit::FolderItem::fromUrl(url);
        return toolkit::FolderItem::hasEscapedBytes(item.nativePath()) ? url.toString(QUrl::FullyEncoded)
                                                                      : url.toLocalFile();
    }
    case QMetaType::QVariantList: {
        QVariantList out;
        // An invalid item becomes empty text rather than vanishing, so the other items keep their
        // positions.
        for (const QVariant &item : value.toList())
            out.append(toDBus(item));
        return out;
    }
    case QMetaType::QVariantMap: {
        QVariantMap out;
        const QVariantMap in = value.toMap();
        for (auto it = in.cbegin(); it != in.cend(); ++it)
            out.insert(it.key(), toDBus(it.value()));
        return out;
    }
    default:
        break;
    }
    // Types not listed go as text where Qt can convert them; the rest become empty text, so the
    // result is still something the bus can carry.
    return value.canConvert<QString>() ? value.toString() : QString();
}

QVariantMap toDBusMap(const toolkit::Dictionary &dictionary)
{
    QVariantMap out;
    const QList<QVariant> values = dictionary.values();
    // Keys and values are paired by index, which relies on values() and key(i) using the same
    // order. Keys with the same text collapse, the later one winning.
    for (int i = 0; i < dictionary.count(); ++i)
        out.insert(dictionary.key(i).toString(), toDBus(values.at(i)));
    return out;
}

QVariant fromDBus(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return readArgument(value.value<QDBusArgument>());
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return fromDBus(value.value<QDBusVariant>().variant());
    // QtDBus delivers an array of strings as a QStringList; unpacking it gives receivers the same
    // list type as for other arrays.
    if (value.metaType().id() == QMetaType::QStringList) {
        QVariantList out;
        for (const QString &text : value.toStringList())
            out.append(text);
        return out;
    }
    // Anything else passes unchanged, including a QVariantMap, whose entries dictionaryFromDBus
    // converts itself.
    return value;
}

toolkit::Dictionary dictionaryFromDBus(const QVariant &value)
{
    const QVariant plain = fromDBus(value);
    if (plain.metaType() == QMetaType::fromType<toolkit::Dictionary>())
        return plain.value<toolkit::Dictionary>();
    // Handles a map that arrives already unpacked; one still in QDBusArgument form has become a
    // Dictionary above.
    if (plain.metaType().id() == QMetaType::QVariantMap) {
        toolkit::Dictionary out;
        const QVariantMap map = plain.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            out.setValue(it.key(), fromDBus(it.value()));
        return out;
    }
    // The caller sees the same result as for a dictionary without entries.
    return {};
}

} // namespace platform::DBusValues
