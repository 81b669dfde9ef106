// The history's clip records: insert and update, loading, the marks, deleting and emptying, and
// ids that are never given twice.
#include "StoresTestSupport.h"

#include "clips/QBClipExtends.h"
#include "toolkit/DatabaseSyncs.h"

using namespace storestest;

namespace {

// Saves clips through QBHistoryClip and QBHistory, then checks the outcome from two sides: what
// the program's own calls return, and what a separately opened connection finds in the history
// file. The second side sees only committed rows, and the tests that hold a commit depend on that
// difference. fieldClip supplies the usual input, while cell and rowCount do the reading from
// outside. Several tests expect literal ids counting from 1, so each one must start with an empty
// history.
class HistoryStore : public StoreFixture {
protected:
    // A recorded field clip as the recorder makes it.
    static QBHistoryClipPtr fieldClip()
    {
        auto clip = std::make_shared<QBHistoryClip>();
        // EXPECT, not ASSERT, because an ASSERT can only stand in a function that returns void.
        // The clip is given no id, so its first save inserts a row, and each call makes a new
        // object that can become a row of its own.
        EXPECT_TRUE(clip->setClipboard(kFieldXml, false));
        clip->unread = true;
        clip->clipAuthor = "ada";
        clip->comment = "first";
        clip->sourceWindowName = "Invoices";
        clip->clipInfo = "Surname";
        clip->clipTimeStamp = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
        return clip;
    }

    QVariant cell(qint64 id, const QString &expression)
    {
        // The expression is pasted into the SQL, so a caller can ask for typeof(data) or a
        // concatenation as easily as for a column; only the id is bound.
        return open(historyPath())->scalar("SELECT " + expression + " FROM cliphistory WHERE _K1_ID = ?", {id});
    }

    int rowCount() { return open(historyPath())->scalar("SELECT count(*) FROM cliphistory").toInt(); }
};

TEST_F(HistoryStore, SavingANewClipInsertsEveryColumnWithDataAsABlob)
{
    const QBHistoryClipPtr clip = fieldClip();
    ASSERT_TRUE(clip->saveClip(false));
    ASSERT_GT(clip->id, 0);

    EXPECT_EQ(cell(clip->id, "typeof(data)").toString(), "blob");
    // The cast is needed because the insert stored the XML as a blob, and the comparison is with
    // text.
    EXPECT_EQ(cell(clip->id, "CAST(data AS TEXT)").toString(), clip->clipBoardAsClipBoardString());
    EXPECT_EQ(cell(clip->id, "unread").toInt(), 1);
    EXPECT_EQ(cell(clip->id, "flag").toInt(), 0);
    EXPECT_EQ(cell(clip->id, "class").toString(), "XMFD");
    EXPECT_EQ(cell(clip->id, "name").toString(), "Fields"); // no name of its own: its type's
    EXPECT_EQ(cell(clip->id, "window").toString(), "Invoices");
    EXPECT_EQ(cell(clip->id, "timestamp").toString(), "2024-03-05 14:07:09");
    EXPECT_EQ(cell(clip->id, "preview").toString(), "");
    // Asked through typeof because a NULL turned into a QString would look just like an empty
    // text.
    EXPECT_EQ(cell(clip->id, "typeof(listprefs)").toString(), "null");
    // In SQL a concatenation with one NULL part is NULL as a whole, so this single comparison also
    // shows that none of the four columns is NULL. The last part, Surname, is the clip's clipInfo.
    EXPECT_EQ(cell(clip->id, "author || '/' || comment || '/' || version || '/' || clipboardAsText").toString(),
              "ada/first/1/Surname");
}

TEST_F(HistoryStore, SavingAgainUpdatesTheSameRowAndKeepsPreviewAndTime)
{
    const QBHistoryClipPtr clip = fieldClip();
    ASSERT_TRUE(clip->saveClip(false));
    const qint64 id = clip->id;

    // Three things change in memory, but only the comment may reach the row: the time and the
    // preview are written by the insert and left alone by an update.
    clip->comment = "second";
    clip->clipTimeStamp = clip->clipTimeStamp.addDays(1);
    clip->clipPreview = QImage(4, 3, QImage::Format_ARGB32);
    ASSERT_TRUE(clip->saveClip(false));

    EXPECT_EQ(clip->id, id);
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(cell(id, "comment").toString(), "second");
    EXPECT_EQ(cell(id, "typeof(data)").toString(), "text"); // a full update writes text
    EXPECT_EQ(cell(id, "timestamp").toString(), "2024-03-05 14:07:09");
    EXPECT_EQ(cell(id, "preview").toString(), "");
}

TEST_F(HistoryStore, MetadataSaveLeavesTheContentAsStored)
{
    const QBHistoryClipPtr clip = fieldClip();
    ASSERT_TRUE(clip->saveClip(false));
    // The object now holds step XML while the row still holds the field XML. If the rename wrote
    // more than metadata, Surname would vanish from the data column checked below.
    ASSERT_TRUE(clip->setClipboard(kStepXml, true)); // edited, not saved
    clip->setClipName("Renamed"); // writes the metadata at once

    EXPECT_EQ(cell(clip->id, "name").toString(), "Renamed");
    EXPECT_EQ(cell(clip->id, "CAST(data AS TEXT)").toString().contains("Surname"), true);
    EXPECT_EQ(cell(clip->id, "clipboardAsText").toString(), "Surname");
}

TEST_F(HistoryStore, ALoadedClipCarriesWhatWasSaved)
{
    const QBHistoryClipPtr clip = fieldClip();
    clip->flag = true;
    clip->clipPreview = QImage(4, 3, QImage::Format_ARGB32);
    // A QImage made from a size alone has undefined pixels; filling it gives the save a definite
    // picture to store.
    clip->clipPreview.fill(Qt::red);
    clip->listboxSettings = std::make_shared<toolkit::Dictionary>(toolkit::Dictionary{{"width", 12}});
    ASSERT_TRUE(clip->saveClip(false));
    EXPECT_TRUE(cell(clip->id, "listprefs").toString().contains("ListBoxSettings"));

    // Loaded by id into a second object, so the checks below compare what came back from the store
    // and not the values set above.
    const QBHistoryClipPtr loaded = QBHistory::getClipAsHistoryClip(clip->id);
    EXPECT_EQ(loaded->id, clip->id);
    EXPECT_TRUE(loaded->flag);
    EXPECT_TRUE(loaded->unread);
    EXPECT_EQ(loaded->clipName, "Fields");
    EXPECT_EQ(loaded->clipClass(), "XMFD");
    EXPECT_EQ(loaded->clipBoardAsClipBoardString(), clip->clipBoardAsClipBoardString());
    EXPECT_EQ(loaded->clipInfo, "Surname");
    EXPECT_EQ(loaded->clipTimeStamp, clip->clipTimeStamp);
    EXPECT_EQ(loaded->sourceWindowName, "Invoices");
    EXPECT_EQ(loaded->clipAuthor, "ada");
    EXPECT_EQ(loaded->clipPreview.size(), QSize(4, 3));
    ASSERT_TRUE(loaded->listboxSettings);
    EXPECT_EQ(loaded->listboxSettings->lookup("width").toInt(), 12);
    // Loading fills the same fields that an edit changes, yet it must not leave the clip looking
    // edited.
    EXPECT_FALSE(loaded->isDirty());
}

TEST_F(HistoryStore, AnIdWithoutARowGivesAnEmptyClipOfThatId)
{
    // The history is empty, so 42 is as unknown as 0 and -3. The caller gets a clip and not a null
    // pointer, which means that only the missing content tells it there was no row.
    for (qint64 id : {qint64(0), qint64(-3), qint64(42)}) {
        const QBHistoryClipPtr clip = QBHistory::getClipAsHistoryClip(id);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->id, id);
        EXPECT_TRUE(clip->clipBoard().documentElement().isNull());
        EXPECT_FALSE(clip->flag);
    }
}

TEST_F(HistoryStore, OnlyTheValueOneReadsAsAMark)
{
    const QBHistoryClipPtr clip = fieldClip();
    ASSERT_TRUE(clip->saveClip(false));
    // Written by SQL to get values the program's own marks do not produce here: 2 would count as
    // true in a plain conversion to bool, and NULL is no number at all.
    open(historyPath())->execute("UPDATE cliphistory SET flag = 2, unread = NULL");
    const QBHistoryClipPtr loaded = QBHistory::getClipAsHistoryClip(clip->id);
    EXPECT_FALSE(loaded->flag);
    EXPECT_FALSE(loaded->unread);
}

TEST_F(HistoryStore, IdsAreNeverGivenTwice)
{
    QList<qint64> given;
    for (int i = 0; i < 3; ++i)
        given << QBHistory::save(fieldClip(), false);
    EXPECT_EQ(given, (QList<qint64>{1, 2, 3}));

    // Delete needs nothing but the id, so a clip that was never loaded is enough to remove row 3.
    auto newest = std::make_shared<QBHistoryClip>();
    newest->id = 3;
    EXPECT_TRUE(QBHistory::Delete(newest));
    // Rows 1 and 2 are left, so taking the highest id plus one would give 3 again. The expected 4
    // shows that the last id given is remembered apart from the rows, and the 5 further down shows
    // that emptying the history does not reset it.
    EXPECT_EQ(QBHistory::save(fieldClip(), false), 4);

    EXPECT_TRUE(QBHistory::ResetCaptureHistory());
    EXPECT_EQ(rowCount(), 0);
    EXPECT_EQ(QBHistory::save(fieldClip(), false), 5);
}

TEST_F(HistoryStore, SavingAClipWhoseRowIsGoneChangesNothingAndFails)
{
    const QBHistoryClipPtr clip = fieldClip();
    ASSERT_TRUE(clip->saveClip(false));
    const qint64 id = clip->id;
    ASSERT_TRUE(QBHistory::ResetCaptureHistory());

    // The clip still carries its id, so the save is an update that finds no row and not a new
    // insert. saveClip answers false and QBHistory::save answers 0, with either value of the
    // second argument.
    EXPECT_FALSE(clip->saveClip(false));
    EXPECT_EQ(QBHistory::save(clip, true), 0);
    EXPECT_EQ(clip->id, id);
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(HistoryStore, MarksChangeOnlyTheirRow)
{
    const QBHistoryClipPtr a = fieldClip();
    const QBHistoryClipPtr b = fieldClip();
    ASSERT_TRUE(a->saveClip(false));
    ASSERT_TRUE(b->saveClip(false));

    EXPECT_TRUE(QBHistory::markAsFavorite(a, true));
    EXPECT_TRUE(QBHistory::markAsUnread(a, false));
    EXPECT_EQ(cell(a->id, "flag").toInt(), 1);
    EXPECT_EQ(cell(a->id, "unread").toInt(), 0);
    EXPECT_EQ(cell(b->id, "flag").toInt(), 0);
    EXPECT_EQ(cell(b->id, "unread").toInt(), 1);
    EXPECT_FALSE(a->flag); // the clip object is not touched

    // A clip that was never saved has no row to mark, and a null clip is answered with false as
    // well.
    auto unsaved = std::make_shared<QBHistoryClip>();
    EXPECT_FALSE(QBHistory::markAsFavorite(unsaved, true));
    EXPECT_FALSE(QBHistory::markAsFavorite(nullptr, true));
    auto gone = std::make_shared<QBHistoryClip>();
    gone->id = 99;
    EXPECT_FALSE(QBHistory::markAsUnread(gone, true)); // no such row: nothing was marked
}

TEST_F(HistoryStore, AllReadTouchesOnlyRowsMarkedUnread)
{
    for (int i = 0; i < 3; ++i)
        QBHistory::save(fieldClip(), false);
    // Row 3 gets a value that is neither read (0) nor unread (1). Marking all as read must change
    // rows holding 1 only, so the 2 survives and is not counted as unread either.
    open(historyPath())->execute("UPDATE cliphistory SET unread = 2 WHERE _K1_ID = 3");
    QBHistory::markAsUnreadAll();
    EXPECT_EQ(QBHistory::countUnread(nullptr), 0);
    EXPECT_EQ(cell(1, "unread").toInt(), 0);
    EXPECT_EQ(cell(3, "unread").toInt(), 2);
}

TEST_F(HistoryStore, DeleteAnswersForTheStatementNotTheRow)
{
    const QBHistoryClipPtr clip = fieldClip();
    ASSERT_TRUE(clip->saveClip(false));
    EXPECT_TRUE(QBHistory::Delete(clip));
    // The result says that the DELETE ran, not that a row went away, so a second call succeeds
    // too. False is kept for a clip without an id or a null clip.
    EXPECT_TRUE(QBHistory::Delete(clip)); // already gone
    EXPECT_EQ(clip->id, 1);               // the clip keeps its id
    EXPECT_FALSE(QBHistory::Delete(std::make_shared<QBHistoryClip>()));
    EXPECT_FALSE(QBHistory::Delete(QBHistoryClipPtr()));
    EXPECT_EQ(QBHistory::save(QBHistoryClipPtr(), false), 0);
}

// A field clip whose row makes the history file grow.
QBHistoryClipPtr largeClip(int n)
{
    // The same n has to give the same XML on every call, because the test of the failing commit
    // builds largeClip(n) again to compare it with the stored row.
    auto clip = std::make_shared<QBHistoryClip>();
    EXPECT_TRUE(clip->setClipboard(qbtest::largeFieldXml(n), false));
    clip->unread = true;
    return clip;
}

// While the commits are held, the program's own reads see a saved row at once and another
// connection (another process, the disk) does not; the commit gives it to both.
TEST_F(HistoryStore, ARowSavedWhileTheCommitIsHeldIsReadAtOnceAndWrittenAtTheCommit)
{
    // One row is committed before the hold, so that the held row is number 2 and is the only one
    // above id 1.
    ASSERT_EQ(QBHistory::save(fieldClip(), false), 1);
    {
        QBHistory::HeldCommit held;
        const qint64 id = QBHistory::save(fieldClip(), false);
        ASSERT_EQ(id, 2);
        EXPECT_EQ(QBHistory::newestClipId(), 2);
        EXPECT_EQ(QBHistory::getClipsAbove(nullptr, nullptr, 1).size(), 1);
        EXPECT_EQ(QBHistory::getClipAsHistoryClip(id)->clipBoardAsClipBoardString(),
                  fieldClip()->clipBoardAsClipBoardString());
        // rowCount opens its own connection, which cannot see the uncommitted row that the three
        // reads above have just returned.
        EXPECT_EQ(rowCount(), 1) << "not on the disk before the commit";
        EXPECT_TRUE(held.commit());
        EXPECT_EQ(rowCount(), 2);
        EXPECT_TRUE(held.commit()) << "nothing held any more";
    }
    // A hold that ends without its commit being asked for commits too.
    {
        QBHistory::HeldCommit held;
        ASSERT_EQ(QBHistory::save(fieldClip(), false), 3);
    }
    EXPECT_EQ(rowCount(), 3);
    // Nothing written while held: the commit has nothing to do.
    QBHistory::HeldCommit idle;
    EXPECT_TRUE(idle.commit());
}

// A full disk at the commit: the held row is undone, the program's reads agree with the file
// again, the file keeps every row it had, and the next save is written.
TEST_F(HistoryStore, AHeldCommitThatFailsUndoesItsRowAndLeavesTheFileAsItWas)
{
    for (int n = 1; n <= 3; ++n)
        ASSERT_EQ(QBHistory::save(largeClip(n), false), n);
    // The three rows copied into the file first: the disk thread copies them a moment after
    // their commits, which would grow the file after its size is taken.
    ASSERT_TRUE(toolkit::DatabaseSyncs::waitUntilSynced(30000));
    const qint64 size = QFileInfo(historyPath()).size();
    const qint64 changes = QBHistory::rowChanges();
    QString why;
    {
        // The file may not grow past its present size, so a large row cannot be written. Declared
        // before the hold, the limit is also destroyed after it and is still in force when the
        // hold ends.
        qbtest::FileSizeLimit full(size);
        ASSERT_TRUE(full.active());
        QBHistory::HeldCommit held;
        // The save itself succeeds and hands out id 4; the lack of space shows only when the
        // commit writes to the file.
        ASSERT_EQ(QBHistory::save(largeClip(4), false), 4);
        ASSERT_EQ(QBHistory::newestClipId(), 4);
        EXPECT_FALSE(held.commit(&why));
    }
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(QBHistory::newestClipId(), 3);
    EXPECT_TRUE(QBHistory::getClipsAbove(nullptr, nullptr, 3).isEmpty());
    EXPECT_GT(QBHistory::rowChanges(), changes) << "the lists must read again";
    EXPECT_EQ(QFileInfo(historyPath()).size(), size);
    const std::unique_ptr<toolkit::Database> file = open(historyPath());
    EXPECT_EQ(file->scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(file->scalar("SELECT group_concat(_K1_ID) FROM cliphistory").toString(), "1,2,3");
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(QBHistory::getClipAsHistoryClip(n)->clipBoardAsClipBoardString(),
                  largeClip(n)->clipBoardAsClipBoardString());

    const qint64 next = QBHistory::save(largeClip(5), false);
    // Only above 3, not an exact number: the test leaves open whether the id of the undone row is
    // used again.
    ASSERT_GT(next, 3);
    EXPECT_EQ(rowCount(), 4);
}

} // namespace
