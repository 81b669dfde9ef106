/*
 * Keeps pasteboard contents in memory as a list of typed items, an optional text and a picture.
 * The overridden public methods count the call first, and hasData and data also log the type, so a
 * call that then throws is still recorded. publish and provide swap the contents, move the count
 * and only then run the waiting callbacks, which therefore see the new state; addData edits in
 * place and runs none.
 */
#include "platform/PasteboardDouble.h"

#include "toolkit/RuntimeException.h"

namespace platform {

const PasteboardContents::Item *PasteboardDouble::find(const QString &type) const
{
    for (const PasteboardContents::Item &item : m_items) {
        if (sameType(item.type, type))
            return &item;
    }
    return nullptr;
}

qint64 PasteboardDouble::changeCount()
{
    ++calls.changeCount;
    return m_changeCount;
}

bool PasteboardDouble::hasData(const QString &type)
{
    ++calls.hasData;
    typesAsked.append(type);
    if (failReads)
        throw toolkit::IOException(QStringLiteral("The pasteboard could not be read."));
    if (sameType(type, kPlainTextType))
        return m_text.has_value();
    return find(type) || (sameType(type, kUnicodeTextType) && m_text.has_value());
}

QByteArray PasteboardDouble::data(const QString &type)
{
    ++calls.data;
    typesAsked.append(type);
    if (failReads)
        throw toolkit::IOException(QStringLiteral("The pasteboard could not be read."));
    if (sameType(type, kPlainTextType))
        return m_text ? m_text->toUtf8() : QByteArray();
    // A stored item comes before the text, so raw utxt bytes come back as given. Without one the
    // text is converted: "A" gives the bytes 41 00.
    if (const PasteboardContents::Item *item = find(type))
        return item->data;
    if (sameType(type, kUnicodeTextType) && m_text)
        return toUnicodeText(*m_text);
    return {};
}

bool PasteboardDouble::hasText()
{
    ++calls.hasText;
    return m_text.has_value();
}

QString PasteboardDouble::text()
{
    ++calls.text;
    return m_text.value_or(QString());
}

bool PasteboardDouble::hasPicture()
{
    ++calls.hasPicture;
    return !m_picture.isNull();
}

QImage PasteboardDouble::picture()
{
    ++calls.picture;
    return m_picture;
}

bool PasteboardDouble::publish(const PasteboardContents &contents)
{
    ++calls.publish;
    // Thrown before anything is replaced, so a failed publish leaves contents and count as they
    // were.
    if (failPublish)
        throw toolkit::IOException(QStringLiteral("The pasteboard could not be written."));
    if (contents.isEmpty())
        return false;
    m_items = contents.items();
    // Contents holding only a utxt item get their plain text from it here, whereas provide leaves
    // the text absent.
    m_text = contents.publishedText();
    m_picture = QImage();
    ++m_changeCount;
    changeMoved();
    return true;
}

void PasteboardDouble::provide(const PasteboardContents &contents, const QImage &picture)
{
    m_items = contents.items();
    m_text = contents.text();
    m_picture = picture;
    ++m_changeCount;
    changeMoved();
}

void PasteboardDouble::addData(const QString &type, const QByteArray &data)
{
    for (PasteboardContents::Item &item : m_items) {
        if (sameType(item.type, type)) {
            item.data = data;
            return;
        }
    }
    m_items.append({type, data});
}

QStringList PasteboardDouble::types() const
{
    QStringList out;
    for (const PasteboardContents::Item &item : m_items)
        out.append(item.type);
    return out;
}

PasteboardDouble::Guard::~Guard()
{
    // Nested guards must end in reverse order, since each reinstates its own previous pasteboard
    // whatever is installed at that moment.
    Pasteboard::install(previous);
}

std::unique_ptr<PasteboardDouble::Guard> PasteboardDouble::installNew()
{
    auto guard = std::make_unique<Guard>();
    guard->pasteboard = std::make_shared<PasteboardDouble>();
    guard->previous = Pasteboard::install(guard->pasteboard);
    return guard;
}

} // namespace platform
