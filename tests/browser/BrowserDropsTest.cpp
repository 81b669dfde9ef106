// Drops onto the source browser: the cursor and the operation chosen for each kind of drag over
// each kind of row (through real drag events), and what the operations write: clip files under
// the next free names, snippets moved or copied between folders, imports of clip files, the
// viewer's clip; a drag naming our private types from another program changes nothing, and a
// clip folder gone from disk takes nothing and says so.
#include "ClipListsFixture.h"
#include "SourceBrowserFixture.h"

#include "browser/ClipListRows.h"
#include "browser/QBBrowserDrops.h"
#include "clips/QBFileClip.h"
#include "mainwindow/QBDragItem.h"
#include "stores/QBSnippets.h"
#include "strings/LocStrings.h"
#include "toolkit/Cursors.h"
#include "toolkit/DragItem.h"
#include "ui/QBBrowserOverlay.h"
#include "ui/UITheme.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>

using namespace browsertest;
using toolkit::DragItem;
using toolkit::FolderItem;
using toolkit::MouseCursor;

namespace {

// The real feedback, with drops that only note which operation was called and with what action.
class RecordingDrops : public QBBrowserDrops {
public:
    QStringList calls;
    void dropQBHI(QBBrowserListBox &, DragItem &, int action) override { note("dropQBHI", action); }
    void dropQBSN(QBBrowserListBox &, DragItem &, int action) override { note("dropQBSN", action); }
    void dropQBFI(QBBrowserListBox &, DragItem &, int action) override { note("dropQBFI", action); }
    void dropQBCL(QBBrowserListBox &, DragItem &, int action) override { note("dropQBCL", action); }
    void dropFURL(QBBrowserListBox &, DragItem &, int action) override { note("dropFURL", action); }

private:
    void note(const char *name, int action) { calls.append(QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(action)); }
};

UIListBoxSourcePtr rowWith(const char *key, const QVariant &value)
{
    auto row = std::make_shared<UIListBoxSource>(QStringLiteral("row"), 1);
    row->extendedInfo = std::make_shared<toolkit::Dictionary>();
    row->extendedInfo->setValue(QString::fromLatin1(key), value);
    return row;
}
UIListBoxSourcePtr recordRow(qint64 id) { return rowWith("id", id); }
UIListBoxSourcePtr fileRow(const QString &path) { return rowWith("file", QVariant::fromValue(FolderItem(path))); }

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Message boxes answered with the action button, after running what a box's time may bring.
class AnsweringBoxes : public toolkit::MessageBoxService {
public:
    std::function<void()> whileShown;
    QStringList shown;
    toolkit::MessageBoxAnswer show(const toolkit::MessageBoxRequest &request) override
    {
        shown.append(request.message);
        if (whileShown)
            whileShown();
        return toolkit::MessageBoxAnswer::Action;
    }
};

class BrowserDrops : public SourceBrowserFixture {
protected:
    void SetUp() override
    {
        SourceBrowserFixture::SetUp();
        ClipStoreRegistration::install();
        dialogs = toolkit::DialogServiceDouble::installNew();
        Prefs::SetPref(QStringLiteral("lastPath"), QDir::homePath());
        QBDragItem::dragitems.clear();
        QBDragItem::dragClip.reset();
    }
    void TearDown() override
    {
        QBBrowserDropHandler::install(nullptr);
        QBDragItem::dragitems.clear();
        QBDragItem::dragClip.reset();
        dialogs.reset();
        SourceBrowserFixture::TearDown();
    }

    // The browser shown with HISTORY and SNIPPETS open.
    void showBrowser()
    {
        window().Show();
        expand(QStringLiteral("HISTORY"));
        expand(QStringLiteral("SNIPPETS"));
    }

    static qint64 storeHistory(const QString &xml)
    {
        auto clip = std::make_shared<QBHistoryClip>();
        clip->setClipBoardAsClipBoardString(xml);
        EXPECT_TRUE(clip->saveClip(true));
        return clip->id;
    }
    static qint64 storeSnippet(const QString &xml, const QString &name, qint64 folder)
    {
        auto clip = std::make_shared<QBSnippetsClip>();
        clip->setClipBoardAsClipBoardString(xml);
        clip->SnippetsName = name;
        clip->folderid = folder;
        EXPECT_TRUE(clip->saveClip(true));
        return clip->id;
    }
    // A clip file of a script step at path.
    static QString clipFile(const QString &folder, const QString &comment)
    {
        auto clip = std::make_shared<QBHistoryClip>();
        clip->setClipBoardAsClipBoardString(cltest::scriptXml(comment));
        QDir().mkpath(folder);
        return ClipListRows::writeClipFile(clip, FolderItem(folder), QStringLiteral("xmss")).nativePath();
    }
    static QString snippetsFile() { return QDir::homePath() + QStringLiteral("/.local/share/Orvenna/Quillbox 6/snippetsDB"); }

    // (folder id, name) of every snippet by id.
    static QMap<qint64, QPair<qint64, QString>> snippets()
    {
        toolkit::Database db;
        db.open(snippetsFile());
        toolkit::Statement query = db.prepare(QStringLiteral("SELECT _K1_ID, _K2_FOLDERID, name FROM snippets"));
        QMap<qint64, QPair<qint64, QString>> out;
        while (query.next())
            out.insert(query.integer(0), {query.integer(1), query.text(2)});
        return out;
    }
    static QList<cltest::StoredMarks> storedMarks() { return cltest::storedHistoryMarks(); }
    static qint64 historyCount() { return storedMarks().size(); }

    // Drops onto the row the way a drag that ended there leaves it.
    void onto(const QString &title) { list().targetRow = rowOf(title); }

    // A drag of the types onto the row: enter, one move over the row, and the drop when the move
    // was taken. The cursor asked for and the drop (operation and action) noted by `drops`.
    struct Outcome {
        std::optional<MouseCursor> cursor;
        QString call;
    };
    Outcome dragOnto(const QString &title, const QMimeData &mime, Qt::DropAction proposed, RecordingDrops &drops)
    {
        drops.calls.clear();
        QWidget *port = list().viewport();
        const QPoint at = list().visualRect(list().model()->index(rowOf(title), 0)).center();
        const Qt::DropActions possible = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        // The event's proposed action follows the keys held, as the desktop's drag chooses it.
        const Qt::KeyboardModifiers keys = proposed == Qt::MoveAction   ? Qt::ShiftModifier
                                           : proposed == Qt::LinkAction ? Qt::ControlModifier | Qt::ShiftModifier
                                                                        : Qt::ControlModifier;
        QDragEnterEvent enter(at, possible, &mime, Qt::LeftButton, keys);
        enter.setDropAction(proposed);
        QCoreApplication::sendEvent(port, &enter);
        if (!enter.isAccepted())
            return {};
        QDragMoveEvent move(at, possible, &mime, Qt::LeftButton, keys);
        move.setDropAction(proposed);
        QCoreApplication::sendEvent(port, &move);
        Outcome out{toolkit::Cursors::LastShown(), {}};
        if (!move.isAccepted()) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(port, &leave);
            return out;
        }
        QDropEvent drop(QPointF(at), possible, &mime, Qt::LeftButton, keys);
        drop.setDropAction(move.dropAction());
        QCoreApplication::sendEvent(port, &drop);
        out.call = drops.calls.join(u',');
        return out;
    }

    std::unique_ptr<toolkit::DialogServiceDouble::Guard> dialogs;
};

} // namespace

// Every line of the drag feedback, by row kind, offered types and action: the cursor asked for,
// and the operation the drop then calls (with the action the cursor chose), or no drop at all.
TEST_F(BrowserDrops, EachKindOfDragOverEachKindOfRowGivesItsCursorAndItsDrop)
{
    const qint64 library = QBSnippets::addFolder(QStringLiteral("Library"));
    ASSERT_GT(library, 0);
    const QString elsewhere = home->file(QStringLiteral("Elsewhere"));
    const QString clip = clipFile(elsewhere, QStringLiteral("dragged"));
    const QString text = elsewhere + QStringLiteral("/notes.txt");
    QFile(text).open(QIODevice::WriteOnly);
    const QString folder = home->file(QStringLiteral("Elsewhere/Target"));
    showBrowser();
    auto drops = std::make_shared<RecordingDrops>();
    QBBrowserDropHandler::install(drops);

    struct Case {
        const char *row;
        QStringList offered;  // private types of our own drag; "furl:<path>"; "xmfi"; "foreign:<type>"
        Qt::DropAction proposed;
        std::optional<MouseCursor> cursor;
        const char *call;     // "" for no drop
    };
    const QString furlClip = QStringLiteral("furl:") + clip;
    const QString furlText = QStringLiteral("furl:") + text;
    const QString furlFolder = QStringLiteral("furl:") + folder;
    const auto C = Qt::CopyAction, M = Qt::MoveAction, L = Qt::LinkAction;
    const Case cases[] = {
        // A clip folder: rows of the history or snippets and the viewer's clip are copied.
        {"Alpha", {"qbhi"}, M, MouseCursor::ArrowCopy, "dropQBHI 1"},
        {"Alpha", {"qbsn"}, L, MouseCursor::ArrowCopy, "dropQBSN 1"},
        {"Alpha", {"qbcl"}, C, MouseCursor::ArrowCopy, "dropQBCL 1"},
        {"BROWSER", {"qbhi", furlClip}, M, MouseCursor::ArrowCopy, "dropQBHI 1"}, // one history row: a row drop
        // ... files by the action.
        {"Alpha", {furlClip}, C, MouseCursor::ArrowCopy, "dropFURL 1"},
        {"Alpha", {furlFolder}, M, MouseCursor::StandardPointer, "dropFURL 2"},
        {"Alpha", {furlText}, L, MouseCursor::ArrowAlias, "dropFURL 3"},
        {"Alpha", {"qbfi", furlClip}, M, MouseCursor::StandardPointer, "dropQBFI 2"},
        {"Alpha", {"qbfi", "xmfi"}, L, MouseCursor::ArrowAlias, "dropQBFI 3"},
        // ... anything else is refused.
        {"Alpha", {"qbfi"}, C, MouseCursor::NotAllowed, ""},
        // The history root: clip files, file rows, snippets and the viewer's clip.
        {"HISTORY", {furlClip}, M, MouseCursor::ArrowCopy, "dropFURL 1"},
        {"HISTORY", {furlText}, C, MouseCursor::NotAllowed, ""},
        {"HISTORY", {furlFolder}, C, MouseCursor::NotAllowed, ""},
        {"HISTORY", {"qbfi"}, M, MouseCursor::ArrowCopy, "dropQBFI 1"},
        {"HISTORY", {"qbsn"}, C, MouseCursor::ArrowCopy, "dropQBSN 1"},
        {"HISTORY", {"qbcl"}, L, MouseCursor::ArrowCopy, "dropQBCL 1"},
        {"HISTORY", {"qbhi"}, C, MouseCursor::NotAllowed, ""},
        {"HISTORY", {"qbhi", furlClip}, C, MouseCursor::NotAllowed, ""}, // one history row carries its file too
        // A smart folder takes nothing.
        {"Today", {furlClip}, C, MouseCursor::NotAllowed, ""},
        {"Today", {"qbfi"}, C, MouseCursor::NotAllowed, ""},
        {"Today", {"qbsn"}, C, MouseCursor::NotAllowed, ""},
        {"Today", {"qbcl"}, C, MouseCursor::NotAllowed, ""},
        {"Today", {"qbhi"}, C, MouseCursor::NotAllowed, ""},
        {"Today", {"qbhi", furlClip}, M, MouseCursor::NotAllowed, ""},
        // A snippet folder: snippets are moved or copied, never aliased ...
        {"Library", {"qbsn"}, C, MouseCursor::ArrowCopy, "dropQBSN 1"},
        {"Library", {"qbsn"}, M, MouseCursor::StandardPointer, "dropQBSN 2"},
        {"Library", {"qbsn"}, L, MouseCursor::NotAllowed, ""},
        // ... clip files, file rows, history rows and the viewer's clip are copied.
        {"SNIPPETS", {furlClip}, M, MouseCursor::ArrowCopy, "dropFURL 1"},
        {"Library", {furlFolder}, C, MouseCursor::NotAllowed, ""},
        {"Library", {furlText}, C, MouseCursor::NotAllowed, ""},
        {"Library", {"qbfi"}, M, MouseCursor::ArrowCopy, "dropQBFI 1"},
        {"Library", {"qbhi"}, L, MouseCursor::ArrowCopy, "dropQBHI 1"},
        {"SNIPPETS", {"qbcl"}, C, MouseCursor::ArrowCopy, "dropQBCL 1"},
        // Another program naming our private types offers nothing we take.
        {"Library", {"foreign:qbsn"}, M, MouseCursor::NotAllowed, ""},
        {"Alpha", {"foreign:qbhi"}, C, MouseCursor::NotAllowed, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 over %2, action %3").arg(c.offered.join(u'+'), QLatin1String(c.row)).arg(int(c.proposed)).toStdString());
        DragItem drag;
        std::unique_ptr<QMimeData> mime;
        QStringList foreign;
        for (const QString &type : c.offered) {
            if (type.startsWith(QLatin1String("furl:")))
                drag.setFolder(FolderItem(type.mid(5)));
            else if (type.startsWith(QLatin1String("foreign:")))
                foreign.append(type.mid(8));
            else if (type == QLatin1String("xmfi"))
                drag.setRawData(type, QByteArray("x"));
            else
                drag.setPrivateRawData(type, QByteArray("True"));
        }
        mime.reset(drag.toMimeData());
        for (const QString &type : foreign) // as another program's data object carries it
            mime->setData(type, QByteArray("True"));
        const Outcome out = dragOnto(QString::fromLatin1(c.row), *mime, c.proposed, *drops);
        EXPECT_EQ(out.cursor, c.cursor);
        EXPECT_EQ(out.call.toStdString(), c.call);
    }
}

TEST_F(BrowserDrops, TheHighlightFollowsTheRowUnderTheDragAndGoesBelowTheLastRow)
{
    showBrowser();
    QBBrowserListBox &browser = list();
    QBBrowserOverlay *overlay = browser.overlayCanvas;
    ASSERT_NE(overlay, nullptr);
    QBBrowserDrops drops;
    const int beta = rowOf(QStringLiteral("Beta"));
    const int y = browser.RowHeight() * beta + 2;
    drops.overLay(browser, 20, y);
    EXPECT_EQ(browser.targetRow, beta);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->y, browser.RowHeight() * beta) << "the top of the row's band";
    ASSERT_NE(overlay->overlayPicture, nullptr);
    const bool scrolls = browser.Height() < browser.ListCount() * browser.RowHeight();
    EXPECT_EQ(overlay->overlayPicture->Width() / UITheme::WholeScalingFactor(), browser.Width() - (scrolls ? 17 : 0));
    const toolkit::PicturePtr shown = overlay->overlayPicture;
    drops.overLay(browser, 40, y + 1);
    EXPECT_EQ(overlay->overlayPicture, shown) << "the same row is not drawn again";

    drops.overLay(browser, 20, browser.RowHeight() * browser.ListCount() + 5);
    EXPECT_EQ(browser.targetRow, -1);
    EXPECT_FALSE(overlay->isVisible());

    // A drop with no row under it does nothing.
    QBDragItem::dragitems = {recordRow(storeHistory(cltest::scriptXml(QStringLiteral("a"))))};
    DragItem drag;
    drag.setPrivateRawData(QStringLiteral("qbhi"), "True");
    browser.dropQBHI(drag, 1);
    EXPECT_TRUE(filesIn(clips).isEmpty());
}

TEST_F(BrowserDrops, HistoryRowsAndASnippetOntoAClipFolderBecomeClipFilesUnderTheNextFreeNames)
{
    const QList<qint64> ids = {storeHistory(cltest::scriptXml(QStringLiteral("one"))),
                               storeHistory(cltest::scriptXml(QStringLiteral("two"))),
                               storeHistory(cltest::scriptXml(QStringLiteral("three")))};
    const qint64 snippet = storeSnippet(cltest::scriptXml(QStringLiteral("four")), QStringLiteral("Four"), 0);
    const QString alpha = clips + QStringLiteral("/Alpha");
    QFile(alpha + QStringLiteral("/New Clip.xmsc")).open(QIODevice::WriteOnly); // another extension: no effect
    showBrowser();
    DragItem drag;

    QBDragItem::dragitems = {recordRow(ids[0]), recordRow(ids[1]), recordRow(ids[2])};
    onto(QStringLiteral("Alpha"));
    list().dropQBHI(drag, DragItem::ActionMove);
    EXPECT_EQ(filesIn(alpha), (QStringList{"New Clip 2.xmss", "New Clip 3.xmss", "New Clip.xmsc", "New Clip.xmss"}));
    EXPECT_TRUE(dialogs->dialogs->saveRequests.isEmpty()) << "several rows: no dialog";

    // One snippet: the save dialog opens on the folder with the next free name.
    dialogs->dialogs->scriptedFiles = {FolderItem(alpha + QStringLiteral("/New Clip 4.xmss"))};
    QBDragItem::dragitems = {recordRow(snippet)};
    list().dropQBSN(drag, DragItem::ActionCopy);
    ASSERT_EQ(dialogs->dialogs->saveRequests.size(), 1);
    EXPECT_EQ(dialogs->dialogs->saveRequests[0].initialFolder, FolderItem(alpha));
    EXPECT_EQ(dialogs->dialogs->saveRequests[0].suggestedName, QStringLiteral("New Clip 4.xmss"));

    const QStringList written = {"New Clip.xmss", "New Clip 2.xmss", "New Clip 3.xmss", "New Clip 4.xmss"};
    const QStringList comments = {"one", "two", "three", "four"};
    for (int i = 0; i < written.size(); ++i) {
        const QString path = alpha + u'/' + written[i];
        EXPECT_TRUE(cltest::xmllintAccepts(path)) << written[i].toStdString();
        EXPECT_TRUE(bytesOf(path).contains(comments[i].toUtf8())) << written[i].toStdString();
    }
    EXPECT_EQ(historyCount(), 3) << "the history is left as it was";
    EXPECT_EQ(snippets().size(), 1);
}

TEST_F(BrowserDrops, SnippetsMovedBetweenFoldersKeepTheirIdsAndCopiesAreNewSnippets)
{
    const qint64 from = QBSnippets::addFolder(QStringLiteral("From"));
    const qint64 to = QBSnippets::addFolder(QStringLiteral("To"));
    const qint64 a = storeSnippet(cltest::scriptXml(QStringLiteral("a")), QStringLiteral("A"), from);
    const qint64 b = storeSnippet(cltest::scriptXml(QStringLiteral("b")), QStringLiteral("B"), from);
    showBrowser();
    DragItem drag;
    QBDragItem::dragitems = {recordRow(a), recordRow(b)};

    onto(QStringLiteral("To"));
    list().dropQBSN(drag, DragItem::ActionLink);
    EXPECT_EQ(snippets()[a].first, from) << "no aliases of snippets";

    list().dropQBSN(drag, DragItem::ActionMove);
    QMap<qint64, QPair<qint64, QString>> now = snippets();
    EXPECT_EQ(now.keys(), (QList<qint64>{a, b}));
    EXPECT_EQ(now[a], qMakePair(to, QStringLiteral("A")));
    EXPECT_EQ(now[b], qMakePair(to, QStringLiteral("B")));

    onto(QStringLiteral("SNIPPETS"));
    list().dropQBSN(drag, DragItem::ActionCopy);
    now = snippets();
    ASSERT_EQ(now.size(), 4);
    EXPECT_EQ(now[a].first, to) << "the dragged snippets stay";
    const QList<qint64> copies = now.keys().mid(2);
    EXPECT_EQ(now[copies[0]], qMakePair(qint64(0), QStringLiteral("A")));
    EXPECT_EQ(now[copies[1]], qMakePair(qint64(0), QStringLiteral("B")));

    // Onto the history root: new unread history clips; onto a smart folder: nothing.
    onto(QStringLiteral("Today"));
    list().dropQBSN(drag, DragItem::ActionCopy);
    EXPECT_EQ(historyCount(), 0);
    onto(QStringLiteral("HISTORY"));
    list().dropQBSN(drag, DragItem::ActionMove);
    const QList<cltest::StoredMarks> marks = storedMarks();
    ASSERT_EQ(marks.size(), 2);
    EXPECT_TRUE(marks[0].unread && marks[1].unread);
    EXPECT_EQ(QBHistory::getClipAsHistoryClip(marks[0].id)->name(), QStringLiteral("A"));
    EXPECT_EQ(snippets().size(), 4);
}

TEST_F(BrowserDrops, ASnippetDragFromAnotherProgramLeavesTheSnippetLibraryUnchanged)
{
    const qint64 from = QBSnippets::addFolder(QStringLiteral("From"));
    QBSnippets::addFolder(QStringLiteral("To"));
    const qint64 a = storeSnippet(cltest::scriptXml(QStringLiteral("a")), QStringLiteral("A"), from);
    showBrowser();
    // Rows left by an earlier drag of our own, which a forged drop must not act on.
    QBDragItem::dragitems = {recordRow(a)};
    QBSnippets::shutdown(); // everything written to the file
    const QByteArray before = bytesOf(snippetsFile());
    ASSERT_FALSE(before.isEmpty());

    QMimeData foreign;
    foreign.setData(QStringLiteral("qbsn"), QByteArray("True"));
    QWidget *port = list().viewport();
    for (const QString &title : {QStringLiteral("To"), QStringLiteral("SNIPPETS"), QStringLiteral("Alpha"), QStringLiteral("HISTORY")}) {
        const QPoint at = list().visualRect(list().model()->index(rowOf(title), 0)).center();
        QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, &foreign, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(port, &enter);
        QDragMoveEvent move(at, Qt::MoveAction | Qt::CopyAction, &foreign, Qt::LeftButton, Qt::NoModifier);
        move.setDropAction(Qt::MoveAction);
        QCoreApplication::sendEvent(port, &move);
        // Delivered even though the drag-over refused it, as a forger might arrange.
        QDropEvent drop(QPointF(at), Qt::MoveAction | Qt::CopyAction, &foreign, Qt::LeftButton, Qt::NoModifier);
        drop.setDropAction(Qt::MoveAction);
        QCoreApplication::sendEvent(port, &drop);
    }
    QBSnippets::shutdown();
    EXPECT_EQ(bytesOf(snippetsFile()), before);
    EXPECT_EQ(snippets()[a].first, from);
    EXPECT_TRUE(filesIn(clips + QStringLiteral("/Alpha")).isEmpty());
    EXPECT_EQ(historyCount(), 0);
}

TEST_F(BrowserDrops, AClipFolderGoneFromDiskTakesNothingAndSaysSo)
{
    const qint64 one = storeHistory(cltest::scriptXml(QStringLiteral("one")));
    const qint64 two = storeHistory(cltest::scriptXml(QStringLiteral("two")));
    const QString file = clipFile(home->file(QStringLiteral("Elsewhere")), QStringLiteral("file"));
    showBrowser();
    const QString alpha = clips + QStringLiteral("/Alpha");
    ASSERT_TRUE(QDir(alpha).removeRecursively());
    const QString gone = QString(locQBBrowser::kFolderGone).arg(QStringLiteral("Alpha"));
    onto(QStringLiteral("Alpha"));

    const std::function<void()> drops[] = {
        [&] { QBDragItem::dragitems = {recordRow(one), recordRow(two)}; DragItem d; list().dropQBHI(d, 1); },
        [&] { QBDragItem::dragitems = {recordRow(one)}; DragItem d; list().dropQBHI(d, 1); },
        [&] { QBDragItem::dragitems = {fileRow(file)}; DragItem d; list().dropQBFI(d, 1); },
        [&] { QBDragItem::dragClip = QBHistory::getClipAsHistoryClip(one); DragItem d; list().dropQBCL(d, 1); },
        [&] { DragItem d; d.setFolder(FolderItem(file)); list().dropFURL(d, 2); },
    };
    for (const auto &drop : drops) {
        boxes->box->shown.clear();
        drop();
        ASSERT_EQ(boxes->box->shown.size(), 1);
        EXPECT_EQ(boxes->box->shown[0].message, gone);
    }
    EXPECT_TRUE(dialogs->dialogs->saveRequests.isEmpty()) << "no dialog on another folder";
    EXPECT_FALSE(QFileInfo::exists(alpha));
    EXPECT_TRUE(QFileInfo::exists(file)) << "the dragged file stays where it was";
    EXPECT_TRUE(filesIn(QDir::homePath()).filter(QStringLiteral("New Clip")).isEmpty());
}

TEST_F(BrowserDrops, ClipFilesAreCopiedMovedOrLinkedIntoFoldersAndImportedIntoTheStores)
{
    const qint64 library = QBSnippets::addFolder(QStringLiteral("Library"));
    const QString elsewhere = home->file(QStringLiteral("Elsewhere"));
    const QString first = clipFile(elsewhere, QStringLiteral("first"));
    const QString second = clipFile(elsewhere, QStringLiteral("second"));
    const QString text = elsewhere + QStringLiteral("/notes.txt");
    QFile(text).open(QIODevice::WriteOnly);
    const QString damaged = elsewhere + QStringLiteral("/Damaged.xmss");
    {
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("<not a clip");
    }
    showBrowser();
    const QString alpha = clips + QStringLiteral("/Alpha");

    // A file from the file manager copied into a clip folder: that folder ends up selected.
    DragItem furl;
    furl.setFolder(FolderItem(first));
    onto(QStringLiteral("Alpha"));
    list().dropFURL(furl, DragItem::ActionCopy);
    EXPECT_EQ(filesIn(alpha), QStringList{QFileInfo(first).fileName()});
    EXPECT_EQ(list().getListBoxSource(list().ListIndex())->title, QStringLiteral("Alpha"));
    DragItem inAlpha; // a file dropped on the folder it lies in: nothing, no message
    inAlpha.setFolder(FolderItem(alpha + u'/' + QFileInfo(first).fileName()));
    list().dropFURL(inAlpha, DragItem::ActionMove);
    EXPECT_TRUE(boxes->box->shown.isEmpty());
    EXPECT_EQ(filesIn(alpha), QStringList{QFileInfo(first).fileName()});

    // File rows linked into a clip folder; a name already taken fails with its message.
    QBDragItem::dragitems = {fileRow(first), fileRow(second)};
    onto(QStringLiteral("Beta"));
    list().dropQBFI(furl, DragItem::ActionLink);
    EXPECT_TRUE(QFileInfo(clips + QStringLiteral("/Beta/") + QFileInfo(first).fileName()).isSymLink());
    list().dropQBFI(furl, DragItem::ActionLink);
    ASSERT_EQ(boxes->box->shown.size(), 2);
    EXPECT_EQ(boxes->box->shown[0].message, QString(locQBBrowser::kErrorAlias));

    // File rows into the history root and a snippet folder; not clip files are passed over.
    QBDragItem::dragitems = {fileRow(first), fileRow(text), fileRow(second)};
    onto(QStringLiteral("Today"));
    list().dropQBFI(furl, DragItem::ActionCopy);
    EXPECT_EQ(historyCount(), 0);
    onto(QStringLiteral("HISTORY"));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    list().dropQBFI(furl, DragItem::ActionMove);
    const QList<cltest::StoredMarks> marks = storedMarks();
    ASSERT_EQ(marks.size(), 2);
    EXPECT_FALSE(marks[0].unread);
    const QBHistoryClipPtr imported = QBHistory::getClipAsHistoryClip(marks[1].id);
    EXPECT_GE(imported->clipTimeStamp, before);
    EXPECT_TRUE(imported->clipBoardAsClipBoardString().contains(QLatin1String("second")));
    onto(QStringLiteral("Library"));
    list().dropQBFI(furl, DragItem::ActionCopy);
    QMap<qint64, QPair<qint64, QString>> now = snippets();
    ASSERT_EQ(now.size(), 2);
    EXPECT_EQ(now.first(), qMakePair(library, QFileInfo(first).completeBaseName()));
    EXPECT_TRUE(QFileInfo::exists(first) && QFileInfo::exists(second)) << "imports leave the files";

    // A damaged clip file from the file manager: the import says so.
    boxes->box->shown.clear();
    DragItem bad;
    bad.setFolder(FolderItem(damaged));
    onto(QStringLiteral("HISTORY"));
    list().dropFURL(bad, DragItem::ActionCopy);
    ASSERT_FALSE(boxes->box->shown.isEmpty());
    EXPECT_EQ(boxes->box->shown.last().message, QString(locQBBrowser::kErrorMoved));
    EXPECT_EQ(historyCount(), 2);
    onto(QStringLiteral("SNIPPETS"));
    list().dropFURL(furl, DragItem::ActionMove);
    EXPECT_EQ(snippets().last(), qMakePair(qint64(0), QFileInfo(first).completeBaseName()));
}

TEST_F(BrowserDrops, AfterTheReplaceQuestionTheTargetFolderIsSelectedWhereverTheWatcherMovedIt)
{
    const QString first = clipFile(home->file(QStringLiteral("Elsewhere")), QStringLiteral("first"));
    const QString beta = clips + QStringLiteral("/Beta");
    QFile::copy(first, beta + u'/' + QFileInfo(first).fileName()); // the name is taken: a question
    showBrowser();
    auto answering = std::make_shared<AnsweringBoxes>();
    const std::shared_ptr<toolkit::MessageBoxService> previous = toolkit::MessageBoxService::install(answering);
    // While the box is up, a folder appears above Beta and the watcher rebuilds the list.
    answering->whileShown = [&] {
        QDir().mkpath(clips + QStringLiteral("/Aardvark"));
        list().rebuild(true);
    };

    DragItem furl;
    furl.setFolder(FolderItem(first));
    onto(QStringLiteral("Beta"));
    list().dropFURL(furl, DragItem::ActionCopy);
    toolkit::MessageBoxService::install(previous);
    EXPECT_EQ(answering->shown.size(), 1) << "the replace question";
    ASSERT_GE(list().ListIndex(), 0);
    EXPECT_EQ(list().getListBoxSource(list().ListIndex())->title, QStringLiteral("Beta"));
    EXPECT_GE(rowOf(QStringLiteral("Aardvark")), 0);
}

TEST_F(BrowserDrops, TheReplaceQuestionSaysCopyingForACopyAndMovingForAMove)
{
    const QString first = clipFile(home->file(QStringLiteral("Elsewhere")), QStringLiteral("first"));
    const QString name = QFileInfo(first).fileName();
    const QString taken = clips + QStringLiteral("/Beta/") + name;
    QFile::copy(first, taken);
    showBrowser();
    const QString question = QStringLiteral("An item named \"%1\" already exists in this location. Do you want to "
                                            "replace it with the one you're %2?");
    struct Case {
        const char *name;
        int action;
        QString lastWord;
    };
    const Case cases[] = {{"a clip file row copied", DragItem::ActionCopy, QStringLiteral("copying")},
                          {"a clip file row moved", DragItem::ActionMove, QStringLiteral("moving")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        boxes->box->shown.clear();
        boxes->box->scriptedAnswers = {toolkit::MessageBoxAnswer::Cancel}; // Stop
        QBDragItem::dragitems = {fileRow(first)};
        DragItem drag;
        onto(QStringLiteral("Beta"));
        list().dropQBFI(drag, c.action);
        ASSERT_EQ(boxes->box->shown.size(), 1);
        EXPECT_EQ(boxes->box->shown.first().message, question.arg(name, c.lastWord));
        EXPECT_TRUE(QFileInfo::exists(first) && QFileInfo::exists(taken)) << "Stop keeps both files";
    }
}

TEST_F(BrowserDrops, TheViewersClipBecomesAHistoryClipOrASnippetOrUpdatesItsOwnRecord)
{
    const qint64 id = storeHistory(cltest::scriptXml(QStringLiteral("viewed")));
    const qint64 there = QBSnippets::addFolder(QStringLiteral("There"));
    const qint64 snippet = storeSnippet(cltest::scriptXml(QStringLiteral("s")), QStringLiteral("S"), 0);
    showBrowser();
    DragItem drag;

    // A history clip open in the viewer, onto the history root: its own record, now unread.
    QBDragItem::dragClip = QBHistory::getClipAsHistoryClip(id);
    onto(QStringLiteral("Today"));
    list().dropQBCL(drag, 1);
    EXPECT_EQ(storedMarks(), (QList<cltest::StoredMarks>{{id, false, false}}));
    onto(QStringLiteral("HISTORY"));
    list().dropQBCL(drag, 1);
    EXPECT_EQ(storedMarks(), (QList<cltest::StoredMarks>{{id, true, false}}));
    // ... onto the snippets root: a new snippet.
    onto(QStringLiteral("SNIPPETS"));
    list().dropQBCL(drag, 1);
    EXPECT_EQ(snippets().size(), 2);

    // A snippet open in the viewer, onto another folder: it moves there.
    QBDragItem::dragClip = QBSnippets::getClipAsSnippetsClip(snippet);
    onto(QStringLiteral("There"));
    list().dropQBCL(drag, 1);
    EXPECT_EQ(snippets().size(), 2);
    EXPECT_EQ(snippets()[snippet].first, there);

    // No clip in the drag state: nothing.
    QBDragItem::dragClip.reset();
    list().dropQBCL(drag, 1);
    EXPECT_EQ(snippets().size(), 2);
}
