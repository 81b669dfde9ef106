// Back and forward among the opened clips: the history itself, then through the main window
// with clips stored in the real history database and clip files on disk.
#include "MainWindowTestSupport.h"

#include "clips/QBClipOpening.h"
#include "clips/QBFileClip.h"
#include "clips/QBGetClip.h"
#include "app/errorLog.h"
#include "toolkit/Database.h"

#include <QDir>
#include <QFile>

using namespace mwtest;

// Some tests drive QBSession alone, with recordShown() standing in for the viewer; the others call
// window() and let the real viewer show the clips.
class Navigation : public MainWindowFixture {
protected:
    // Without the window: open shows the clip here.
    void recordShown()
    {
        // The delegate's result tells the session whether the clip was shown, and the current
        // index moves only on true. TearDown removes the delegate, so the captured fixture is not
        // used after its test.
        QBSession::setOpenDelegate([this](const std::shared_ptr<QBClip> &clip) {
            shown.append(clip);
            return true;
        });
    }
    // A clip made here has no file and no database row behind it, so the history itself has to
    // keep what is needed to show it again.
    static std::shared_ptr<QBClip> clip(const QString &field)
    {
        auto c = std::make_shared<QBGetClip>();
        c->setClipBoardAsClipBoardString(fieldXml(field));
        return c;
    }
    // Null when the viewer shows no clip or one of another kind, which is why tests assert on it
    // before reading the id.
    static QBHistoryClipPtr shownHistoryClip()
    {
        return std::dynamic_pointer_cast<QBHistoryClip>(window().clipViewer()->currentClip());
    }
    // Holds the clips in the order they were shown. Comparing the pointers tells the same clip
    // coming back from a copy read anew.
    QList<std::shared_ptr<QBClip>> shown;
};

TEST_F(Navigation, AnEmptyHistoryHasNowhereToGo)
{
    recordShown();
    EXPECT_FALSE(QBSession::isNext());
    EXPECT_FALSE(QBSession::isPrevious());
    QBSession::openNext();
    QBSession::openPrevious();
    // With no current entry there is nothing to update, and the call must not add an entry either.
    QBSession::update(clip(QStringLiteral("a")));
    EXPECT_TRUE(QBSession::sessionList().isEmpty());
    EXPECT_EQ(QBSession::currentIndex(), -1);
    // Asking for index -1 counts as success although no clip reaches the delegate.
    EXPECT_TRUE(QBSession::open(-1));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(Navigation, AClipTheViewerRefusesLeavesThePlaceInTheHistory)
{
    bool refuse = true; // the user cancels leaving a changed clip
    QBSession::setOpenDelegate([&](const std::shared_ptr<QBClip> &c) {
        // Captured by reference, so changing the variable later changes the answer without
        // installing another delegate.
        if (refuse)
            return false;
        shown.append(c);
        return true;
    });
    const auto a = clip(QStringLiteral("A")), b = clip(QStringLiteral("B")), c = clip(QStringLiteral("C"));
    for (const auto &x : {a, b, c})
        QBSession::append(x);
    // Appending only records a clip and makes it current; the delegate is not asked. Three appends
    // leave the index on the last entry, 2.
    ASSERT_EQ(QBSession::currentIndex(), 2);

    QBSession::openPrevious();
    EXPECT_EQ(QBSession::currentIndex(), 2) << "B was not shown: C is still the current entry";
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(QBSession::isNext());

    refuse = false;
    QBSession::openPrevious();
    EXPECT_EQ(QBSession::currentIndex(), 1);
    // The step now starts from C at 2 and reaches B at 1. Had the refused step moved the index,
    // this one would have shown A.
    EXPECT_EQ(shown, (QList<std::shared_ptr<QBClip>>{b}));
}

TEST_F(Navigation, ShowingANewClipAfterGoingBackDropsTheEntriesAhead)
{
    recordShown();
    const auto a = clip(QStringLiteral("A")), b = clip(QStringLiteral("B")), c = clip(QStringLiteral("C")),
               d = clip(QStringLiteral("D"));
    for (const auto &x : {a, b, c})
        QBSession::append(x);
    // Two steps back go from index 2 to 0. Appending D there removes B and C, which leaves A and D
    // with D current at 1.
    QBSession::openPrevious();
    QBSession::openPrevious();
    ASSERT_EQ(shown.last(), a);
    QBSession::append(d);
    ASSERT_EQ(QBSession::sessionList().size(), 2);
    EXPECT_EQ(QBSession::clipOf(QBSession::sessionList().at(0)), a);
    EXPECT_EQ(QBSession::clipOf(QBSession::sessionList().at(1)), d);
    EXPECT_EQ(QBSession::sessionList().at(1)->title, QStringLiteral("XMFD"));
    EXPECT_EQ(QBSession::currentIndex(), 1);
    EXPECT_FALSE(QBSession::isNext());
    EXPECT_TRUE(QBSession::isPrevious());
}

TEST_F(Navigation, TheSameClipTwiceGivesTwoEntriesAndAClipWithoutStoreComesBackUnchanged)
{
    recordShown();
    const auto a = clip(QStringLiteral("A"));
    QBSession::append(a);
    QBSession::append(a);
    EXPECT_EQ(QBSession::sessionList().size(), 2);
    // The mark is set so that the later check can show that coming back clears it.
    a->setIsDirty(true);
    // Leaving it keeps its document: it has no store to read it from again.
    QBSession::update(a);
    QBSession::openPrevious();
    ASSERT_EQ(shown.size(), 1);
    // Both entries name one clip object, so going from entry 1 to entry 0 shows that same object
    // again.
    EXPECT_EQ(shown.last(), a);
    EXPECT_FALSE(a->isDirty());
    EXPECT_FALSE(a->clipBoard().documentElement().isNull());
    // Forward from the last entry asks past the end, which changes nothing.
    QBSession::openNext();
    QBSession::openNext();
    EXPECT_EQ(QBSession::currentIndex(), 1);
    EXPECT_EQ(shown.size(), 2);
}

TEST_F(Navigation, AClipLeftLetsGoOfItsTreeIndentedTextAndObjectsWhichShowingItAgainMakesAgain)
{
    recordShown();
    const auto plain = clip(QStringLiteral("Plain"));
    auto file = std::make_shared<QBFileClip>();
    file->setClipBoardAsClipBoardString(fieldXml(QStringLiteral("Stored")));
    file->theFile = toolkit::FolderItem(QDir::homePath() + QStringLiteral("/Stored.xmfd"));
    // Saved for real, because this clip has to be read back from its file later on.
    ASSERT_TRUE(file->saveClip(true));
    // Starts the analysis and runs the event loop until it is finished. The XML holds one field,
    // so exactly one object must come out.
    const auto analysed = [](const std::shared_ptr<QBClip> &c) {
        c->updateClipObjects();
        return qbtest::spinUntil([&] { return c->isFinished; }) && c->clipObjects.size() == 1;
    };
    // Each shown as the viewer shows a clip (indented for the XML view and analysed), then left.
    QString plainIndented;
    for (const std::shared_ptr<QBClip> &left : {plain, std::shared_ptr<QBClip>(file)}) {
        SCOPED_TRACE(left == plain ? "without a store" : "a clip file");
        QBSession::append(left);
        // Asking for the text as a string is also what makes the clip hold its indented text,
        // which is checked below before the clip is left.
        const QString indented = left->clipBoardAsString();
        if (left == plain)
            plainIndented = indented;
        ASSERT_TRUE(analysed(left));
        // Makes sure there is something to let go of; otherwise the checks after the update would
        // pass without proving anything.
        ASSERT_TRUE(left->hasIndentedText());

        QBSession::update(left);
        EXPECT_TRUE(left->clipBoard().documentElement().isNull());
        EXPECT_FALSE(left->hasIndentedText());
        EXPECT_TRUE(left->clipObjects.isEmpty());
        // The flag stays set although the objects are gone, so a wait on isFinished does not hang
        // on a clip that was left.
        EXPECT_TRUE(left->isFinished);
    }
    // A third entry puts the current index at 2, so the first step back lands on the clip file at
    // 1 and the second on the clip without a store at 0.
    QBSession::append(clip(QStringLiteral("Last")));
    // Back to the clip file: read again, whole.
    QBSession::openPrevious();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_NE(shown.last()->clipBoardAsString().indexOf(QStringLiteral("Stored")), -1);
    // Back to the clip without a store: the same clip, its document parsed again from its entry.
    QBSession::openPrevious();
    ASSERT_EQ(shown.size(), 2);
    ASSERT_EQ(shown.last(), plain);
    // The indented text was dropped too, so equal text means that both the document and its
    // formatting were made again without loss.
    EXPECT_EQ(plain->clipBoardAsString(), plainIndented);
    EXPECT_TRUE(analysed(plain));
}

TEST_F(Navigation, ABigClipLeftKeepsItsXmlWithoutSpareRoomAndComesBackWhole)
{
    recordShown();
    const QString xml = qbtest::commentStepsXml(20000);
    auto big = std::make_shared<QBGetClip>();
    ASSERT_TRUE(big->setClipboard(xml, false));
    const QString indented = big->clipBoardAsString();
    QBSession::append(big);
    QBSession::update(big);
    // The entry keeps the XML as bytes. The QByteArray taken here shares the stored data, so its
    // capacity is that of the kept copy.
    const QByteArray kept = QBSession::sessionList().at(0)->extendedInfo->value(QStringLiteral("xml")).toByteArray();
    // 1 << 20 is 1048576 bytes: the check makes sure that the clip really is big, since the rest
    // of the test depends on it.
    ASSERT_GT(kept.size(), 1 << 20);
    EXPECT_EQ(kept.capacity(), kept.size());
    QBSession::append(clip(QStringLiteral("Next")));
    QBSession::openPrevious();
    // A clip this big is parsed again between events.
    ASSERT_TRUE(qbtest::spinUntil([&] { return !shown.isEmpty(); }));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.last()->clipBoardAsString(), indented);
    EXPECT_EQ(QBSession::currentIndex(), 0);
}

// A big entry is read between events: Back pressed again meanwhile walks on from it (not from
// the entry still shown), and the open that follows drops it, so it never shows.
TEST_F(Navigation, BackPressedWhileABigEntryIsReadWalksOnFromItAndDropsIt)
{
    recordShown();
    const QString xml = qbtest::commentStepsXml(20000);
    const auto a = clip(QStringLiteral("A")), c = clip(QStringLiteral("C")), d = clip(QStringLiteral("D"));
    auto big = std::make_shared<QBGetClip>();
    ASSERT_TRUE(big->setClipboard(xml, false));
    for (const std::shared_ptr<QBClip> &x : {a, std::shared_ptr<QBClip>(big), c, d}) {
        // Each clip is left before the next is appended. In the first round the index is still -1,
        // so there is no entry to look up and null is passed.
        QBSession::update(QBSession::currentIndex() >= 0 ? QBSession::clipOf(QBSession::sessionList().at(QBSession::currentIndex()))
                                                         : nullptr);
        QBSession::append(x);
    }
    QBSession::update(d);
    ASSERT_EQ(QBSession::currentIndex(), 3);
    ASSERT_TRUE(big->clipBoard().documentElement().isNull()) << "the big clip keeps its XML as text only";

    QBSession::openPrevious(); // C, small: at once
    ASSERT_EQ(shown, QList<std::shared_ptr<QBClip>>{c});
    ASSERT_EQ(QBSession::currentIndex(), 2);
    QBSession::update(c);
    QBSession::openPrevious(); // the big one: read between events
    EXPECT_EQ(shown.size(), 1);
    // The index stays on C while the big clip is being read, because an entry becomes current only
    // once it is shown.
    EXPECT_EQ(QBSession::currentIndex(), 2);
    // The walk goes on from the entry being read, 1, to A at 0. Counted from the current index, 2,
    // it would ask for the big clip again.
    QBSession::openPrevious(); // again, while it is read: on to A
    EXPECT_EQ(shown, (QList<std::shared_ptr<QBClip>>{c, a}));
    EXPECT_EQ(QBSession::currentIndex(), 0);
    // Waits until no reading is under way, so a late result would have had its chance to show
    // before the checks are repeated.
    ASSERT_TRUE(qbtest::spinUntil([] { return !QBClipOpening::isBusy(); }));
    EXPECT_EQ(shown, (QList<std::shared_ptr<QBClip>>{c, a})) << "the big clip was dropped";
    EXPECT_EQ(QBSession::currentIndex(), 0);
}

TEST_F(Navigation, AClipFileThatWentIsSkippedAndAStoredClipLetsGoOfItsDocument)
{
    recordShown();
    const QString path = QDir::homePath() + QStringLiteral("/Fields.xmfd");
    auto file = std::make_shared<QBFileClip>();
    file->setClipBoardAsClipBoardString(fieldXml(QStringLiteral("Gone")));
    file->theFile = toolkit::FolderItem(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The content does not matter, as the file is removed before anything reads it. It only has to
    // exist while the clip is being left.
    f.write("placeholder");
    f.close();
    const auto a = clip(QStringLiteral("A"));
    QBSession::append(a);
    QBSession::append(file);
    QBSession::update(file);
    // A clip with a file behind it gives up its document when it is left.
    EXPECT_TRUE(file->clipBoard().documentElement().isNull());
    ASSERT_TRUE(QFile::remove(path));
    QBSession::append(clip(QStringLiteral("C")));
    QBSession::openPrevious();
    // The clip file is gone: back goes on to A.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.last(), a);
    EXPECT_EQ(QBSession::currentIndex(), 0);
    // The entry that could not be shown is skipped but stays in the list, so the indexes of the
    // others do not shift.
    EXPECT_EQ(QBSession::sessionList().size(), 3);
    // Forward: the clip file fails again, C is shown.
    QBSession::openNext();
    // From 0 the step tries 1, fails, and goes on to 2, the same skipping as on the way back.
    EXPECT_EQ(QBSession::currentIndex(), 2);
}

TEST_F(Navigation, BackOverThreeHistoryClipsSkipsTheOneDeletedMeanwhile)
{
    MainWindow &w = window();
    const QBHistoryClipPtr a = storedHistoryClip(QStringLiteral("First"));
    const QBHistoryClipPtr b = storedHistoryClip(QStringLiteral("Second"));
    const QBHistoryClipPtr c = storedHistoryClip(QStringLiteral("Third"));
    ASSERT_GT(a->id, 0);
    // OpenClip goes through the viewer and the history together, so each opening also leaves the
    // clip shown before it.
    for (const auto &clip : {a, b, c})
        w.OpenClip(clip);
    EXPECT_EQ(QBSession::sessionList().size(), 3);
    // Segment 0 is back and segment 1 is forward. With the last of three entries current, only
    // back leads anywhere.
    EXPECT_TRUE(w.MainToolbar->backforward->isSegmentEnabled(0));
    EXPECT_FALSE(w.MainToolbar->backforward->isSegmentEnabled(1));
    // Entries of stored clips keep no document while they are not shown.
    EXPECT_TRUE(b->clipBoard().documentElement().isNull());

    // Only the database row goes; the entry for it stays in the history, and Back has to find out
    // that it cannot be read and walk on from 1 to 0.
    ASSERT_TRUE(QBHistory::Delete(b));
    w._SessionBack_Action();
    ASSERT_NE(shownHistoryClip(), nullptr);
    EXPECT_EQ(shownHistoryClip()->id, a->id);
    // Read afresh from the store, with its document.
    EXPECT_NE(shownHistoryClip(), a);
    EXPECT_FALSE(shownHistoryClip()->clipBoard().documentElement().isNull());
    EXPECT_EQ(QBSession::currentIndex(), 0);
    EXPECT_FALSE(w.MainToolbar->backforward->isSegmentEnabled(0));
    EXPECT_TRUE(w.MainToolbar->backforward->isSegmentEnabled(1));

    // A click on the toolbar has to skip the deleted clip as the menu command did, going from 0
    // past 1 to 2.
    w.MainToolbar->backforward->clickSegment(1);
    EXPECT_EQ(shownHistoryClip()->id, c->id);
    EXPECT_EQ(QBSession::currentIndex(), 2);
    EXPECT_EQ(QBSession::sessionList().size(), 3);
}

// A stored clip whose XML can no longer be read is no gone row to walk past: Back says so, in
// a box and in the log, and the clip shown stays the current entry.
TEST_F(Navigation, BackToAStoredClipWhoseXmlCannotBeReadSaysSoAndStays)
{
    // Gives the log a file inside this test's home, so the message can be read back from it.
    errorLog::SetLogFile(QStringLiteral("Quillbox 6"));
    MainWindow &w = window();
    const QBHistoryClipPtr a = storedHistoryClip(QStringLiteral("First"));
    const QBHistoryClipPtr b = storedHistoryClip(QStringLiteral("Second"));
    for (const auto &clip : {a, b})
        w.OpenClip(clip);
    ASSERT_EQ(QBSession::currentIndex(), 1);
    {
        // The row is changed through a connection of its own, past the history's code, and the
        // block closes that connection's scope before Back reads the row.
        toolkit::Database db;
        ASSERT_TRUE(db.open(QDir::homePath() + QStringLiteral("/.local/share/Orvenna/Quillbox 6/QuillboxClipDB")));
        ASSERT_TRUE(db.execute(QStringLiteral("UPDATE cliphistory SET data = ? WHERE _K1_ID = ?"),
                               {QByteArray("<fmxmlsnippet type=\"FMObjectList\">\n<Step>a ]]> b</Step></fmxmlsnippet>"),
                                a->id}));
    }
    // Empties the record of boxes, so that the count below covers only what Back shows.
    boxes->box->shown.clear();
    w._SessionBack_Action();
    ASSERT_EQ(boxes->box->shown.size(), 1);
    EXPECT_EQ(boxes->box->shown.first().message, QStringLiteral("The clip cannot be read."));
    EXPECT_EQ(boxes->box->shown.first().explanation,
              QStringLiteral("The XML cannot be read at line 2: Sequence ']]>' not allowed in content"));
    ASSERT_NE(shownHistoryClip(), nullptr);
    EXPECT_EQ(shownHistoryClip()->id, b->id);
    // A row that is gone is passed over, but one that is there and unreadable stops the walk, so
    // the index stays at 1.
    EXPECT_EQ(QBSession::currentIndex(), 1);
    QFile log(errorLog::logFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll())
                    .contains(QStringLiteral("Not shown (history row %1): The clip cannot be read. The XML cannot be read "
                                             "at line 2: Sequence ']]>' not allowed in content")
                                  .arg(a->id)));
    // The log file's name outlives the test and the fixture's TearDown does not reset it, so it is
    // dropped here.
    errorLog::ForgetLogFile();
}

TEST_F(Navigation, ANewClipIsShownAndBackReturnsToThePreviousOne)
{
    MainWindow &w = window();
    const QBHistoryClipPtr a = storedHistoryClip(QStringLiteral("First"));
    w.OpenClip(a);
    w._FileNewClip_Action();
    ASSERT_NE(w.clipViewer()->currentClip(), nullptr);
    EXPECT_EQ(w.clipViewer()->currentClip()->clipType(), QBClip::clipTypes::unknown);
    // The new clip, though still of unknown type, gets an entry of its own, and that is what Back
    // steps away from.
    EXPECT_EQ(QBSession::sessionList().size(), 2);
    w._SessionBack_Action();
    ASSERT_NE(shownHistoryClip(), nullptr);
    EXPECT_EQ(shownHistoryClip()->id, a->id);
}

TEST_F(Navigation, ADocumentHandedToTheProgramOpensInTheWindowAndBackFindsItOnDisk)
{
    const QString path = QDir::homePath() + QStringLiteral("/Handed.xmfd");
    auto saved = std::make_shared<QBFileClip>();
    saved->setClipBoardAsClipBoardString(fieldXml(QStringLiteral("Handed")));
    saved->theFile = toolkit::FolderItem(path);
    ASSERT_TRUE(saved->saveClip(false));

    AppServices services;
    MainWindowServices::install(services);
    // No window has been asked for yet in this test, so the service has to get the document into
    // the window by itself; window() below only looks at the result.
    services.openDocument(toolkit::FolderItem(path));
    MainWindow &w = window();
    const auto shownFile = std::dynamic_pointer_cast<QBFileClip>(w.clipViewer()->currentClip());
    ASSERT_NE(shownFile, nullptr);
    EXPECT_EQ(shownFile->theFile.nativePath(), path);
    EXPECT_TRUE(shownFile->clipBoardAsClipBoardString().contains(QStringLiteral("Handed")));

    // Opening another clip leaves the document, so Back has to fetch it from its path.
    w.OpenClip(clip(QStringLiteral("Next")));
    w._SessionBack_Action();
    const auto again = std::dynamic_pointer_cast<QBFileClip>(w.clipViewer()->currentClip());
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, shownFile); // read from the file again
    EXPECT_TRUE(again->clipBoardAsClipBoardString().contains(QStringLiteral("Handed")));
}
