/*
 * Turns a path into a Bundle, choosing the reader by what lies there. A folder goes through
 * readPropertyList, which parses the XML and passes the top dict to plistDictionary; a desktop
 * entry is read by LinuxRunningApplications instead. plistDictionary and plistValue call each
 * other, so nested dictionaries and arrays are followed to their full depth. Failures come back as
 * an empty optional, XML parse errors included, and no state is kept between calls.
 */
#include "platform/Bundle.h"

#include "platform/LinuxRunningApplications.h"
#include "toolkit/Xml.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

// An Info.plist is a few kilobytes; a bigger file is not one.
constexpr qint64 kLargestPropertyList = 1024 * 1024;

// Declared ahead because plistDictionary and plistValue are mutually recursive.
QVariant plistValue(const toolkit::XmlNode &node);

QVariantMap plistDictionary(const toolkit::XmlNode &dict)
{
    QVariantMap map;
    QString key;
    // A separate flag, since an empty key element is still a key and its text cannot show whether
    // one is pending.
    bool haveKey = false;
    for (toolkit::XmlNode child = dict.firstChild(); child; child = child.nextSibling()) {
        if (!child.isElement())
            continue;
        // Of two keys in a row the later one counts; the earlier gets no value.
        if (child.name() == QLatin1String("key")) {
            key = child.textContent();
            haveKey = true;
            continue;
        }
        if (haveKey) {
            // A repeated key keeps its last usable value, because insert replaces.
            if (const QVariant value = plistValue(child); value.isValid())
                map.insert(key, value);
        }
        // The key is spent even when its value was unusable, so a stray element cannot take it:
        // key A, string x, string y gives A = x and drops y.
        haveKey = false;
    }
    return map;
}

QVariant plistValue(const toolkit::XmlNode &node)
{
    const QString name = node.name();
    const QString text = node.textContent();
    if (name == QLatin1String("string"))
        return text;
    if (name == QLatin1String("integer")) {
        bool ok = false;
        const qint64 value = text.trimmed().toLongLong(&ok);
        // Text that is not wholly a number, such as "12x", gives an invalid QVariant, which the
        // calling dictionary or array leaves out.
        return ok ? QVariant(value) : QVariant();
    }
    if (name == QLatin1String("real")) {
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        return ok ? QVariant(value) : QVariant();
    }
    if (name == QLatin1String("true"))
        return true;
    if (name == QLatin1String("false"))
        return false;
    if (name == QLatin1String("date"))
        return QDateTime::fromString(text.trimmed(), Qt::ISODate);
    if (name == QLatin1String("data"))
        return QByteArray::fromBase64(text.toLatin1());
    if (name == QLatin1String("dict"))
        return plistDictionary(node);
    if (name == QLatin1String("array")) {
        QVariantList list;
        for (toolkit::XmlNode child = node.firstChild(); child; child = child.nextSibling()) {
            if (child.isElement()) {
                if (const QVariant value = plistValue(child); value.isValid())
                    list.append(value);
            }
        }
        return list;
    }
    return {};
}

} // namespace

std::optional<QVariantMap> Bundle::readPropertyList(const QString &file)
{
    QFile in(file);
    // The size is checked before anything is read into memory; exactly 1048576 bytes still passes.
    // A missing file has size 0, so it is open() that turns it away.
    if (in.size() > kLargestPropertyList || !in.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        const toolkit::XmlDocument document(in.readAll());
        const toolkit::XmlNode root = document.documentElement();
        if (root.name() != QLatin1String("plist"))
            return std::nullopt;
        // The first element under plist decides the result; later siblings are not looked at.
        for (toolkit::XmlNode child = root.firstChild(); child; child = child.nextSibling()) {
            if (child.isElement())
                return child.name() == QLatin1String("dict") ? std::optional<QVariantMap>(plistDictionary(child))
                                                             : std::nullopt;
        }
    } catch (const toolkit::XmlException &) {
    }
    // Reached after a parse error or when plist holds no element at all.
    return std::nullopt;
}

std::optional<Bundle> Bundle::open(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    const QFileInfo info(path);
    Bundle bundle;
    bundle.path = info.absoluteFilePath();
    // Folders are tested first, so a folder whose name ends in ".desktop" still needs its
    // Info.plist.
    if (info.isDir()) {
        std::optional<QVariantMap> plist = readPropertyList(bundle.path + QStringLiteral("/Contents/Info.plist"));
        if (!plist)
            return std::nullopt;
        bundle.infoDictionary = std::move(*plist);
        return bundle;
    }
    if (info.isFile() && info.suffix() == QLatin1String("desktop")) {
        // completeBaseName drops only the last suffix: "a.b.desktop" gives the id "a.b", where
        // baseName would give "a".
        const std::optional<ApplicationBundle> entry =
            LinuxRunningApplications::readDesktopEntry(bundle.path, info.completeBaseName());
        if (!entry)
            return std::nullopt;
        bundle.infoDictionary = entry->info;
        return bundle;
    }
    return std::nullopt;
}

} // namespace platform
