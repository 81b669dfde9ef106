#include "platform/QtPasteboard.h"

#include "toolkit/RuntimeException.h"
#include "toolkit/Thread.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace platform {

namespace {

const QString kPdfMime = QStringLiteral("application/pdf");
const QString kUtf8TextMime = QStringLiteral("text/plain;charset=utf-8");

QClipboard *clipboard()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

// The format among formats that holds the type, or the empty text when none does.
QString presentFormat(const QStringList &formats, const QString &type)
{
    const QString wanted = QtPasteboard::mimeFormat(type);
    for (const QString &format : formats) {
        if (Pasteboard::sameType(format, wanted))
            return format;
    }
    return {};
}

// What QMimeData::hasText answers, from the formats alone.
bool holdsText(const QStringList &formats)
{
    return !presentFormat(formats, QStringLiteral("text/plain")).isEmpty() ||
        !presentFormat(formats, QStringLiteral("text/uri-list")).isEmpty();
}

// Whether the X11 CLIPBOARD selection belongs to this program (its owner window is one of our
// connection's resources); true off X11, where Qt keeps the clipboard in the process.
bool ownsX11Clipboard()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return true;
    static xcb_atom_t clipboardAtom = XCB_NONE;
    if (clipboardAtom == XCB_NONE) {
        const char name[] = "CLIPBOARD";
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof(name) - 1, name), nullptr), &std::free);
        if (!atom)
            return false;
        clipboardAtom = atom->atom;
    }
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, clipboardAtom), nullptr), &std::free);
    if (!owner || owner->owner == XCB_NONE)
        return false;
    const xcb_setup_t *setup = xcb_get_setup(connection);
    return (owner->owner & ~setup->resource_id_mask) == setup->resource_id_base;
}

QMimeData *mimeDataFor(const PasteboardContents &contents)
{
    auto *mime = new QMimeData;
    for (const PasteboardContents::Item &item : contents.items())
        mime->setData(QtPasteboard::mimeFormat(item.type), item.data);
    if (const std::optional<QString> text = contents.publishedText()) {
        mime->setText(*text);
        mime->setData(kUtf8TextMime, text->toUtf8());
    }
    return mime;
}

} // namespace

QtPasteboard::QtPasteboard()
{
    connectClipboard();
}

QtPasteboard::~QtPasteboard() = default;

QString QtPasteboard::mimeFormat(const QString &type)
{
    return sameType(type, kPdfType) ? kPdfMime : type;
}

void QtPasteboard::connectClipboard()
{
    if (m_connected)
        return;
    if (QClipboard *board = clipboard()) {
        QObject::connect(board, &QClipboard::dataChanged, &m_context, [this] {
            // Qt replaces its data object only when it tells of a change: our own data for
            // another program's, or back.
            m_currentBoard = nullptr;
            m_current = nullptr;
            m_formats.clear();
            if (!m_publishing) {
                ++m_changeCount;
                changeMoved();
            }
        });
        m_connected = true;
    }
}

const QMimeData *QtPasteboard::currentData()
{
    connectClipboard();
    QClipboard *board = clipboard();
    if (!board)
        return nullptr;
    if (board != m_currentBoard || !m_current) {
        m_current = board->mimeData(QClipboard::Clipboard);
        m_currentBoard = board;
        m_formats = m_current ? m_current->formats() : QStringList();
    }
    return m_current;
}

qint64 QtPasteboard::changeCount()
{
    connectClipboard();
    return m_changeCount;
}

bool QtPasteboard::hasData(const QString &type)
{
    const QMimeData *mime = currentData();
    if (!mime)
        return false;
    if (sameType(type, kPlainTextType))
        return holdsText(m_formats);
    if (!presentFormat(m_formats, type).isEmpty())
        return true;
    return sameType(type, kUnicodeTextType) && holdsText(m_formats);
}

QByteArray QtPasteboard::data(const QString &type)
{
    const QMimeData *mime = currentData();
    if (!mime)
        return {};
    if (sameType(type, kPlainTextType))
        return holdsText(m_formats) ? mime->text().toUtf8() : QByteArray();
    if (const QString format = presentFormat(m_formats, type); !format.isEmpty())
        return mime->data(format);
    if (sameType(type, kUnicodeTextType) && holdsText(m_formats))
        return toUnicodeText(mime->text());
    return {};
}

bool QtPasteboard::hasText()
{
    return currentData() && holdsText(m_formats);
}

QString QtPasteboard::text()
{
    const QMimeData *mime = currentData();
    return mime && holdsText(m_formats) ? mime->text() : QString();
}

bool QtPasteboard::hasPicture()
{
    const QMimeData *mime = currentData();
    return mime && mime->hasImage();
}

QImage QtPasteboard::picture()
{
    const QMimeData *mime = currentData();
    if (!mime || !mime->hasImage())
        return {};
    return qvariant_cast<QImage>(mime->imageData());
}

bool QtPasteboard::publish(const PasteboardContents &contents)
{
    QClipboard *board = clipboard();
    if (contents.isEmpty() || !board)
        return false;
    connectClipboard();
    // X11 refuses the clipboard to a request stamped earlier than the present owner's; Qt stamps
    // it with the last server time it has seen, so right after another program's copy the first
    // try can fail. Letting the event loop take in that copy brings Qt's time up to date.
    for (int attempt = 1;; ++attempt) {
        m_publishing = true;
        board->setMimeData(mimeDataFor(contents), QClipboard::Clipboard); // the clipboard owns it
        m_publishing = false;
        if (ownsX11Clipboard())
            break;
        if (attempt == kTakeOverTries)
            throw toolkit::IOException(QStringLiteral("The clipboard could not be taken over from the program that owns it."));
        toolkit::Thread::sleepCurrent(kTakeOverWaitMs);
    }
    ++m_changeCount;
    changeMoved();
    return true;
}

} // namespace platform
