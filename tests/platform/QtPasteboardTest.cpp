// The desktop pasteboard through Qt: type names, the text rules and the change count, first on
// the process's own clipboard (any platform), then on the real X11 clipboard shared with another
// program (xclip).
#include "XclipProcess.h"
#include "platform/QtPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

using platform::Pasteboard;
using platform::PasteboardContents;
using platform::QtPasteboard;

namespace {

// One small snippet serves as the payload for most tests and is compared byte for byte when read
// back. It goes out under XMSC, XMFD and XMSS alike, so a test that finds it under one name and
// not under another is checking the type name, not the contents.
const QByteArray kFieldXml = "<fmxmlsnippet type=\"FMObjectList\"><Field id=\"1\" name=\"Name\"/></fmxmlsnippet>";

} // namespace

// Items are put under upper-case names and asked for in both cases, while XMSS, which was not put,
// has to be absent. The text is set once and answered twice: as plain bytes under TEXT and
// converted by toUnicodeText() under utxt.
TEST(QtPasteboard, PublishedItemsReadBackByTypeIgnoringCase)
{
    QtPasteboard board;
    PasteboardContents contents;
    contents.addData(QStringLiteral("XMSC"), kFieldXml);
    contents.addData(QStringLiteral("RVQB"), "12345");
    contents.setText(QStringLiteral("Script text"));
    const qint64 before = board.changeCount();
    ASSERT_TRUE(board.publish(contents));

    // An exact step, not just a different value: a board that counted its publish and then the
    // clipboard's own signal for the same write would stand at before + 2.
    EXPECT_EQ(board.changeCount(), before + 1) << "our own write counts once";
    EXPECT_TRUE(board.hasData(QStringLiteral("xmsc")));
    EXPECT_EQ(board.data(QStringLiteral("XMSC")), kFieldXml);
    EXPECT_EQ(board.data(QStringLiteral("rvqb")), QByteArray("12345"));
    EXPECT_FALSE(board.hasData(QStringLiteral("XMSS")));
    EXPECT_EQ(board.text(), QStringLiteral("Script text"));
    EXPECT_EQ(board.data(QStringLiteral("TEXT")), QByteArray("Script text"));
    EXPECT_EQ(board.data(QStringLiteral("utxt")), Pasteboard::toUnicodeText(QStringLiteral("Script text")));
}

// The type name is four characters long with a trailing space, and the space counts in the lookup:
// "pdf " finds what "PDF " stored. The raw utxt bytes and the text are different on purpose, so
// the last check shows which of the two answered.
TEST(QtPasteboard, PdfIsApplicationPdfAndRawUtxtWinsOverText)
{
    QtPasteboard board;
    PasteboardContents contents;
    contents.addData(QStringLiteral("PDF "), "%PDF-1.4 fake");
    contents.addData(QStringLiteral("utxt"), Pasteboard::toUnicodeText(QStringLiteral("<FMObjectTransfer/>")));
    contents.setText(QStringLiteral("other text"));
    ASSERT_TRUE(board.publish(contents));

    // Reads past the board, straight from Qt's clipboard, to see the MIME name the item really
    // carries there. The object belongs to the clipboard and must not be deleted here.
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->hasFormat(QStringLiteral("application/pdf")));
    EXPECT_TRUE(board.hasData(QStringLiteral("PDF ")));
    EXPECT_EQ(board.data(QStringLiteral("pdf ")), QByteArray("%PDF-1.4 fake"));
    EXPECT_EQ(board.data(QStringLiteral("utxt")), Pasteboard::toUnicodeText(QStringLiteral("<FMObjectTransfer/>")));
}

// The first publish gives the clipboard something to lose. An empty publish then has to return
// false before it touches anything: same count, same XMFD bytes. Clearing the clipboard instead
// would fail on both.
TEST(QtPasteboard, NothingToWritePublishesNothing)
{
    QtPasteboard board;
    PasteboardContents first;
    first.addData(QStringLiteral("XMFD"), kFieldXml);
    ASSERT_TRUE(board.publish(first));
    const qint64 count = board.changeCount();

    EXPECT_FALSE(board.publish(PasteboardContents()));
    EXPECT_EQ(board.changeCount(), count);
    EXPECT_EQ(board.data(QStringLiteral("XMFD")), kFieldXml) << "the old contents stay";
}

// The write goes through QClipboard and not through the board, so the board can learn of it only
// from the clipboard. The test waits for a count that differs and leaves open by how much it
// moved.
TEST(QtPasteboard, AnotherProgramsChangeMovesTheCount)
{
    QtPasteboard board;
    const qint64 before = board.changeCount();
    auto *mime = new QMimeData;
    mime->setText(QStringLiteral("copied elsewhere"));
    // The clipboard takes ownership of the QMimeData, which is why it is made with new, is not
    // deleted here, and a fresh one is made for each write.
    QGuiApplication::clipboard()->setMimeData(mime);
    EXPECT_TRUE(x11test::spinUntil([&] { return board.changeCount() != before; }));
}

// One registration is good for one change. `told` goes from 0 to 1 with the publish, stays at 1
// through the next change because nobody registered again, and reaches 2 only after the second
// notifyNextChange().
TEST(QtPasteboard, TellsOfItsNextChangeOnceWithoutBeingAsked)
{
    QtPasteboard board;
    int told = 0;
    ASSERT_TRUE(board.notifyNextChange([&told] { ++told; }));
    PasteboardContents ours;
    ours.addData(QStringLiteral("XMFD"), kFieldXml);
    ASSERT_TRUE(board.publish(ours));
    // Checked without waiting: for the board's own write the callback has to have run by the time
    // publish() returns.
    EXPECT_EQ(told, 1) << "our own publish";
    auto *mime = new QMimeData;
    mime->setText(QStringLiteral("copied elsewhere"));
    QGuiApplication::clipboard()->setMimeData(mime);
    // The change has to be counted before `told` is looked at. Without this wait `told` could
    // still be 1 merely because the second change had not arrived yet.
    EXPECT_TRUE(x11test::spinUntil([&] { return board.changeCount() > 1; }));
    EXPECT_EQ(told, 1) << "once: a caller waits again for the change after";

    ASSERT_TRUE(board.notifyNextChange([&told] { ++told; }));
    mime = new QMimeData;
    mime->setText(QStringLiteral("copied again"));
    QGuiApplication::clipboard()->setMimeData(mime);
    EXPECT_TRUE(x11test::spinUntil([&] { return told == 2; }));
}

// The low byte comes first, with no byte order mark and no closing NUL: U+0041 gives 41 00, U+00E9
// gives E9 00 and U+20AC gives AC 20, six bytes in all. Empty text gives no bytes.
TEST(QtPasteboard, TextIsUtf16LeUnderUtxt)
{
    // The length 6 has to be given: the literal contains NUL bytes, and without a length
    // QByteArray would stop at the first one and hold just "A".
    EXPECT_EQ(Pasteboard::toUnicodeText(QStringLiteral("A\u00e9\u20ac")), QByteArray("A\0\xe9\0\xac\x20", 6));
    EXPECT_TRUE(Pasteboard::toUnicodeText(QString()).isEmpty());
}

// -- the real X11 clipboard

TEST(X11Pasteboard, ReadsAnotherProgramsFileMakerTargetAsItStands)
{
    QB_REQUIRE_X11_CLIPBOARD();
    QtPasteboard board;
    // Taken before xclip starts. Read later, it might already include xclip's takeover, and the
    // wait below would look for a difference that never comes.
    const qint64 before = board.changeCount();
    x11test::XclipOwner owner(QStringLiteral("XMFD"), kFieldXml);
    ASSERT_TRUE(owner.started());
    // Both conditions are needed: XMFD alone could be left over from an earlier test that
    // published the same type, and the count alone does not say that the new owner's target can be
    // read.
    ASSERT_TRUE(x11test::spinUntil([&] { return board.changeCount() != before && board.hasData(QStringLiteral("XMFD")); }));

    EXPECT_TRUE(board.hasData(QStringLiteral("xmfd")));
    EXPECT_EQ(board.data(QStringLiteral("XMFD")), kFieldXml);
    EXPECT_FALSE(board.hasData(QStringLiteral("XMSS")));
    EXPECT_FALSE(board.hasData(QStringLiteral("RVQB")));
}

// The other program offers nothing but UTF-8 text, and the board derives both of its text types
// from it. The é shows the conversion: its UTF-8 bytes C3 A9 stay as they are under TEXT and
// become E9 00 under utxt.
TEST(X11Pasteboard, PlainTextOfAnotherProgramReadsAsUtxt)
{
    QB_REQUIRE_X11_CLIPBOARD();
    QtPasteboard board;
    const QString text = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">\u00e9</fmxmlsnippet>");
    x11test::XclipOwner owner(QStringLiteral("UTF8_STRING"), text.toUtf8());
    ASSERT_TRUE(owner.started());
    // Waits for the text itself instead of the count. No other test here uses this string, so
    // older contents cannot end the wait early.
    ASSERT_TRUE(x11test::spinUntil([&] { return board.text() == text; }));

    EXPECT_TRUE(board.hasData(QStringLiteral("utxt")));
    EXPECT_EQ(board.data(QStringLiteral("utxt")), Pasteboard::toUnicodeText(text));
    EXPECT_EQ(board.data(QStringLiteral("TEXT")), text.toUtf8());
}

// Publishes through the board and reads back through xclip, a separate process, so the items have
// to survive the trip through the X server and not just a lookup inside this program.
TEST(X11Pasteboard, PublishedItemsAreTargetsForOtherPrograms)
{
    QB_REQUIRE_X11_CLIPBOARD();
    QtPasteboard board;
    PasteboardContents contents;
    contents.addData(QStringLiteral("XMSC"), kFieldXml);
    contents.setText(QStringLiteral("Script text \u00e9"));
    contents.addData(QStringLiteral("RVQB"), "987654321");
    contents.addData(QStringLiteral("PDF "), "%PDF-1.4 fake");
    const qint64 before = board.changeCount();
    ASSERT_TRUE(board.publish(contents));
    EXPECT_EQ(board.changeCount(), before + 1);

    const QStringList targets = x11test::xclipTargets();
    // The text was set once but must be offered under four names, since programs differ in which
    // one they ask for. XMSC and RVQB keep their own names, and "PDF " appears as application/pdf.
    for (const char *target : {"XMSC", "RVQB", "UTF8_STRING", "STRING", "text/plain", "text/plain;charset=utf-8", "application/pdf"})
        EXPECT_TRUE(targets.contains(QLatin1String(target))) << target << " in " << targets.join(u' ').toStdString();
    EXPECT_EQ(x11test::xclipRead(QStringLiteral("XMSC")), kFieldXml);
    EXPECT_EQ(x11test::xclipRead(QStringLiteral("RVQB")), QByteArray("987654321"));
    EXPECT_EQ(x11test::xclipRead(QStringLiteral("UTF8_STRING")), QStringLiteral("Script text \u00e9").toUtf8());
    // By now xclip has asked for the target list and for three of the items. Serving those
    // requests must not be taken for a change of contents.
    EXPECT_EQ(board.changeCount(), before + 1) << "answering other programs changes nothing";
}

// A custom menu goes out as "utxt" alone, FileMaker's plain text: other programs read it as the
// plain text, as a menu copied in FileMaker comes in, and the raw form stays where it was put.
TEST(X11Pasteboard, AUtxtItemIsThePlainTextForOtherPrograms)
{
    QB_REQUIRE_X11_CLIPBOARD();
    QtPasteboard board;
    // The É tells the two encodings apart: C3 89 in UTF-8, C9 00 under utxt. The XML declaration
    // goes on saying utf-16 even where the text is handed out as UTF-8, because the text is passed
    // on unchanged.
    const QString menu = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-16\"?><FMObjectTransfer>"
                                        "<CustomMenuCatalog><CustomMenu name=\"\u00c9dition\"/></CustomMenuCatalog>"
                                        "</FMObjectTransfer>");
    PasteboardContents contents;
    contents.addData(QStringLiteral("utxt"), Pasteboard::toUnicodeText(menu));
    contents.addData(QStringLiteral("RVQB"), "42");
    ASSERT_TRUE(board.publish(contents));

    // Both sides are turned into std::string, which googletest prints as readable text when they
    // differ.
    EXPECT_EQ(QString::fromUtf8(x11test::xclipRead(QStringLiteral("UTF8_STRING"))).toStdString(), menu.toStdString());
    EXPECT_EQ(board.text().toStdString(), menu.toStdString());
    EXPECT_EQ(board.data(QStringLiteral("utxt")), Pasteboard::toUnicodeText(menu));
    EXPECT_EQ(x11test::xclipRead(QStringLiteral("RVQB")), QByteArray("42"));
}

// Type and bytes are the same as our own, so a board that compared contents would notice nothing.
// The count has to follow who owns the clipboard, not what is on it.
TEST(X11Pasteboard, AnotherProgramTakingOverMovesTheCount)
{
    QB_REQUIRE_X11_CLIPBOARD();
    QtPasteboard board;
    PasteboardContents contents;
    contents.addData(QStringLiteral("XMSS"), kFieldXml);
    ASSERT_TRUE(board.publish(contents));
    const qint64 ours = board.changeCount();

    x11test::XclipOwner owner(QStringLiteral("XMSS"), kFieldXml); // the same bytes, a new copy
    ASSERT_TRUE(owner.started());
    ASSERT_TRUE(x11test::spinUntil([&] { return board.changeCount() != ours; }));
    EXPECT_EQ(board.data(QStringLiteral("XMSS")), kFieldXml);
}

// One read asks for many types; between changes they are answered from what the clipboard held
// at the first ask, and every change (ours, another program's, one program after another) is
// read as it stands.
TEST(X11Pasteboard, EachChangeIsReadAsItStands)
{
    QB_REQUIRE_X11_CLIPBOARD();
    QtPasteboard board;
    PasteboardContents ours;
    ours.addData(QStringLiteral("XMSC"), kFieldXml);
    ASSERT_TRUE(board.publish(ours));
    EXPECT_TRUE(board.hasData(QStringLiteral("XMSC")));
    // Asked while XMFD is absent, so that a "no" has been given as well as a "yes". The next
    // takeover has to overturn both answers.
    EXPECT_FALSE(board.hasData(QStringLiteral("XMFD")));

    // Starts an xclip that owns the clipboard and waits until the board has noticed. The owner is
    // handed back so that the caller can keep it while reading from it. The checks are EXPECT_
    // because ASSERT_ returns without a value, which a lambda that returns something cannot do.
    const auto takeOver = [&board](const QString &type, const QByteArray &bytes) {
        const qint64 before = board.changeCount();
        auto owner = std::make_unique<x11test::XclipOwner>(type, bytes);
        EXPECT_TRUE(owner->started());
        EXPECT_TRUE(x11test::spinUntil([&] { return board.changeCount() != before; }));
        return owner;
    };
    auto first = takeOver(QStringLiteral("XMFD"), kFieldXml);
    EXPECT_FALSE(board.hasData(QStringLiteral("XMSC")));
    EXPECT_EQ(board.data(QStringLiteral("XMFD")), kFieldXml);

    // Different bytes from kFieldXml, so contents remembered from an earlier owner cannot pass for
    // these.
    const QByteArray steps("<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" name=\"# (comment)\"/></fmxmlsnippet>");
    // `first` is still held here, so the clipboard passes directly from one foreign program to
    // another, with no write of our own in between to refresh what the board remembers.
    auto second = takeOver(QStringLiteral("XMSS"), steps);
    EXPECT_FALSE(board.hasData(QStringLiteral("XMFD")));
    EXPECT_EQ(board.data(QStringLiteral("XMSS")), steps);

    // Back from a foreign owner to our own contents: XMSS, readable a moment ago, has to be gone
    // at once, with no wait for an event.
    ASSERT_TRUE(board.publish(ours));
    EXPECT_FALSE(board.hasData(QStringLiteral("XMSS")));
    EXPECT_EQ(board.data(QStringLiteral("XMSC")), kFieldXml);
}

TEST(X11Pasteboard, TellsWhenAnotherProgramTakesTheClipboardOver)
{
    QB_REQUIRE_X11_CLIPBOARD();
    QtPasteboard board;
    PasteboardContents contents;
    contents.addData(QStringLiteral("XMSS"), kFieldXml);
    ASSERT_TRUE(board.publish(contents));
    bool told = false;
    // Registered after the publish. A registration made before it would be used up by our own
    // write, and `told` would be true before xclip had even started.
    ASSERT_TRUE(board.notifyNextChange([&told] { told = true; }));

    x11test::XclipOwner owner(QStringLiteral("XMSS"), kFieldXml);
    ASSERT_TRUE(owner.started());
    EXPECT_TRUE(x11test::spinUntil([&told] { return told; }));
}

// -- the handover to a clipboard manager at quit

namespace {

// A clipboard manager on an X connection of its own, in a thread: it owns CLIPBOARD_MANAGER and,
// when asked to SAVE_TARGETS, either never answers (as xfce4-clipman) or takes one target of
// the clipboard first and then answers, as a manager that keeps the clipboard does.
class StandInManager {
public:
    // Does the whole setup on the calling thread and starts serve() last, so the thread finds the
    // window and the atoms ready. An empty target makes a manager that never answers. If the
    // display cannot be reached, no thread is started and ready() stays false.
    explicit StandInManager(QByteArray keptTarget) : m_keptTarget(std::move(keptTarget))
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        // The window is never mapped. It is there because X needs one to own a selection, to
        // receive the requests and to hold the property that carries the data.
        m_window = xcb_generate_id(m_connection);
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        xcb_create_window(m_connection, 0, m_window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        m_manager = atom("CLIPBOARD_MANAGER");
        m_saveTargets = atom("SAVE_TARGETS");
        m_clipboard = atom("CLIPBOARD");
        m_kept = m_keptTarget.isEmpty() ? XCB_NONE : atom(m_keptTarget);
        m_property = atom("STAND_IN_MANAGER_DATA");
        xcb_set_selection_owner(m_connection, m_window, m_manager, XCB_CURRENT_TIME);
        // Setting a selection owner has no reply of its own, so the owner is asked for afterwards.
        // Only if the server names this window has the claim succeeded.
        std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
            xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, m_manager), nullptr), &std::free);
        m_ready = owner && owner->owner == m_window;
        m_thread = std::thread([this] { serve(); });
    }
    ~StandInManager()
    {
        // Not joinable when the constructor gave up early. Otherwise the thread has to be joined
        // before the disconnect, as it is blocked on this connection, and before the members it
        // uses are destroyed.
        if (m_thread.joinable()) {
            // A client message to its own window ends the thread's wait for events.
            xcb_client_message_event_t stop{};
            stop.response_type = XCB_CLIENT_MESSAGE;
            stop.format = 32;
            stop.window = m_window;
            stop.type = m_property;
            // With an empty event mask the server delivers the event to the client that created
            // the window, which is this same connection. The flush after it is needed: an unsent
            // message would leave join() waiting.
            xcb_send_event(m_connection, 0, m_window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&stop));
            xcb_flush(m_connection);
            m_thread.join();
        }
        xcb_disconnect(m_connection);
    }
    bool ready() const { return m_ready; }
    bool asked() const { return m_asked; }
    // What it took of the clipboard's target before it answered.
    QByteArray kept() const
    {
        // serve() writes the data on its own thread under the same mutex. The caller gets a copy,
        // so nothing is shared once the lock is released.
        std::lock_guard lock(m_mutex);
        return m_keptData;
    }

private:
    // The 0 asks the server to create the atom if it does not exist yet. Each call waits for its
    // reply; a failed one gives XCB_NONE.
    xcb_atom_t atom(const QByteArray &name)
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, name.size(), name.constData()), nullptr),
            &std::free);
        return reply ? reply->atom : XCB_NONE;
    }

    // An answer takes two events. The SAVE_TARGETS request makes the manager ask the clipboard's
    // owner for one target; the notification that the data has arrived makes it store the data and
    // then answer the request.
    void serve()
    {
        // Kept outside the loop because the answer is sent while handling a later event and has to
        // repeat the fields of this request.
        xcb_selection_request_event_t request{};
        while (xcb_generic_event_t *event = xcb_wait_for_event(m_connection)) {
            const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
            // The top bit marks events sent by a client with SendEvent. The stop message arrives
            // as 33 + 128 = 161 and would match no case without the mask, and the selection
            // notification, also sent by a client, would be missed the same way.
            const int type = event->response_type & 0x7f;
            if (type == XCB_CLIENT_MESSAGE)
                return;
            if (type == XCB_SELECTION_REQUEST) {
                request = *reinterpret_cast<xcb_selection_request_event_t *>(event);
                if (request.selection != m_manager || request.target != m_saveTargets)
                    continue;
                m_asked = true;
                if (m_kept == XCB_NONE)
                    continue; // never answers
                // The clipboard's owner is the program under test, which at this moment is waiting
                // for the manager. It has to go on serving requests during that wait, or the data
                // never comes and neither does the answer.
                xcb_convert_selection(m_connection, m_window, m_clipboard, m_kept, m_property, XCB_CURRENT_TIME);
                xcb_flush(m_connection);
            } else if (type == XCB_SELECTION_NOTIFY && m_asked) {
                const auto *notify = reinterpret_cast<xcb_selection_notify_event_t *>(event);
                // No property means the owner refused the target. The manager then keeps nothing
                // but still answers.
                if (notify->property != XCB_NONE) {
                    // The 1 deletes the property once it has been read. The length is counted in
                    // units of four bytes, so 1 << 20 allows for 4 MiB.
                    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> data(
                        xcb_get_property_reply(m_connection,
                                               xcb_get_property(m_connection, 1, m_window, m_property, XCB_GET_PROPERTY_TYPE_ANY,
                                                                0, 1 << 20),
                                               nullptr),
                        &std::free);
                    if (data) {
                        std::lock_guard lock(m_mutex);
                        m_keptData = QByteArray(static_cast<const char *>(xcb_get_property_value(data.get())),
                                                xcb_get_property_value_length(data.get()));
                    }
                }
                // The answer: the targets are saved (the property named in the request).
                xcb_selection_notify_event_t answer{};
                answer.response_type = XCB_SELECTION_NOTIFY;
                answer.time = request.time;
                answer.requestor = request.requestor;
                answer.selection = request.selection;
                answer.target = request.target;
                answer.property = request.property;
                xcb_send_event(m_connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&answer));
                xcb_flush(m_connection);
            }
        }
    }

    QByteArray m_keptTarget;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_window = XCB_NONE;
    xcb_atom_t m_manager = XCB_NONE, m_saveTargets = XCB_NONE, m_clipboard = XCB_NONE, m_kept = XCB_NONE,
               m_property = XCB_NONE;
    bool m_ready = false;
    // Set on the manager's thread and read by the test through asked().
    std::atomic<bool> m_asked = false;
    mutable std::mutex m_mutex;
    QByteArray m_keptData;
    std::thread m_thread;
};

} // namespace

// The program's clipboard goes to the manager at quit, and the program lets the clipboard go
// whether or not the manager answered: Qt's own handover as the application ends (five seconds
// for a manager that does not answer) then finds nothing of the program's to hand over.
TEST(X11Pasteboard, AtQuitTheClipboardGoesToTheManagerAndTheProgramLetsItGo)
{
    QB_REQUIRE_X11_CLIPBOARD();
    struct Case {
        const char *manager;
        QByteArray keptTarget;
        QtPasteboard::HandOver expected;
    };
    // The same clipboard is offered to both managers, and the outcome differs only in the return
    // value and in what was kept. In both cases the program must have let go afterwards.
    for (const Case &c : {Case{"one that takes the clipboard", "XMSC", QtPasteboard::HandOver::Taken},
                          Case{"one that never answers", {}, QtPasteboard::HandOver::NotAnswered}}) {
        SCOPED_TRACE(c.manager);
        QtPasteboard board;
        PasteboardContents contents;
        contents.addData(QStringLiteral("XMSC"), kFieldXml);
        ASSERT_TRUE(board.publish(contents));
        // Made anew in each round and destroyed at its end, so the first manager has given up
        // CLIPBOARD_MANAGER before the second claims it.
        StandInManager manager(c.keptTarget);
        ASSERT_TRUE(manager.ready());
        EXPECT_EQ(QtPasteboard::handOverAtQuit(), c.expected);
        EXPECT_TRUE(manager.asked());
        EXPECT_EQ(manager.kept(), c.keptTarget.isEmpty() ? QByteArray() : kFieldXml);
        // Checked from two sides: Qt must no longer think it owns the clipboard, and xclip, asking
        // the X server, must find no targets.
        EXPECT_FALSE(QGuiApplication::clipboard()->ownsClipboard());
        EXPECT_TRUE(x11test::xclipTargets().isEmpty()) << "the clipboard has no owner";
    }
}

// Without a manager nothing is asked; a clipboard that is another program's stays with it.
TEST(X11Pasteboard, AtQuitAnotherProgramsClipboardStaysWithIt)
{
    QB_REQUIRE_X11_CLIPBOARD();
    QtPasteboard board;
    x11test::XclipOwner owner(QStringLiteral("XMSS"), kFieldXml);
    ASSERT_TRUE(owner.started());
    // Not owned means not touched. Clearing the clipboard at quit regardless would wipe out what
    // the user had copied in the other program, so xclip has to be still serving its bytes
    // afterwards.
    EXPECT_EQ(QtPasteboard::handOverAtQuit(), QtPasteboard::HandOver::NotOwned);
    EXPECT_EQ(x11test::xclipRead(QStringLiteral("XMSS")), kFieldXml);
}
