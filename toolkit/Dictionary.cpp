#include "toolkit/Dictionary.h"

#include "toolkit/RuntimeException.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace toolkit {

namespace {

// Registered by name, so that code which looks types up by name (QMetaType::fromName, queued
// connections carrying a dictionary) finds it without having created one first.
[[maybe_unused]] const int s_dictionaryMetaType = qRegisterMetaType<toolkit::Dictionary>("toolkit::Dictionary");

// How a key appears in messages.
QString describeKey(const QVariant &key)
{
    if (!key.isValid())
        return QStringLiteral("(null)");
    const QString text = key.toString();
    if (!text.isEmpty() || key.metaType().id() == QMetaType::QString)
        return u'"' + text + u'"';
    return QStringLiteral("(a %1)").arg(QString::fromLatin1(key.metaType().name()));
}

// "t:" and the case-folded text, in one allocation for the usual ASCII key: dictionaries are
// filled and probed once per row of every list.
QString textKey(const QString &text)
{
    QString key(text.size() + 2, Qt::Uninitialized);
    QChar *out = key.data();
    *out++ = u't';
    *out++ = u':';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return QStringLiteral("t:") + text.toCaseFolded();
        *out++ = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u);
    }
    return key;
}

QString integerKey(qint64 value)
{
    char buffer[32];
    const int length = std::snprintf(buffer, sizeof buffer, "n:%lld", static_cast<long long>(value));
    return QString::fromLatin1(buffer, length);
}

QString numberKey(double d)
{
    // Whole numbers share the integer form, so 1, 1u, 1LL and 1.0 are the same key, as
    // QVariant equality has it.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e18)
        return integerKey(qint64(d));
    if (std::isnan(d))
        return QStringLiteral("n:nan");
    return QStringLiteral("n:") + QString::number(d, 'g', 17);
}

} // namespace

Dictionary::Dictionary(std::initializer_list<std::pair<QVariant, QVariant>> entries)
{
    for (const auto &[key, value] : entries)
        setValue(key, value);
}

Dictionary::Dictionary(const Dictionary &other)
{
    other.filled();
    m_keys = other.m_keys;
    m_values = other.m_values;
    m_index = other.m_index;
}

Dictionary::Dictionary(Dictionary &&other)
{
    other.filled();
    m_keys = std::move(other.m_keys);
    m_values = std::move(other.m_values);
    m_index = std::move(other.m_index);
}

Dictionary &Dictionary::operator=(const Dictionary &other)
{
    if (this != &other) {
        other.filled();
        m_keys = other.m_keys;
        m_values = other.m_values;
        m_index = other.m_index;
        m_filler = nullptr;
    }
    return *this;
}

Dictionary &Dictionary::operator=(Dictionary &&other)
{
    if (this != &other) {
        other.filled();
        m_keys = std::move(other.m_keys);
        m_values = std::move(other.m_values);
        m_index = std::move(other.m_index);
        m_filler = nullptr;
    }
    return *this;
}

void Dictionary::fill() const
{
    const Filler filler = m_filler;
    m_filler = nullptr; // the filler's own setValue calls must not fill again
    // The object was made non-const by its subclass; only its making is deferred.
    filler(const_cast<Dictionary &>(*this));
}

// The index key of a dictionary key: a prefix for its kind of value and a normalised text, so
// that the integer 1 and the text "1" stay two keys (QVariant alone would match them) while text
// keys match without regard to case. An empty result means the key's type cannot be a key.
QString Dictionary::normalisedKey(const QVariant &key)
{
    const QMetaType type = key.metaType();
    switch (type.id()) {
    case QMetaType::UnknownType:
        return QStringLiteral("0:");
    case QMetaType::QString:
        return textKey(*static_cast<const QString *>(key.constData()));
    case QMetaType::QChar:
        return textKey(key.toString());
    case QMetaType::Bool:
        // Booleans are not numbers here: a key true does not find a key 1.
        return key.toBool() ? QStringLiteral("b:1") : QStringLiteral("b:0");
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return integerKey(key.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar: {
        const qulonglong u = key.toULongLong();
        return QStringLiteral("n:") + QString::number(u);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return numberKey(key.toDouble());
    case QMetaType::QByteArray:
        return QStringLiteral("y:") + QString::fromLatin1(key.toByteArray().toHex());
    case QMetaType::QDateTime: {
        // Two date-times are the same key when they name the same instant.
        const QDateTime dt = key.toDateTime();
        return dt.isValid() ? QStringLiteral("dt:") + QString::number(dt.toMSecsSinceEpoch())
                            : QStringLiteral("dt:invalid");
    }
    case QMetaType::QDate: {
        const QDate d = key.toDate();
        return d.isValid() ? QStringLiteral("d:") + QString::number(d.toJulianDay())
                           : QStringLiteral("d:invalid");
    }
    case QMetaType::QTime: {
        const QTime t = key.toTime();
        return t.isValid() ? QStringLiteral("tm:") + QString::number(t.msecsSinceStartOfDay())
                           : QStringLiteral("tm:invalid");
    }
    default:
        break;
    }

    // Objects are keys by identity.
    if (type.flags() & (QMetaType::PointerToQObject | QMetaType::IsPointer)) {
        const quintptr address = *static_cast<const quintptr *>(key.constData());
        return QStringLiteral("p:%1:%2").arg(QString::fromLatin1(type.name())).arg(address, 0, 16);
    }

    // Any other value that can be streamed (colours, lists, ...) is a key by its exact bytes.
    if (type.hasRegisteredDataStreamOperators()) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        if (type.save(out, key.constData()) && out.status() == QDataStream::Ok)
            return QStringLiteral("v:%1:%2").arg(QString::fromLatin1(type.name()),
                                                QString::fromLatin1(bytes.toBase64()));
    }
    return {};
}

int Dictionary::indexOf(const QVariant &key) const
{
    filled();
    const QString normalised = normalisedKey(key);
    if (normalised.isEmpty())
        return -1;
    return m_index.value(normalised, -1);
}

bool Dictionary::hasKey(const QVariant &key) const
{
    return indexOf(key) >= 0;
}

QVariant Dictionary::value(const QVariant &key) const
{
    const int i = indexOf(key);
    if (i < 0)
        throw KeyNotFoundException(
            QStringLiteral("The key %1 is not in the dictionary.").arg(describeKey(key)));
    return m_values.at(i);
}

QVariant Dictionary::lookup(const QVariant &key, const QVariant &fallback) const
{
    const int i = indexOf(key);
    return i < 0 ? fallback : m_values.at(i);
}

void Dictionary::setValue(const QVariant &key, const QVariant &value)
{
    filled();
    const QString normalised = normalisedKey(key);
    if (normalised.isEmpty())
        throw OutOfBoundsException(QStringLiteral("A value of type %1 cannot be a dictionary key.")
                                       .arg(QString::fromLatin1(key.metaType().name())));
    const auto found = m_index.constFind(normalised);
    if (found != m_index.cend()) {
        m_values[found.value()] = value; // the first spelling of the key stays
        return;
    }
    m_index.insert(normalised, int(m_keys.size()));
    m_keys.append(key);
    m_values.append(value);
}

Dictionary Dictionary::withValues(QList<QVariant> values) const
{
    filled();
    if (values.size() != m_keys.size())
        throw OutOfBoundsException(
            QStringLiteral("%1 values were given for the dictionary's %2 keys.").arg(values.size()).arg(m_keys.size()));
    Dictionary filled;
    filled.m_keys = m_keys;
    filled.m_index = m_index;
    filled.m_values = std::move(values);
    return filled;
}

bool Dictionary::remove(const QVariant &key)
{
    filled();
    const QString normalised = normalisedKey(key);
    if (normalised.isEmpty())
        return false;
    const auto found = m_index.find(normalised);
    if (found == m_index.end())
        return false;
    const int removed = found.value();
    m_index.erase(found);
    m_keys.removeAt(removed);
    m_values.removeAt(removed);
    for (auto it = m_index.begin(); it != m_index.end(); ++it) {
        if (it.value() > removed)
            --it.value();
    }
    return true;
}

void Dictionary::clear()
{
    m_filler = nullptr; // nothing of the deferred entries is wanted
    m_keys.clear();
    m_values.clear();
    m_index.clear();
}

void Dictionary::rebuildIndex()
{
    m_index.clear();
    for (int i = 0; i < m_keys.size(); ++i)
        m_index.insert(normalisedKey(m_keys.at(i)), i);
}

bool Dictionary::operator==(const Dictionary &other) const
{
    filled();
    other.filled();
    if (m_keys.size() != other.m_keys.size())
        return false;
    for (int i = 0; i < m_keys.size(); ++i) {
        if (normalisedKey(m_keys.at(i)) != normalisedKey(other.m_keys.at(i)))
            return false;
        // Values must have the same type too: QVariant alone finds the text "1" equal to 1.
        const QVariant &a = m_values.at(i);
        const QVariant &b = other.m_values.at(i);
        if (a.metaType() != b.metaType() || a != b)
            return false;
    }
    return true;
}

void Dictionary::checkInvariants() const
{
    filled();
    auto broken = [](const QString &rule) {
        throw std::logic_error(QStringLiteral("Dictionary: %1").arg(rule).toStdString());
    };
    if (m_keys.size() != m_values.size())
        broken(QStringLiteral("%1 keys but %2 values").arg(m_keys.size()).arg(m_values.size()));
    if (m_index.size() != m_keys.size())
        broken(QStringLiteral("index has %1 entries for %2 keys").arg(m_index.size()).arg(m_keys.size()));
    for (int i = 0; i < m_keys.size(); ++i) {
        const QString normalised = normalisedKey(m_keys.at(i));
        if (normalised.isEmpty())
            broken(QStringLiteral("key %1 has a type that cannot be a key").arg(i));
        const int indexed = m_index.value(normalised, -1);
        if (indexed != i)
            broken(QStringLiteral("key %1 (%2) is indexed at %3; two keys match or the index is stale")
                       .arg(i)
                       .arg(describeKey(m_keys.at(i)))
                       .arg(indexed));
    }
}

} // namespace toolkit
