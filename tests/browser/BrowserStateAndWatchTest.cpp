// What the source browser keeps and follows: its expanded and selected rows over a restart on the
// real preferences file, the selection's effect on the buttons, the search field and the clip
// list, and changes made on disk by others, seen through the real folder watcher.
#include "SourceBrowserFixture.h"

#include "browser/ClipListPanes.h"
#include "browser/QBFileClipListBox.h"
#include "clips/QBFileClip.h"
#include "macos/spotlightSearch.h"
#include "platform/NativeButton.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace browsertest;

class BrowserState : public SourceBrowserFixture {};

TEST_F(BrowserState, ExpansionAndSelectionSurviveARestart)
{
    const qint64 kept = QBSnippets::addFolder(QStringLiteral("Kept"));
    window();
    expand(QStringLiteral("Alpha"));
    expand(QStringLiteral("HISTORY"));
    select(QStringLiteral("Kept"));
    ASSERT_NE(rowOf(QStringLiteral("Inner")), -1);
    list().raiseClose(); // as the quit closes the window
    restart();

    const QString stored = Prefs::GetPref(QStringLiteral("QBBrowserListBoxSelected")).value<toolkit::Dictionary>().keys().value(0).toString();
    EXPECT_EQ(stored, QString::number(kept)); // a snippet folder by its record id
    window();
    EXPECT_NE(rowOf(QStringLiteral("Inner")), -1);       // Alpha open again
    EXPECT_TRUE(list().Expanded(rowOf(QStringLiteral("HISTORY"))));
    EXPECT_EQ(list().ListIndex(), rowOf(QStringLiteral("Kept")));
    // The restored row reached the clip list when the window linked it.
    ASSERT_NE(window().theQBClipListController()->source, nullptr);
    EXPECT_EQ(window().theQBClipListController()->source->title, QStringLiteral("Kept"));
    EXPECT_EQ(window().theQBClipListController()->listBoxType, 3);
}

TEST_F(BrowserState, TheSelectionSetsTheButtonsTheSearchFieldAndTheClipList)
{
    window();
    expand(QStringLiteral("HISTORY"));
    QBSnippets::addFolder(QStringLiteral("Kept"));
    list().rebuild(true);
    struct Case {
        const char *title;
        bool add;
        qint64 listType;
    };
    const Case cases[] = {
        {"BROWSER", true, 1}, {"Alpha", true, 1},   {"HISTORY", false, 2},
        {"Today", false, 2},  {"SNIPPETS", true, 3}, {"Kept", false, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        window().WindowSearchField->setText(QStringLiteral("stale"));
        select(QString::fromLatin1(c.title));
        EXPECT_EQ(pane().addNSButton()->isEnabled(), c.add);
        EXPECT_EQ(pane().selectedSource, modelOf(QString::fromLatin1(c.title)));
        EXPECT_EQ(window().theQBClipListController()->listBoxType, c.listType);
        EXPECT_TRUE(window().WindowSearchField->text().isEmpty());
    }
    // Nothing changes while a name is edited.
    const int alpha = rowOf(QStringLiteral("Alpha"));
    list().callEditCell(list().getListBoxSource(alpha), alpha);
    pane().handleBrowserListbox({modelOf(QStringLiteral("SNIPPETS"))});
    EXPECT_EQ(pane().selectedSource, modelOf(QStringLiteral("Kept")));
    pressKey(list().ActiveCell(), Qt::Key_Escape);
    EXPECT_FALSE(list().isEdit());
}

TEST_F(BrowserState, AChangeReportedOnDiskRebuildsTheTreeButNotWhileEditing)
{
    window();
    expand(QStringLiteral("Alpha"));
    select(QStringLiteral("Inner"));
    QDir().mkdir(clips + QStringLiteral("/Alpha/Fresh"));
    int clipsWatch = -1;
    for (int i = 0; i < watcher().watches.size(); ++i) {
        if (watcher().watches[i].folder == clips && !watcher().watches[i].stopped)
            clipsWatch = i;
    }
    ASSERT_NE(clipsWatch, -1);
    // While a name is edited the change is dropped.
    const int beta = rowOf(QStringLiteral("Beta"));
    list().callEditCell(list().getListBoxSource(beta), beta);
    watcher().fire(clipsWatch, clips + QStringLiteral("/Alpha"));
    pressKey(list().ActiveCell(), Qt::Key_Escape);
    EXPECT_EQ(rowOf(QStringLiteral("Fresh")), -1);
    watcher().fire(clipsWatch, clips + QStringLiteral("/Alpha"));
    EXPECT_NE(rowOf(QStringLiteral("Fresh")), -1);
    EXPECT_EQ(list().ListIndex(), rowOf(QStringLiteral("Inner"))); // the selection stays
}

class BrowserWatch : public SourceBrowserFixture {
protected:
    void SetUp() override
    {
        realWatcher = true;
        SourceBrowserFixture::SetUp();
    }
    // Waits up to three seconds for the row to appear; the time taken, or -1.
    qint64 waitForRow(const QString &title)
    {
        QElapsedTimer timer;
        timer.start();
        const bool seen = qbtest::spinUntil([&] { return rowOf(title) != -1 || timer.elapsed() > 3000; }, 100000000, 5);
        return seen && rowOf(title) != -1 ? timer.elapsed() : -1;
    }
};

TEST_F(BrowserWatch, AFolderMadeOutsideShowsWithinThreeSeconds)
{
    window();
    expand(QStringLiteral("Alpha"));
    select(QStringLiteral("Beta"));
    ASSERT_TRUE(QDir().mkdir(clips + QStringLiteral("/Made Outside")));
    EXPECT_GE(waitForRow(QStringLiteral("Made Outside")), 0);
    ASSERT_TRUE(QDir().mkdir(clips + QStringLiteral("/Alpha/Deeper")));
    EXPECT_GE(waitForRow(QStringLiteral("Deeper")), 0);
    EXPECT_EQ(list().ListIndex(), rowOf(QStringLiteral("Beta")));
    // The clips folder renamed beside it: the next change finds it gone, and the stored choice
    // is not written over.
    const QString stored = Prefs::GetPref(QStringLiteral("clipsPath")).toString();
    ASSERT_TRUE(QDir().rename(clips, home->file(QStringLiteral("Documents/Renamed Clips"))));
    QElapsedTimer timer;
    timer.start();
    qbtest::spinUntil([&] { return rowOf(QStringLiteral("Alpha")) == -1 || timer.elapsed() > 3000; }, 100000000, 5);
    EXPECT_EQ(rowOf(QStringLiteral("Alpha")), -1);
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("clipsPath")).toString(), stored);
}

TEST_F(BrowserWatch, ASearchInAClipFolderFollowsTheFolderWhenItChangesOnDisk)
{
    struct FilePanes {
        MainWindowPanes::ClipListFactory previous = ClipListPanes::install();
        ~FilePanes() { MainWindowPanes::setClipListFactory(previous); }
    } filePanes;
    const auto writeClip = [this](const QString &name, const QString &comment) {
        auto clip = std::make_shared<QBFileClip>();
        clip->setClipBoardAsClipBoardString(
            QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" name=\"# (comment)\">"
                           "<Text>%1</Text></Step></fmxmlsnippet>").arg(comment));
        clip->theFile = toolkit::FolderItem(clips + QStringLiteral("/Alpha/") + name);
        EXPECT_TRUE(clip->saveClip(true)) << qPrintable(name);
    };
    writeClip(QStringLiteral("Billing.xmss"), QStringLiteral("Print the invoice"));
    writeClip(QStringLiteral("Other.xmss"), QStringLiteral("nothing here"));
    window();
    expand(QStringLiteral("Alpha"));
    select(QStringLiteral("Alpha"));
    QBClipListController &controller = *window().theQBClipListController();
    auto *files = dynamic_cast<QBFileClipListBox *>(controller.listOf(1));
    ASSERT_NE(files, nullptr);
    const auto titles = [files] {
        QStringList out;
        for (int r = 0; r < files->ListCount(); ++r)
            out << files->getListBoxSource(r)->title;
        out.sort();
        return out;
    };
    const auto searchSettled = [files] { return !files->spotlight || !files->spotlight->isGathering(); };
    ASSERT_EQ(titles(), (QStringList{"Billing", "Other"}));

    // The search, as the search field and the scope bar start it: this folder, every kind.
    controller.searchString = QStringLiteral("invoice");
    controller.setSearchProperties(QString(), 2);
    ASSERT_TRUE(qbtest::spinUntil([&] { return searchSettled() && titles() == QStringList{"Billing.xmss"}; }));

    // Others change the folder: the watcher reloads the tree and the list, and the list keeps
    // showing what the search finds.
    writeClip(QStringLiteral("Late.xmss"), QStringLiteral("Invoice again"));
    writeClip(QStringLiteral("Plain.xmss"), QStringLiteral("plain"));
    ASSERT_TRUE(QDir().mkdir(clips + QStringLiteral("/Alpha/Fresh")));
    ASSERT_TRUE(qbtest::spinUntil([&] { return rowOf(QStringLiteral("Fresh")) != -1; }));
    qbtest::spinUntil([&] { return searchSettled() && titles() == QStringList{"Billing.xmss", "Late.xmss"}; });
    EXPECT_EQ(titles(), (QStringList{"Billing.xmss", "Late.xmss"}));
    EXPECT_EQ(controller.searchString, QStringLiteral("invoice"));
}

TEST_F(BrowserState, NoRowSelectedTurnsTheAddButtonOff)
{
    window();
    select(QStringLiteral("BROWSER"));
    ASSERT_TRUE(pane().addNSButton()->isEnabled());
    list().deselectAll();
    EXPECT_FALSE(pane().addNSButton()->isEnabled());
    EXPECT_EQ(pane().selectedSource, nullptr);
    // The add button and the New Folder command do nothing without a row.
    pane().addFolder();
    EXPECT_FALSE(QFileInfo::exists(clips + QStringLiteral("/Untitled Folder")));
}

// Folders on disk that any program may make: a link back up never opens inside itself, and
// closing (as the quit does) opens no folder on disk to prune what it remembers.
TEST_F(BrowserState, ALinkBackUpNeverOpensAndClosingWalksNoFolderOnDisk)
{
    QDir().mkpath(clips + QStringLiteral("/Alpha/Inner/Deeper"));
    QDir().mkpath(clips + QStringLiteral("/Alpha/Old/Older"));
    ASSERT_TRUE(QFile::link(clips + QStringLiteral("/Alpha"), clips + QStringLiteral("/Alpha/self")));
    ASSERT_TRUE(QFile::link(clips, clips + QStringLiteral("/Beta/up")));
    window();
    expand(QStringLiteral("Alpha"));
    expand(QStringLiteral("Beta"));
    for (const char *loop : {"self", "up"}) {
        SCOPED_TRACE(loop);
        const int row = rowOf(QString::fromLatin1(loop));
        ASSERT_NE(row, -1) << "listed";
        EXPECT_FALSE(list().RowIsFolder(row)) << "but it never opens";
        list().setExpanded(row, true);
        EXPECT_FALSE(list().Expanded(row));
    }
    EXPECT_TRUE(list().RowIsFolder(rowOf(QStringLiteral("Inner"))));
    expand(QStringLiteral("Inner"));
    expand(QStringLiteral("Old"));
    list().setExpanded(rowOf(QStringLiteral("Alpha")), false);
    ASSERT_TRUE(QDir(clips + QStringLiteral("/Alpha/Old")).removeRecursively());

    list().raiseClose();
    EXPECT_EQ(rowOf(QStringLiteral("Inner")), -1) << "the collapsed folder stayed unread";
    EXPECT_EQ(rowOf(QStringLiteral("Deep")), -1) << "no folder was read to close";
    const QStringList stored = [] {
        const toolkit::Dictionary state = Prefs::GetPref(QStringLiteral("QBBrowserListBoxState")).value<toolkit::Dictionary>();
        QStringList keys;
        for (const QVariant &key : state.keys())
            keys.append(key.toString());
        return keys;
    }();
    EXPECT_TRUE(stored.contains(clips + QStringLiteral("/Alpha/Inner"))) << "remembered below a closed folder that is there";
    EXPECT_FALSE(stored.contains(clips + QStringLiteral("/Alpha/Old"))) << "a removed folder is forgotten";
    EXPECT_FALSE(stored.contains(clips + QStringLiteral("/Alpha")));

    restart();
    window();
    expand(QStringLiteral("Alpha"));
    EXPECT_NE(rowOf(QStringLiteral("Deeper")), -1) << "Inner opens again by itself";
}

// A folder whose name is not UTF-8 is a folder like any other: listed under its readable name,
// opened, kept open over a restart, and a link inside it back to itself never opens.
TEST_F(BrowserState, AFolderWhoseNameIsNotUtf8OpensIsRememberedAndItsLoopsStayClosed)
{
    const QByteArray gamma = QFile::encodeName(clips) + "/Gamma\xE9";
    ASSERT_EQ(::mkdir(gamma.constData(), 0755), 0);
    ASSERT_EQ(::mkdir((gamma + "/Inner\xE8").constData(), 0755), 0);
    ASSERT_EQ(::mkdir((gamma + "/Inner\xE8/Deeper").constData(), 0755), 0);
    ASSERT_EQ(::symlink(gamma.constData(), (gamma + "/self\xA0").constData()), 0);
    window();
    expand(QStringLiteral("Gamma\\xE9"));
    const int self = rowOf(QStringLiteral("self\\xA0"));
    ASSERT_NE(self, -1) << "listed";
    EXPECT_FALSE(list().RowIsFolder(self)) << "but it never opens";
    expand(QStringLiteral("Inner\\xE8"));
    EXPECT_NE(rowOf(QStringLiteral("Deeper")), -1);

    list().raiseClose();
    restart();
    window();
    EXPECT_NE(rowOf(QStringLiteral("Deeper")), -1) << "both open again by themselves";
    toolkit::FolderItem::fromEncodedPath(gamma).removeRecursively(); // Qt's clean-up reaches UTF-8 names only
}
