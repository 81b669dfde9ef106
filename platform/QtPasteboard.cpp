#include "platform/QtPasteboard.h"

#include "toolkit/RuntimeException.h"
#include "toolkit/Thread.h"

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <utility>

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

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t *connection, const QByteArray &name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, name.size(), name.constData()), nullptr),
        &std::free);
    return atom ? atom->atom : XCB_NONE;
}

xcb_window_t selectionOwner(xcb_connection_t *connection, xcb_atom_t selection)
{
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr), &std::free);
    return owner ? owner->owner : XCB_NONE;
}

// Whether the window is one of our connection's resources.
bool isOurs(xcb_connection_t *connection, xcb_window_t window)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    return window != XCB_NONE && (window & ~setup->resource_id_mask) == setup->resource_id_base;
}

// Whether the X11 CLIPBOARD selection belongs to this program (its owner window is one of our
// connection's resources); true off X11, where Qt keeps the clipboard in the process.
bool ownsX11Clipboard()
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return true;
    static xcb_atom_t clipboardAtom = XCB_NONE;
    if (clipboardAtom == XCB_NONE)
        clipboardAtom = internAtom(connection, QByteArrayLiteral("CLIPBOARD"));
    return clipboardAtom != XCB_NONE && isOurs(connection, selectionOwner(connection, clipboardAtom));
}

// Watches the X events of the handover: the manager's answer to our window, and its requests for
// the clipboard's data (each one means it is still taking it).
class HandOverWatch : public QAbstractNativeEventFilter {
public:
    explicit HandOverWatch(xcb_window_t requestor) : m_requestor(requestor) {}

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        switch (event->response_type & 0x7f) {
        case XCB_SELECTION_NOTIFY:
            if (reinterpret_cast<const xcb_selection_notify_event_t *>(event)->requestor == m_requestor) {
                answered = true;
                return true; // ours alone
            }
            break;
        case XCB_SELECTION_REQUEST:
        case XCB_PROPERTY_NOTIFY: // a large clip goes in parts, each when the manager took the last
            activity = true;
            break;
        default:
            break;
        }
        return false;
    }

    bool answered = false;
    bool activity = false;

private:
    xcb_window_t m_requestor;
};

// Asks the clipboard manager to take the clipboard's targets and waits while it does.
QtPasteboard::HandOver askManagerToSave(xcb_connection_t *connection)
{
    const xcb_atom_t managerAtom = internAtom(connection, QByteArrayLiteral("CLIPBOARD_MANAGER"));
    const xcb_atom_t saveTargets = internAtom(connection, QByteArrayLiteral("SAVE_TARGETS"));
    const xcb_atom_t property = internAtom(connection, QByteArrayLiteral("QUILLBOX_SAVE_TARGETS"));
    if (managerAtom == XCB_NONE || saveTargets == XCB_NONE || property == XCB_NONE
        || selectionOwner(connection, managerAtom) == XCB_NONE)
        return QtPasteboard::HandOver::NoManager;
    // A window of its own receives the answer, so that Qt's clipboard takes no part in it.
    const xcb_window_t requestor = xcb_generate_id(connection);
    xcb_create_window(connection, 0, requestor, xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root, -1,
                      -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    HandOverWatch watch(requestor);
    QCoreApplication::instance()->installNativeEventFilter(&watch);
    xcb_convert_selection(connection, requestor, managerAtom, saveTargets, property, XCB_CURRENT_TIME);
    xcb_flush(connection);
    // The manager's requests are answered by Qt's clipboard from the event loop. Neither the
    // user's input nor timers run meanwhile: the application has ended.
    const QDeadlineTimer most(QtPasteboard::kHandOverMostMs);
    QDeadlineTimer quiet(QtPasteboard::kHandOverQuietMs);
    while (!watch.answered && !most.hasExpired() && !quiet.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
        if (std::exchange(watch.activity, false))
            quiet.setRemainingTime(QtPasteboard::kHandOverQuietMs);
        else if (!watch.answered)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    QCoreApplication::instance()->removeNativeEventFilter(&watch);
    xcb_destroy_window(connection, requestor);
    xcb_flush(connection);
    return watch.answered ? QtPasteboard::HandOver::Taken : QtPasteboard::HandOver::NotAnswered;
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

QtPasteboard::HandOver QtPasteboard::handOverAtQuit()
{
    QClipboard *board = clipboard();
    xcb_connection_t *connection = x11Connection();
    if (!board || !connection)
        return HandOver::NotOwned;
    HandOver result = HandOver::NotOwned;
    if (board->ownsClipboard() && ownsX11Clipboard())
        result = askManagerToSave(connection);
    // Both selections are let go where the X server still has them as ours (another program's
    // newer copy stays): a manager that took the data now owns the clipboard in our place, and
    // Qt's handover as the application ends finds nothing of ours to hand.
    if (board->ownsSelection() && isOurs(connection, selectionOwner(connection, XCB_ATOM_PRIMARY)))
        board->clear(QClipboard::Selection);
    if (board->ownsClipboard() && ownsX11Clipboard())
        board->clear(QClipboard::Clipboard);
    xcb_flush(connection);
    return result;
}

} // namespace platform
