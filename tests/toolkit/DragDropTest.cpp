// Drag items: raw and private data by four-character type, their MIME forms, drops on a control
// with the toolkit's events, and private data that only drags of this process carry.
#include "GuiTestSupport.h"

#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

using guitest::TestCanvas;
using toolkit::DragItem;

namespace {

// Plays the desktop's part of one drag onto a canvas and keeps what came of it: the event log, the
// dropped item and its action. The canvas writes to `log` through a pointer, so `log` must stay
// declared before it and thus be destroyed after it.
struct Drop {
    QStringList log;
    std::unique_ptr<TestCanvas> canvas;
    std::optional<DragItem> dropped;
    // The value -1 means that no drop arrived.
    int droppedAction = -1;

    // A drag that was entered but not dropped leaves before the canvas goes, as the desktop's
    // does: otherwise the application keeps the gone canvas as the drag's target for later tests.
    ~Drop()
    {
        if (hanging) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(canvas.get(), &leave);
        }
    }
    // The canvas's callback holds this object's address, so a copy would leave it writing to the
    // wrong object.
    Drop(const Drop &) = delete;
    Drop &operator=(const Drop &) = delete;
    // Set when the enter was accepted but the move refused; the destructor then sends the leave.
    bool hanging = false;

    Drop()
        : canvas(std::make_unique<TestCanvas>(nullptr, &log))
    {
        canvas->resize(100, 100);
        canvas->dropped = [this](DragItem &drag, int action) {
            // The handler gets the item by reference, so it is copied here for the test to inspect
            // after the event is over.
            dropped = drag;
            droppedAction = action;
        };
    }

    // Delivers enter, one move and the drop, as a drag from the desktop does.
    void drag(const QMimeData *mime, Qt::DropActions possible = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
              Qt::DropAction proposed = Qt::CopyAction)
    {
        QDragEnterEvent enter(QPoint(10, 20), possible, mime, Qt::LeftButton, Qt::NoModifier);
        enter.setDropAction(proposed);
        QCoreApplication::sendEvent(canvas.get(), &enter);
        // A refused enter makes the canvas no drag target, so neither a move nor a leave is due.
        if (!enter.isAccepted())
            return;
        // The position differs from that of the enter, so the logged "12,22" shows that the move's
        // own point was passed on.
        QDragMoveEvent move(QPoint(12, 22), possible, mime, Qt::LeftButton, Qt::NoModifier);
        move.setDropAction(proposed);
        QCoreApplication::sendEvent(canvas.get(), &move);
        lastMoveAccepted = move.isAccepted();
        lastMoveAction = move.dropAction();
        if (!move.isAccepted()) {
            hanging = true;
            return;
        }
        QDropEvent drop(QPointF(12, 22), possible, mime, Qt::LeftButton, Qt::NoModifier);
        // The drop carries the action the move answered, not the proposed one. That is how a
        // cursor chosen during DragOver reaches DropObject.
        drop.setDropAction(lastMoveAction);
        QCoreApplication::sendEvent(canvas.get(), &drop);
    }
    bool lastMoveAccepted = false;
    Qt::DropAction lastMoveAction = Qt::IgnoreAction;
};

} // namespace

TEST(DragItems, DataGoesOutAsMimeFormatsAndPrivateDataStaysInTheProcess)
{
    qbtest::TempHome home;
    const toolkit::FolderItem file(home.file(QStringLiteral("Fields.xmfd")));
    DragItem drag;
    drag.setFolder(file);
    drag.setRawData(QStringLiteral("XMFD"), QByteArray("<fmxmlsnippet/>"));
    drag.setText(QStringLiteral("<fmxmlsnippet/>"));
    drag.setPrivateRawData(QStringLiteral("qbhi"), QByteArray("True"));

    // The caller owns the returned data, hence the unique_ptr.
    std::unique_ptr<QMimeData> mime(drag.toMimeData());
    EXPECT_EQ(mime->urls(), QList<QUrl>{QUrl::fromLocalFile(file.nativePath())}) << "furl is text/uri-list";
    EXPECT_EQ(mime->text(), QStringLiteral("<fmxmlsnippet/>")) << "utxt is offered as plain text";
    EXPECT_EQ(mime->data(QStringLiteral("XMFD")), QByteArray("<fmxmlsnippet/>")) << "a type code as it stands";
    // Every format name is searched, so the private type may not slip out under a prefix or in
    // other letter case either.
    for (const QString &format : mime->formats())
        EXPECT_FALSE(format.contains(QLatin1String("qbhi"), Qt::CaseInsensitive)) << qPrintable(format);

    const DragItem back = DragItem::fromMimeData(mime.get());
    EXPECT_EQ(back.Folder(), file);
    EXPECT_EQ(back.RawData(QStringLiteral("xmfd")), QByteArray("<fmxmlsnippet/>")) << "types ignore letter case";
    EXPECT_EQ(back.Text(), QStringLiteral("<fmxmlsnippet/>"));
    // The snippet has 15 characters of two bytes each, so 30 bytes, with no byte order mark.
    EXPECT_EQ(back.RawData(QStringLiteral("utxt")).size(), 2 * 15) << "UTF-16";
    EXPECT_EQ(back.PrivateRawData(QStringLiteral("qbhi")), QByteArray("True")) << "a drag of this process";
}

TEST(DragItems, ADropFromAnotherProcessCarryingQbhiShowsNoPrivateData)
{
    // What another program's drag looks like here: a plain data object (Qt hands none of ours),
    // naming the private type among its formats as a forger would.
    QMimeData foreign;
    // Set as an ordinary format, this must not turn into private data on the receiving side.
    foreign.setData(QStringLiteral("qbhi"), QByteArray("True"));
    foreign.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.xmfd")), QUrl::fromLocalFile(QStringLiteral("/tmp/b.xmfd"))});

    Drop fromElsewhere;
    fromElsewhere.canvas->AcceptRawDataDrop(QStringLiteral("qbhi"));
    fromElsewhere.drag(&foreign);
    ASSERT_TRUE(fromElsewhere.dropped.has_value()) << "the public type was offered and taken";
    DragItem &seen = *fromElsewhere.dropped;
    EXPECT_FALSE(seen.PrivateRawDataAvailable(QStringLiteral("qbhi")));
    EXPECT_TRUE(seen.PrivateRawData(QStringLiteral("qbhi")).isEmpty());
    // The two URLs become two items with the first one current. NextItem() steps to the second,
    // then answers false at the end.
    EXPECT_EQ(seen.ItemCount(), 2) << "one item per file";
    EXPECT_EQ(seen.Folder().nativePath(), QStringLiteral("/tmp/a.xmfd"));
    ASSERT_TRUE(seen.NextItem());
    EXPECT_EQ(seen.Folder().nativePath(), QStringLiteral("/tmp/b.xmfd"));
    EXPECT_FALSE(seen.NextItem());

    // The same type from a drag of this process is private data.
    DragItem own;
    own.setPrivateRawData(QStringLiteral("qbhi"), QByteArray("True"));
    // Must outlive drag() below, since the events hold only a pointer to the data.
    std::unique_ptr<QMimeData> ours(own.toMimeData());
    Drop fromHere;
    fromHere.canvas->AcceptRawDataDrop(QStringLiteral("qbhi"));
    fromHere.drag(ours.get());
    ASSERT_TRUE(fromHere.dropped.has_value());
    EXPECT_TRUE(fromHere.dropped->PrivateRawDataAvailable(QStringLiteral("qbhi")));
}

TEST(DragItems, DropEventsFollowTheAcceptedTypesAndTheCursorChoosesTheAction)
{
    // `cursor` is what the handler shows during DragOver, or nothing. In the log, the number after
    // an event is its action: 1 copy, 2 move, 3 link. With the alias arrow the move answers
    // LinkAction, so the drop arrives with 3 although copy was proposed.
    struct Case {
        const char *name;
        QString accepted;
        std::optional<toolkit::MouseCursor> cursor; // shown in DragOver
        QStringList events;
        Qt::DropAction action;                       // of the drag-over answer
        int droppedAction;
    };
    const Case cases[] = {
        {"not an accepted type", QStringLiteral("XMSC"), std::nullopt, {}, Qt::IgnoreAction, -1},
        {"no cursor: the proposed action", QStringLiteral("furl"), std::nullopt,
         {QStringLiteral("DragEnter 1"), QStringLiteral("DragOver 12,22 1"), QStringLiteral("DropObject 1")}, Qt::CopyAction, 1},
        {"the alias arrow asks for a link", QStringLiteral("furl"), toolkit::MouseCursor::ArrowAlias,
         {QStringLiteral("DragEnter 1"), QStringLiteral("DragOver 12,22 1"), QStringLiteral("DropObject 3")}, Qt::LinkAction, 3},
        {"the plain arrow asks for a move", QStringLiteral("furl"), toolkit::MouseCursor::StandardPointer,
         {QStringLiteral("DragEnter 1"), QStringLiteral("DragOver 12,22 1"), QStringLiteral("DropObject 2")}, Qt::MoveAction, 2},
        {"not allowed refuses the drop", QStringLiteral("furl"), toolkit::MouseCursor::NotAllowed,
         {QStringLiteral("DragEnter 1"), QStringLiteral("DragOver 12,22 1")}, Qt::IgnoreAction, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x.xmsc"))});
        Drop drop;
        drop.canvas->AcceptRawDataDrop(c.accepted);
        // Called while the canvas handles DragOver. Capturing `c` by reference is fine, as `drop`
        // ends with this round of the loop.
        drop.canvas->overCursor = [&c] {
            if (c.cursor)
                toolkit::Cursors::ShowCursor(*c.cursor);
        };
        drop.drag(&files);
        EXPECT_EQ(drop.log, c.events);
        EXPECT_EQ(drop.droppedAction, c.droppedAction);
        // The action is compared only where a drop is expected. For a type not accepted no move is
        // sent, and a refused move is already shown by the missing DropObject.
        if (!c.events.isEmpty() && c.action != Qt::IgnoreAction) {
            EXPECT_EQ(drop.lastMoveAction, c.action);
        }
    }
}

TEST(DragItems, ADragFromHereRunsWithItsDataAndAnswersTheAction)
{
    QMimeData *seen = nullptr;
    // The runner stands in for the desktop's drag loop, which would wait for a real mouse. It
    // keeps the data it was given and answers a move, which Drag() must pass on.
    const DragItem::DragRunner previous = DragItem::setDragRunner([&seen](QMimeData *mime, QWidget *) {
        seen = mime;
        return DragItem::ActionMove;
    });
    DragItem drag;
    drag.setRawData(QStringLiteral("qbcl"), QByteArray("OK"));
    TestCanvas source;
    EXPECT_EQ(drag.Drag(&source), DragItem::ActionMove);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->data(QStringLiteral("qbcl")), QByteArray("OK"));
    // The data was handed over to the runner, so the test frees it here.
    delete seen;
    // The runner is shared by all drags, so the earlier one is put back for later tests.
    DragItem::setDragRunner(previous);

    struct Case {
        int action;
        Qt::DropAction qt;
    };
    // Each pair is checked in both directions, so the two conversions cannot drift apart.
    for (const Case &c : {Case{1, Qt::CopyAction}, Case{2, Qt::MoveAction}, Case{3, Qt::LinkAction}}) {
        EXPECT_EQ(DragItem::dropActionOf(c.action), c.qt);
        EXPECT_EQ(DragItem::actionOf(c.qt), c.action);
    }
    // A drag that ended with no action is reported as the default action.
    EXPECT_EQ(DragItem::actionOf(Qt::IgnoreAction), DragItem::ActionDefault);
}
