// The history, snippet and pasteboard clip kinds, and copying clips between kinds: first against
// a recording store, then through the real stores.
#include "StoresTestSupport.h"

#include "clips/ClipStoreInterface.h"
#include "clips/QBClipExtends.h"

using namespace storestest;

namespace {

// Records every save and answers from a script.
class RecordingStore : public ClipStoreInterface {
public:
    qint64 saveHistoryClip(const QBHistoryClip &clip, bool metadataOnly) override
    {
        // The name goes in last, so a place marker such as %3 inside a clip's name cannot be
        // filled by a later arg(). The id comes first and is the one the clip holds before the
        // answer reaches it.
        calls << QStringLiteral("history %1 %2 %3").arg(clip.id).arg(metadataOnly ? "metadata" : "whole").arg(clip.name());
        return answer;
    }
    qint64 saveSnippetsClip(const QBSnippetsClip &clip, bool metadataOnly) override
    {
        calls << QStringLiteral("snippets %1 %2 %3").arg(clip.id).arg(metadataOnly ? "metadata" : "whole").arg(clip.name());
        return answer;
    }
    QStringList calls;
    // Handed back by both saves as the row id. A clip takes a value such as 41 as its id, while 0
    // means that the save failed.
    qint64 answer = 0;
};

// Puts a recorder in place of the installed store for the length of a test, so what a clip sends
// to its store can be read as lines of text.
class ClipKinds : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        recorder = std::make_shared<RecordingStore>();
        // install() hands back the store it replaces, which TearDown() needs to restore it.
        previous = ClipStoreInterface::install(recorder);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp(), so that the installed store is no longer this
        // test's recorder when the base fixture is torn down.
        ClipStoreInterface::install(previous);
        StoreFixture::TearDown();
    }
    // Held here as well as by the installed interface, so a test can change the answer between two
    // saves and read the calls afterwards.
    std::shared_ptr<RecordingStore> recorder;
    std::shared_ptr<ClipStoreInterface> previous;
};

TEST_F(ClipKinds, AHistoryClipIsNamedAfterItsTypeUntilItHasAName)
{
    QBHistoryClip clip;
    EXPECT_EQ(clip.id, 0);
    EXPECT_FALSE(clip.flag);
    EXPECT_FALSE(clip.unread);
    // The reference is the id as text, so a clip that was not saved yet gives 0 and not an empty
    // string.
    EXPECT_EQ(clip.getRef(), "0");
    ASSERT_TRUE(clip.setClipboard(kFieldXml, false));
    EXPECT_EQ(clip.name(), "Fields");
    clip.clipName = "Mine";
    EXPECT_EQ(clip.name(), "Mine");
}

TEST_F(ClipKinds, RenamingANewClipOnlyMarksItChanged)
{
    QBHistoryClip history;
    // The spaces at both ends must survive: the name is stored as given, without trimming.
    history.setName("  as typed ");
    EXPECT_EQ(history.clipName, "  as typed ");
    EXPECT_TRUE(history.isDirty());

    QBSnippetsClip snippet;
    snippet.setName("");
    EXPECT_EQ(snippet.name(), "");
    EXPECT_TRUE(snippet.isDirty());
    EXPECT_TRUE(recorder->calls.isEmpty()); // no row: nothing to rewrite
}

TEST_F(ClipKinds, SavesTakeTheStoresAnswerAsTheirId)
{
    QBHistoryClip clip;
    clip.setClipboard(kFieldXml, false);
    recorder->answer = 0;
    EXPECT_FALSE(clip.saveClip(true));
    EXPECT_EQ(clip.id, 0); // a failed save leaves the id
    recorder->answer = 41;
    EXPECT_TRUE(clip.saveClip(true)); // the argument has no effect: a whole save
    EXPECT_EQ(clip.id, 41);
    EXPECT_EQ(clip.getRef(), "41");

    recorder->answer = 0;
    // With an id of 41, setName() saves the metadata at once. The answer 0 makes that save fail,
    // so the clip stays dirty and keeps 41 instead of taking over the 0.
    clip.setName("New name");
    EXPECT_TRUE(clip.isDirty()); // the store refused the rename
    EXPECT_EQ(clip.id, 41);
    // The second whole save still carries id 0, because the first one failed and the call is
    // recorded before the clip takes 41. Only the rename shows the new id.
    EXPECT_EQ(recorder->calls, (QStringList{"history 0 whole Fields", "history 0 whole Fields",
                                            "history 41 metadata New name"}));

    QBSnippetsClip snippet;
    snippet.setClipboard(kStepXml, false);
    recorder->answer = 7;
    EXPECT_TRUE(snippet.saveClip(false));
    EXPECT_EQ(snippet.id, 7);
    // Cleared first, so that the flag read below is the work of setName() alone: it marks the
    // change, the store answers 7, and the successful save leaves the clip unchanged again.
    snippet.setIsDirty(false);
    snippet.setName("Steps");
    EXPECT_FALSE(snippet.isDirty());
    EXPECT_EQ(recorder->calls.last(), "snippets 7 metadata Steps");
}

TEST_F(ClipKinds, APasteboardClipIsNeverStored)
{
    QBGetClip clip;
    clip.setClipboard(kFieldXml, false);
    // This kind has no name to set, so the call neither changes name() nor marks the clip, unlike
    // the same call on a history clip or a snippet.
    clip.setName("ignored");
    EXPECT_EQ(clip.name(), "");
    EXPECT_FALSE(clip.isDirty());
    EXPECT_EQ(clip.getRef(), "");
    EXPECT_FALSE(clip.saveClip(false));
    EXPECT_FALSE(clip.saveMetaDataClip());
    EXPECT_TRUE(recorder->calls.isEmpty());
}

TEST_F(ClipKinds, WithoutAStoreNothingIsSaved)
{
    // Takes the recorder out for this test only; TearDown() puts the earlier store back whatever
    // is installed by then. Without a store a save must fail and leave the id alone.
    ClipStoreInterface::install(nullptr);
    QBHistoryClip clip;
    clip.setClipboard(kFieldXml, false);
    EXPECT_FALSE(clip.saveClip(false));
    EXPECT_EQ(clip.id, 0);
}

TEST_F(ClipKinds, ACopySharesTheDocumentAndTakesTheMetadata)
{
    auto source = std::make_shared<QBHistoryClip>();
    source->setClipboard(kFieldXml, false);
    source->clipAuthor = "ada";
    source->comment = "c";
    source->clipVersion = "v2";
    source->sourceWindowName = "w";
    source->clipInfo = "Surname";
    source->clipPreview = QImage(2, 2, QImage::Format_ARGB32);
    source->version = 123;
    // The id and the flag belong to the history kind. The snippet below must not receive them,
    // while the copy into the same kind at the end must.
    source->id = 5;
    source->flag = true;

    const auto ignored = std::make_shared<QBSnippetsClip>();
    const QBSnippetsClipPtr copy = QBClipExtends::Copy(source, ignored);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), ignored.get());
    EXPECT_EQ(ignored->clipAuthor, ""); // the target argument only chooses the kind
    EXPECT_EQ(copy->id, 0);              // another kind: a new snippet
    EXPECT_EQ(copy->folderid, 0);
    EXPECT_EQ(copy->SnippetsName, "Fields");
    EXPECT_EQ(copy->clipAuthor, "ada");
    EXPECT_EQ(copy->comment, "c");
    EXPECT_EQ(copy->clipVersion, "v2");
    EXPECT_EQ(copy->sourceWindowName, "w");
    EXPECT_EQ(copy->clipInfo, "Surname");
    EXPECT_EQ(copy->clipPreview.size(), QSize(2, 2));
    EXPECT_EQ(copy->clipTimeStamp, source->clipTimeStamp);
    EXPECT_EQ(copy->version, 123);
    EXPECT_EQ(copy->clipClass(), "XMFD");

    // One document: an edit inside it shows through both clips.
    copy->clipBoard().documentElement().setAttribute("edited", "yes");
    EXPECT_EQ(source->clipBoard().documentElement().attribute("edited"), "yes");

    // A null pointer is enough as the target, because only its type is used.
    const QBGetClip *none = nullptr;
    // The cast gives the null source a static type to choose the overload by. A null source gives
    // a null copy.
    EXPECT_FALSE(QBClipExtends::Copy(static_cast<const QBClip *>(nullptr), none));
    EXPECT_EQ(QBClipExtends::Copy(source.get(), none)->name(), "");
    // A copy into the same kind keeps the kind's own fields.
    const QBHistoryClipPtr twin = QBClipExtends::Copy(source, source);
    EXPECT_EQ(twin->id, 5);
    EXPECT_TRUE(twin->flag);
    EXPECT_EQ(twin->clipName, "Fields");
}

TEST_F(ClipKinds, CopyTakesTheSourcesChangedFlags)
{
    struct Case {
        const char *name;
        bool sourceDirty;
        QString info;
        bool dirty, dirtyClipBoard;
    };
    // A changed source marks the copy as changed, but a summary decides about the document's own
    // flag: with "s" the copy is dirty and its clipboard is not, with an empty summary both are.
    const Case cases[] = {
        {"unchanged, no summary", false, "", false, false},
        {"changed, no summary", true, "", true, true},
        {"changed, with summary", true, "s", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QBGetClip source;
        source.setClipboard(kFieldXml, false);
        source.clipInfo = c.info;
        // Set last, after the document and the summary, so that Copy() finds exactly the value of
        // the case.
        source.setIsDirty(c.sourceDirty);
        const QBSnippetsClip *kind = nullptr;
        const QBSnippetsClipPtr copy = QBClipExtends::Copy(&source, kind);
        EXPECT_EQ(copy->isDirty(), c.dirty);
        EXPECT_EQ(copy->isDirtyClipBoard(), c.dirtyClipBoard);
    }
    QBGetClip empty; // no document yet: the copy keeps its own
    const QBHistoryClip *kind = nullptr;
    EXPECT_FALSE(QBClipExtends::Copy(&empty, kind)->isDirtyClipBoardSet());
}

// Through the real stores: the copy of a stored history clip rewrites the source's row.
class ClipKindsStored : public StoreFixture {};

TEST_F(ClipKindsStored, CopyOfAStoredHistoryClipWritesItsMetadataToTheSameRow)
{
    auto source = std::make_shared<QBHistoryClip>();
    source->setClipboard(kFieldXml, false);
    ASSERT_TRUE(source->saveClip(false));
    source->sourceWindowName = "changed window"; // not yet saved

    // Nothing is saved explicitly between the new window name and the read below, so the name can
    // have reached the row only through Copy().
    const QBHistoryClipPtr copy = QBClipExtends::Copy(source, source);
    EXPECT_EQ(copy->id, source->id);
    EXPECT_EQ(QBHistory::getClipAsHistoryClip(source->id)->sourceWindowName, "changed window");
    // Still one row: the copy kept the source's id and updated that row instead of inserting
    // another.
    EXPECT_EQ(QBHistory::getClips(nullptr).size(), 1);

    // Into the snippet library: a new snippet, saved as a row of its own.
    const QBSnippetsClip *kind = nullptr;
    const QBSnippetsClipPtr snippet = QBClipExtends::Copy(source.get(), kind);
    // The folder is set before the save, because the list below is asked for this folder's id and
    // would not find the snippet elsewhere.
    snippet->folderid = QBSnippets::addFolder("Kept");
    ASSERT_TRUE(snippet->saveClip(false));
    EXPECT_EQ(titles(QBSnippets::getClips(row({{"id", snippet->folderid}}))), QStringList{"Fields"});
}

// A clip loaded from a store saves itself through the stores, also in a program that never
// installed them at its start (a store opened for its lists alone installs nothing).
TEST_F(ClipKindsStored, AClipLoadedFromAStoreSavesThroughTheStoresWithoutAnInstallAtStart)
{
    QBHistoryClip history;
    history.setClipboard(kFieldXml, false);
    // Saved through the store class directly, not through saveClip(), so the test has both row ids
    // without relying on an installed store.
    const qint64 historyId = QBHistory::save(&history, false);
    ASSERT_GT(historyId, 0);
    QBSnippetsClip snippet;
    snippet.setClipboard(kStepXml, false);
    snippet.folderid = QBSnippets::addFolder("Kept");
    const qint64 snippetId = QBSnippets::save(&snippet, false);
    ASSERT_GT(snippetId, 0);

    for (const bool snippets : {false, true}) {
        SCOPED_TRACE(snippets ? "snippet" : "history");
        // Repeated on each pass: loading the history clip in the first pass installs the stores,
        // and the snippet pass would then prove nothing about its own load.
        ClipStoreInterface::install(nullptr);
        EXPECT_EQ(QBHistory::getClips(nullptr).size(), 1); // a list loads no clip
        EXPECT_FALSE(ClipStoreInterface::isInstalled());
        if (snippets) {
            const QBSnippetsClipPtr loaded = QBSnippets::getClipAsSnippetsClip(snippetId);
            loaded->comment = QStringLiteral("kept comment");
            EXPECT_TRUE(loaded->saveMetaDataClip());
            // Loaded afresh from the row, so the comment must have been written and not just kept
            // in the clip in memory.
            EXPECT_EQ(QBSnippets::getClipAsSnippetsClip(snippetId)->comment, "kept comment");
        } else {
            const QBHistoryClipPtr loaded = QBHistory::getClipAsHistoryClip(historyId);
            loaded->comment = QStringLiteral("kept comment");
            EXPECT_TRUE(loaded->saveMetaDataClip());
            EXPECT_EQ(QBHistory::getClipAsHistoryClip(historyId)->comment, "kept comment");
        }
    }
}

} // namespace
