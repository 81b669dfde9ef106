/*
 * Converts a dictionary of variants to a typed XML document and back. The writer walks the entries
 * recursively, picks an element name from the exact metatype of each variant, and adds line ends
 * and tabs as text nodes on the way. The reader walks the child elements, holds a key as pending
 * until the next value element uses it up, and hands the result to a Storage that wraps a
 * dictionary or a list. Each pair of public overloads ends in one common function, so plain and
 * shared dictionaries follow the same path.
 */
#include "clips/QBXMLDictionary.h"

#include "toolkit/FolderItem.h"
#include "toolkit/Text.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <cmath>
#include <limits>
#include <vector>

using toolkit::Dictionary;
using toolkit::DictionaryPtr;
using toolkit::FolderItem;
using toolkit::XmlDocument;
using toolkit::XmlException;
using toolkit::XmlNode;

namespace {

// 45 is not a multiple of 4, so a single line need not decode on its own; the reader joins all
// lines before decoding.
constexpr int kBase64LineLength = 45;

// -- Storages --------------------------------------------------------------------------------

// Where the reader puts values: a keyed dictionary, an ordered collection, or nothing.
struct Storage {
    // Neither pointer is owned, so the target must outlive the parse that fills it; the callers
    // here set one of the two.
    Dictionary *dictionary = nullptr;
    QVariantList *list = nullptr;

    // Sets the value under a non-nil key (dictionary) or appends it (list, key ignored).
    void store(const QVariant &key, const QVariant &value) const
    {
        if (dictionary) {
            if (key.isValid())
                dictionary->setValue(key, value);
        } else if (list) {
            list->append(value);
        }
    }
    // The value of the key in a dictionary; nil otherwise.
    QVariant byKey(const QVariant &key) const
    {
        // A list answers nil here, so a dict inside an array starts empty instead of merging into
        // something.
        if (dictionary && key.isValid())
            return dictionary->lookup(key);
        return {};
    }
};

// Compares the exact metatype without conversion, so a QDate does not pass as a QDateTime.
bool isType(const QVariant &value, QMetaType type)
{
    return value.metaType() == type;
}

// -- Numbers and texts ------------------------------------------------------------------------

int toInteger(const QString &text)
{
    // The clamp comes before the cast because converting an out-of-range double to int is
    // undefined. "-3.9" gives -3 and "3000000000" gives 2147483647.
    const double value = std::trunc(toolkit::leadingNumber(text));
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

// "-#.0##############": sign for negatives only, no integer digits for 0, at least one and at
// most fifteen fraction digits, never an exponent.
QString realText(double value)
{
    // Starts from fifteen fixed decimals and strips zeros until ".0" would be damaged: 2 goes from
    // "2.000000000000000" to "2.0", and -0.25 becomes "0.25", then ".25", then "-.25". The sign is
    // added last so that the test for a leading "0." sees the bare digits.
    QString digits = QString::number(std::fabs(value), 'f', 15);
    while (digits.endsWith(QLatin1Char('0')) && !digits.endsWith(QLatin1String(".0")))
        digits.chop(1);
    if (digits.startsWith(QLatin1String("0.")))
        digits.remove(0, 1);
    return (value < 0 ? QStringLiteral("-") : QString()) + digits;
}

// The alpha byte is inverted, so an opaque colour has a zero top byte: opaque red packs to
// 0x00FF0000 and is written "#FF0000", while red with alpha 128 gives "#7FFF0000".
quint32 packedColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return (quint32(255 - rgb.alpha()) << 24) | (quint32(rgb.red()) << 16)
           | (quint32(rgb.green()) << 8) | quint32(rgb.blue());
}

// Reverses packedColor. Short texts work because missing high digits count as zero: "#FF0000"
// leaves the top byte 0, which gives alpha 255.
QColor colorFromText(const QString &text)
{
    // The text after the "#": its leading hexadecimal digits, none reading as 0 (black).
    quint32 packed = 0;
    for (const QChar c : QStringView(text).mid(1)) {
        const char16_t u = c.unicode();
        int digit = -1;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        if (digit < 0)
            break;
        // With more than eight digits the earlier ones are shifted out of the 32 bits, so the last
        // eight decide the colour.
        packed = (packed << 4) | quint32(digit);
    }
    return QColor(int((packed >> 16) & 0xFF), int((packed >> 8) & 0xFF), int(packed & 0xFF),
                  255 - int((packed >> 24) & 0xFF));
}

QString dateText(const QVariant &value)
{
    // The plain date is written without a time part, and dateFromText relies on that to restore
    // the right type.
    if (isType(value, QMetaType::fromType<QDate>()))
        return value.toDate().toString(Qt::ISODate);
    return value.toDateTime().toString(Qt::ISODateWithMs);
}

QVariant dateFromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The "T" between date and time decides the type: "2024-03-05" becomes a QDate,
    // "2024-03-05T10:20:30.500" a QDateTime. Text that does not parse gives nil, which parseXML
    // still stores under the key.
    if (!trimmed.contains(QLatin1Char('T'))) {
        const QDate date = QDate::fromString(trimmed, Qt::ISODate);
        return date.isValid() ? QVariant(date) : QVariant();
    }
    const QDateTime dateTime = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    return dateTime.isValid() ? QVariant(dateTime) : QVariant();
}

// -- Writer ---------------------------------------------------------------------------------

class Writer {
public:
    explicit Writer(XmlDocument document) : m_document(std::move(document)) {}

    // One line end and level tabs.
    XmlNode indentText(int level)
    {
        return m_document.createTextNode(QBXMLDictionary::kLineEnd + QString(level, QLatin1Char('\t')));
    }

    // An indentation text of the level before node, and with closing one more at the end of
    // node's own children.
    void indentNode(XmlNode node, int level, bool closing)
    {
        // The node must already hang under its parent, because the indentation goes in as its
        // sibling. With closing set, its children must be complete too, since the last text is
        // appended behind them.
        node.parent().insertBefore(indentText(level), node);
        if (closing)
            node.appendChild(indentText(level));
    }

    void writeDictionary(const Dictionary &dictionary, XmlNode parent, int level)
    {
        const QList<QVariant> &keys = dictionary.keys();
        // Keys and values are matched by index, so both lists have to come in the same order.
        const QList<QVariant> values = dictionary.values();
        for (int i = 0; i < keys.size(); ++i) {
            XmlNode key = parent.appendChild(m_document.createElement(QStringLiteral("key")));
            // Keys are flattened to text whatever their type, so an integer key 5 is written as
            // "5" and returns as a string.
            key.appendChild(m_document.createTextNode(keys.at(i).toString()));
            indentNode(key, level, false);
            writeValue(values.at(i), parent, level);
        }
    }

    void writeList(const QVariantList &list, XmlNode parent, int level)
    {
        for (const QVariant &item : list)
            writeValue(item, parent, level);
    }

    // Writes a dictionary reached through a shared pointer, once per export.
    void writeShared(const DictionaryPtr &dictionary, XmlNode parent, int level)
    {
        // A null pointer leaves the element without entries, so it reads back as an empty
        // dictionary.
        if (!dictionary)
            return;
        for (const void *seen : m_visited) {
            if (seen == dictionary.get())
                return;
        }
        // The address is recorded before descending; recorded afterwards, a dictionary that holds
        // itself would recurse without end.
        m_visited.push_back(dictionary.get());
        writeDictionary(*dictionary, parent, level);
    }

    void writeBase64(const QByteArray &bytes, XmlNode element, int level)
    {
        const QString base64 = QString::fromLatin1(bytes.toBase64());
        // For example, 34 bytes make 48 Base64 characters, written as one line of 45 and one of 3.
        // Empty input writes no line.
        for (qsizetype at = 0; at < base64.size(); at += kBase64LineLength) {
            XmlNode line = element.appendChild(m_document.createTextNode(base64.mid(at, kBase64LineLength)));
            indentNode(line, level, false);
        }
    }

    void writeValue(const QVariant &value, XmlNode parent, int level)
    {
        // This default stays in place for nil, for reals that are not finite and for kinds that no
        // branch below matches.
        QString name = QStringLiteral("null");
        QString text;
        bool hasText = false;
        enum class Nested { None, Dictionary, Shared, List, Bytes, File } nested = Nested::None;

        const QMetaType type = value.metaType();
        if (!value.isValid()) {
        } else if (type == QMetaType::fromType<int>()) {
            name = QStringLiteral("integer");
            text = QString::number(value.toInt());
            hasText = true;
        } else if (type == QMetaType::fromType<double>()) {
            if (std::isfinite(value.toDouble())) {
                name = QStringLiteral("real");
                text = realText(value.toDouble());
                hasText = true;
            }
        } else if (type == QMetaType::fromType<QDateTime>() || type == QMetaType::fromType<QDate>()) {
            name = QStringLiteral("date");
            text = dateText(value);
            hasText = true;
        } else if (type == QMetaType::fromType<QString>()) {
            name = QStringLiteral("string");
            text = value.toString();
            hasText = true;
        } else if (type == QMetaType::fromType<Dictionary>()) {
            name = QStringLiteral("dict");
            nested = Nested::Dictionary;
        } else if (type == QMetaType::fromType<DictionaryPtr>()) {
            name = QStringLiteral("dict");
            nested = Nested::Shared;
        } else if (type == QMetaType::fromType<QVariantList>()) {
            name = QStringLiteral("array");
            nested = Nested::List;
        } else if (type == QMetaType::fromType<QByteArray>()) {
            name = QStringLiteral("data");
            nested = Nested::Bytes;
        } else if (type == QMetaType::fromType<FolderItem>()) {
            name = QStringLiteral("file");
            nested = Nested::File;
        } else if (type == QMetaType::fromType<bool>()) {
            // The element name alone carries the value, so no text is set.
            name = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        } else if (type == QMetaType::fromType<QColor>()) {
            name = QStringLiteral("color");
            text = QStringLiteral("#") + QString::number(packedColor(value.value<QColor>()), 16).toUpper();
            hasText = true;
        }

        XmlNode element = m_document.createElement(name);
        // An empty string yields an element without children; NodeContents turns that back into an
        // empty string, not nil.
        if (hasText && !text.isEmpty())
            element.appendChild(m_document.createTextNode(text));
        switch (nested) {
        case Nested::None: break;
        // Entries of containers go one level deeper, while the Base64 lines further down keep the
        // level of their element.
        case Nested::Dictionary: writeDictionary(value.value<Dictionary>(), element, level + 1); break;
        case Nested::Shared: writeShared(value.value<DictionaryPtr>(), element, level + 1); break;
        case Nested::List: writeList(value.toList(), element, level + 1); break;
        case Nested::Bytes: writeBase64(value.toByteArray(), element, level); break;
        case Nested::File:
            writeBase64(value.value<FolderItem>().nativePath().toUtf8(), element, level);
            break;
        }
        // The order matters: children first, then attaching, then indenting, because indentNode
        // needs both the parent and the finished content.
        parent.appendChild(element);
        indentNode(element, level, nested != Nested::None);
    }

    std::vector<const void *> m_visited; // shared dictionaries written in this export

private:
    XmlDocument m_document;
};

XmlDocument exportDocument(const Dictionary &dictionary, const DictionaryPtr &shared)
{
    XmlDocument document;
    XmlNode root = document.appendChild(document.createElement(QStringLiteral("ListBoxSettings")));
    Writer writer(document);
    // Going through writeShared registers the root dictionary as visited, so an entry that points
    // back to it is written as an empty dict. A null pointer takes the other branch with the empty
    // dictionary passed along.
    if (shared)
        writer.writeShared(shared, root, 1);
    else
        writer.writeDictionary(dictionary, root, 1);
    // The root's end tag on a line of its own. The line breaks around the root at document
    // level are written by the serialiser (after the declaration and after the root); the
    // document itself holds no text outside its root.
    root.appendChild(writer.indentText(0));
    return document;
}

// -- Reader ---------------------------------------------------------------------------------

void parseXML(const XmlNode &parent, const Storage &storage)
{
    // Holds the key between its element and the following value element. An empty key element
    // still gives a valid, empty text key.
    QVariant pendingKey;
    for (XmlNode child = parent.firstChild(); child; child = child.nextSibling()) {
        if (!child.isElement())
            continue; // whitespace, text, comments: the pending key stays
        const QString name = child.name().toLower();
        // A second key while one is pending is not taken as a key: it falls through as an unknown
        // element and clears the first. After two keys in a row, the next value therefore has no
        // key.
        if (!pendingKey.isValid() && name == QLatin1String("key")) {
            pendingKey = QBXMLDictionary::NodeContents(child);
            continue;
        }
        const QString contents = QBXMLDictionary::NodeContents(child);
        bool known = true;
        QVariant value;
        // The value stays nil but counts as known, so a null element overwrites an earlier value
        // under its key.
        if (name == QLatin1String("null")) {
        } else if (name == QLatin1String("integer")) {
            value = toInteger(contents);
        } else if (name == QLatin1String("real")) {
            value = toolkit::leadingNumber(contents);
        } else if (name == QLatin1String("date")) {
            value = dateFromText(contents);
        } else if (name == QLatin1String("string")) {
            value = contents;
        } else if (name == QLatin1String("dict")) {
            const QVariant current = storage.byKey(pendingKey);
            if (isType(current, QMetaType::fromType<DictionaryPtr>()) && current.value<DictionaryPtr>()) {
                const DictionaryPtr shared = current.value<DictionaryPtr>();
                // Fills the existing object in place, so other holders of the same pointer see the
                // new entries.
                parseXML(child, Storage{shared.get(), nullptr});
                value = current;
            } else {
                // Merges into a copy that replaces the old value once the nested parse is done. A
                // key without a dictionary so far gets a plain Dictionary, even if a shared one
                // was exported.
                Dictionary dictionary;
                if (isType(current, QMetaType::fromType<Dictionary>()))
                    dictionary = current.value<Dictionary>();
                parseXML(child, Storage{&dictionary, nullptr});
                value = QVariant::fromValue(dictionary);
            }
        } else if (name == QLatin1String("array")) {
            QVariantList list;
            parseXML(child, Storage{nullptr, &list});
            value = list;
        } else if (name == QLatin1String("data")) {
            // The contents still hold the line ends and tabs of the layout; fromBase64 skips such
            // characters by default.
            value = QByteArray::fromBase64(contents.toLatin1());
        } else if (name == QLatin1String("file")) {
            const QString path = QString::fromUtf8(QByteArray::fromBase64(contents.toLatin1()));
            // A path that decodes to nothing is stored as nil instead of an empty FolderItem.
            if (!path.isEmpty())
                value = QVariant::fromValue(FolderItem(path));
        } else if (name == QLatin1String("true")) {
            value = true;
        } else if (name == QLatin1String("false")) {
            value = false;
        } else if (name == QLatin1String("color")) {
            value = colorFromText(contents);
        } else {
            known = false;
        }
        if (known)
            storage.store(pendingKey, value);
        // One key serves one value: after key "a", integer 1 and integer 2, a dictionary holds 1
        // under "a" and drops the 2.
        pendingKey = QVariant();
    }
}

bool load(Dictionary *dictionary, const XmlDocument &document)
{
    const XmlNode root = document.documentElement();
    // Tested before the null dictionary, so a document without a root answers false even when
    // there is nothing to fill.
    if (root.isNull())
        return false;
    if (!dictionary)
        return true;
    try {
        parseXML(root, Storage{dictionary, nullptr});
        return true;
    } catch (const XmlException &) {
        return false;
    }
}

} // namespace

XmlDocument QBXMLDictionary::ExportXML(const Dictionary &dictionary)
{
    return exportDocument(dictionary, nullptr);
}

XmlDocument QBXMLDictionary::ExportXML(const DictionaryPtr &dictionary)
{
    // The empty dictionary is used only when the pointer is null.
    return exportDocument(Dictionary(), dictionary);
}

bool QBXMLDictionary::LoadXML(Dictionary &dictionary, const XmlDocument &document)
{
    return load(&dictionary, document);
}

bool QBXMLDictionary::LoadXML(const DictionaryPtr &dictionary, const XmlDocument &document)
{
    return load(dictionary.get(), document);
}

QString QBXMLDictionary::NodeContents(const XmlNode &node)
{
    QString contents;
    // Base64 split over several text nodes comes back as one string here, and markup inside a
    // string element survives as its serialised form.
    for (XmlNode child = node.firstChild(); child; child = child.nextSibling())
        contents += child.isText() ? child.value() : child.toString();
    return contents;
}
