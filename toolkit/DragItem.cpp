/*
 * Carries the contents of a drag as a list of items, each mapping type names to bytes, and
 * converts that list to and from Qt's mime data. The accessors work on the current item, which
 * NextItem and AddItem move forward. Text and file references are stored as raw data under fixed
 * type names, so the typed and the raw accessors see the same bytes. Drag packs the items with
 * toMimeData and runs the drag; fromMimeData rebuilds them on the receiving side, with private
 * data only when the mime object was made here.
 */
#include "toolkit/DragItem.h"

#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <QUrl>
#include <QWidget>

namespace toolkit {

namespace {

const QString kFurl = QStringLiteral("furl");
const QString kUtxt = QStringLiteral("utxt");
const QString kText = QStringLiteral("TEXT");
const QString kUriList = QStringLiteral("text/uri-list");

// The data object of a drag begun here; it alone holds the private data, which stays in memory.
class OwnDragData : public QMimeData {
public:
    QList<QMap<QString, QByteArray>> secrets; // per item
};

DragItem::DragRunner &dragRunner()
{
    static DragItem::DragRunner runner;
    return runner;
}

// Types match without regard to case: "TEXT" and "text" reach the same entry. Lookups in raw and
// secret must go through this.
QString key(const QString &type)
{
    return type.toLower();
}

// Writes the low byte first whatever the machine's own order: "A" (U+0041) becomes the bytes 41
// 00.
QByteArray utf16le(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QString fromUtf16le(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size() / 2);
    // An odd last byte is dropped: 5 bytes give 2 characters. The casts to uchar keep a byte of
    // 0x80 or more from being sign-extended into the other half.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(char16_t(uchar(bytes.at(i)) | (uchar(bytes.at(i + 1)) << 8))));
    return text;
}

} // namespace

// Starts with one empty item, so that the accessors and toMimeData have an item to work on.
DragItem::DragItem()
{
    m_items.append(Item());
}

bool DragItem::NextItem()
{
    if (m_current + 1 >= m_items.size())
        return false;
    ++m_current;
    return true;
}

void DragItem::AddItem()
{
    m_items.append(Item());
    m_current = int(m_items.size()) - 1;
}

QByteArray DragItem::RawData(const QString &type) const
{
    return m_items.at(m_current).raw.value(key(type));
}

void DragItem::setRawData(const QString &type, const QByteArray &data)
{
    Item &item = m_items[m_current];
    item.raw.insert(key(type), data);
    // Keeps the caller's spelling, which toMimeData needs because the map key is lower-cased.
    item.names.insert(key(type), type);
}

bool DragItem::RawDataAvailable(const QString &type) const
{
    return m_items.at(m_current).raw.contains(key(type));
}

QByteArray DragItem::PrivateRawData(const QString &type) const
{
    return m_items.at(m_current).secret.value(key(type));
}

void DragItem::setPrivateRawData(const QString &type, const QByteArray &data)
{
    m_items[m_current].secret.insert(key(type), data);
}

bool DragItem::PrivateRawDataAvailable(const QString &type) const
{
    return m_items.at(m_current).secret.contains(key(type));
}

// Prefers the UTF-16 form over the UTF-8 one; empty when the item has neither.
QString DragItem::Text() const
{
    if (RawDataAvailable(kUtxt))
        return fromUtf16le(RawData(kUtxt));
    return QString::fromUtf8(RawData(kText));
}

void DragItem::setText(const QString &text)
{
    setRawData(kUtxt, utf16le(text));
    setRawData(kText, text.toUtf8());
}

bool DragItem::TextAvailable() const
{
    return RawDataAvailable(kUtxt) || RawDataAvailable(kText);
}

FolderItem DragItem::Folder() const
{
    const QUrl url = QUrl::fromEncoded(RawData(kFurl));
    if (!url.isValid() || !url.isLocalFile())
        return {};
    return FolderItem::fromUrl(url);
}

void DragItem::setFolder(const FolderItem &item)
{
    if (item.isNull())
        return;
    setRawData(kFurl, item.url().toEncoded());
}

// False also when a URL is present but does not name a local file, since Folder then returns a
// null item.
bool DragItem::FolderAvailable() const
{
    return !Folder().isNull();
}

DragItem DragItem::fromMimeData(const QMimeData *mime)
{
    DragItem drag;
    if (!mime)
        return drag;
    // One item per URL; the other formats belong to the first item.
    const QList<QUrl> urls = mime->hasUrls() ? mime->urls() : QList<QUrl>();
    // The first URL goes into the item the constructor made, so three URLs add only two items.
    for (qsizetype i = 0; i < urls.size(); ++i) {
        if (i > 0)
            drag.AddItem();
        drag.setRawData(kFurl, urls.at(i).toEncoded());
    }
    // AddItem left the last item current; the formats and text below belong to the first.
    drag.m_current = 0;
    for (const QString &format : mime->formats()) {
        if (format == kUriList || format.startsWith(QLatin1String("text/plain")))
            continue;
        if (format.startsWith(QLatin1String("application/x-qt-"))) // Qt's own bookkeeping formats
            continue;
        drag.setRawData(format, mime->data(format));
    }
    if (mime->hasText()) {
        const QString text = mime->text();
        // Fills in only what is missing, so bytes that arrived under this type's own name are
        // kept.
        if (!drag.RawDataAvailable(kUtxt))
            drag.setRawData(kUtxt, utf16le(text));
        if (!drag.RawDataAvailable(kText))
            drag.setRawData(kText, text.toUtf8());
    }
    // Private data only from a drag of this process: only its own data object can hold any.
    if (const auto *own = dynamic_cast<const OwnDragData *>(mime)) {
        // Items without a URL were not created above, so the list is lengthened until each secret
        // has an item at its index.
        while (drag.m_items.size() < own->secrets.size())
            drag.m_items.append(Item());
        for (qsizetype i = 0; i < own->secrets.size(); ++i)
            drag.m_items[i].secret = own->secrets.at(i);
    }
    return drag;
}

QMimeData *DragItem::toMimeData() const
{
    auto *mime = new OwnDragData;
    QList<QUrl> urls;
    for (const Item &item : m_items) {
        mime->secrets.append(item.secret);
        if (item.raw.contains(key(kFurl)))
            urls.append(QUrl::fromEncoded(item.raw.value(key(kFurl))));
    }
    if (!urls.isEmpty())
        mime->setUrls(urls);
    const Item &first = m_items.first();
    for (auto it = first.raw.cbegin(); it != first.raw.cend(); ++it) {
        if (it.key() == key(kFurl))
            continue;
        // Restores the spelling given to setRawData.
        mime->setData(first.names.value(it.key(), it.key()), it.value());
    }
    if (first.raw.contains(key(kUtxt)))
        mime->setText(fromUtf16le(first.raw.value(key(kUtxt))));
    else if (first.raw.contains(key(kText)))
        mime->setText(QString::fromUtf8(first.raw.value(key(kText))));
    return mime;
}

void DragItem::setDragImage(const QImage &image, QPointF offset)
{
    m_image = image;
    m_imageOffset = offset;
}

int DragItem::Drag(QWidget *source) const
{
    QMimeData *mime = toMimeData();
    if (const DragRunner &runner = dragRunner())
        return runner(mime, source);
    auto *drag = new QDrag(source);
    drag->setMimeData(mime);
    if (!m_image.isNull()) {
        drag->setPixmap(QPixmap::fromImage(m_image));
        // The hot spot is the offset negated: an image placed at (-8, -5) from the pointer is held
        // at its point (8, 5).
        drag->setHotSpot(QPoint(int(-m_imageOffset.x()), int(-m_imageOffset.y())));
    }
    return actionOf(drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction));
}

// Returns the runner it replaces, so that a caller can put it back afterwards.
DragItem::DragRunner DragItem::setDragRunner(DragRunner runner)
{
    DragRunner previous = std::move(dragRunner());
    dragRunner() = std::move(runner);
    return previous;
}

int DragItem::actionOf(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction: return ActionCopy;
    case Qt::MoveAction: return ActionMove;
    case Qt::LinkAction: return ActionLink;
    default: return ActionDefault;
    }
}

Qt::DropAction DragItem::dropActionOf(int action)
{
    switch (action) {
    case ActionCopy: return Qt::CopyAction;
    case ActionMove: return Qt::MoveAction;
    case ActionLink: return Qt::LinkAction;
    default: return Qt::IgnoreAction;
    }
}

} // namespace toolkit
