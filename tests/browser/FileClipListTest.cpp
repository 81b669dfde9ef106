// The clip-file list over a real folder of clip files: the rows of a folder (hidden files, broken
// links and subfolders left out), their cells and state keys; the search over names and clip
// text with its kind filter, scope and live updates, and its query texts; the context menu and
// the File menu's commands; delete, duplicate and reveal on real files; drags out and drops in.
#include "ClipListsFixture.h"

#include "app/MainMenuBar.h"
#include "app/qbClipsFolder.h"
#include "browser/FileManager.h"
#include "browser/QBFileClipListBox.h"
#include "clips/QBFileClip.h"
#include "macos/spotlightSearch.h"
#include "mainwindow/QBDragItem.h"
#include "platform/WorkspaceDouble.h"
#include "toolkit/DragItem.h"
#include "toolkit/MenuHandlers.h"
#include "ui/QBClipListCell.h"
#include "ui/QBTheme.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QTest>
#include <QFile>
#include <QUrl>
#include <sys/stat.h>

using namespace cltest;
using toolkit::FolderItem;
using toolkit::MessageBoxAnswer;

namespace {

// Each test runs against its own Clips folder inside the base fixture's temporary home. The
// helpers put real files there, show a folder through the window's controller as a click on a
// folder row would, and read back rows, cells and directory contents. Most helpers report failures
// with EXPECT, so a test carries on after one fails.
class FileClipList : public ClipListsFixture {
protected:
    void SetUp() override
    {
        // The base goes first because the lines after it build paths from its home.
        ClipListsFixture::SetUp();
        workspace = platform::WorkspaceDouble::installNew();
        clips = home->path() + QStringLiteral("/Clips");
        QDir().mkpath(clips);
        // The preference makes this folder the clips folder, which the Browser scope of a search
        // covers, so it has to name the folder before a test shows a list.
        Prefs::SetPref(QStringLiteral("clipsPath"), clips);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the workspace double goes first, then the
        // files, and the base last, since clips and trash() both lie in its home.
        workspace.reset();
        // The temporary home's own clean-up reaches only names that are UTF-8.
        FolderItem(clips).removeRecursively();
        // The Trash needs the same treatment as the clips folder, because the test of byte names
        // deletes a file called caf\xE9.xmss into it.
        FolderItem(trash()).removeRecursively();
        ClipListsFixture::TearDown();
    }

    // A clip file of one script step whose comment is the text, under the name given (a clip
    // file of steps saves as ".xmss"; other names keep its contents under another extension, as
    // far as the list and the search care).
    QString writeClip(const QString &relative, const QString &comment)
    {
        const QString path = clips + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Only the last extension is swapped, so "Sub/Inner.xmsc" is first saved as
        // "Sub/Inner.xmss" and ".Hidden.xmsc" as ".Hidden.xmss".
        const QString saved = QFileInfo(path).path() + u'/' + QFileInfo(path).completeBaseName() + QStringLiteral(".xmss");
        auto clip = std::make_shared<QBFileClip>();
        clip->setClipBoardAsClipBoardString(scriptXml(comment));
        clip->theFile = FolderItem(saved);
        EXPECT_TRUE(clip->saveClip(true)) << qPrintable(saved);
        // QFile::rename does not overwrite, so writing the same non-.xmss name twice fails here.
        // The rename also takes away whatever stands at the .xmss name: a test that wants both
        // A.xmss and A.xmsc has to write A.xmsc first.
        if (saved != path) {
            EXPECT_TRUE(QFile::rename(saved, path)) << qPrintable(path);
        }
        return path;
    }
    // Writes the bytes as given, for files that are no real clip or must be recognised by their
    // contents later. An existing file of that name is truncated. The QFile closes on return, so
    // the contents are on disk before the caller goes on.
    QString writeFile(const QString &relative, const QByteArray &contents)
    {
        const QString path = clips + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }
    // Builds the kind of row the controller takes as a source. The folder travels in extendedInfo
    // under "folder" and the title is just its last path part; a row lacking that entry leaves the
    // list as it was, which a test below relies on.
    static UIListBoxSourcePtr folderRow(const QString &path)
    {
        auto row = std::make_shared<UIListBoxSource>(QFileInfo(path).fileName(), 1);
        row->expandAction = 1;
        row->extendedInfo = std::make_shared<toolkit::Dictionary>(toolkit::Dictionary{{"folder", QVariant::fromValue(FolderItem(path))}});
        return row;
    }
    // Loading is finished when this returns: callers read the rows at once, without spinning the
    // event loop. Calling it again switches the folder.
    QBFileClipListBox &showFolder(const QString &path)
    {
        MainWindow &w = window();
        w.Show();
        w.theQBClipListController()->setSource(folderRow(path));
        auto *list = dynamic_cast<QBFileClipListBox *>(w.theQBClipListController()->listOf(1));
        EXPECT_NE(list, nullptr);
        return *list;
    }
    static QStringList titles(const UIListbox &list)
    {
        QStringList out;
        for (int r = 0; r < list.ListCount(); ++r)
            out << list.getListBoxSource(r)->title;
        return out;
    }
    // Asks the list for the cell of column 0 and so checks what would be drawn, as opposed to
    // getListBoxSource, which gives the model row behind it.
    static QBClipListCell &cell(QBFileClipListBox &list, int row)
    {
        auto cell = std::dynamic_pointer_cast<QBClipListCell>(list.cellAt(row, 0));
        EXPECT_TRUE(cell);
        return *cell;
    }
    // Gives the first row of that title, or -1. The title must be in the form the list shows at
    // the time: "Late" for a folder's row, "Late.xmsc" for a search result.
    static int rowOf(const UIListbox &list, const QString &title)
    {
        for (int r = 0; r < list.ListCount(); ++r) {
            if (list.getListBoxSource(r)->title == title)
                return r;
        }
        return -1;
    }
    // Reads the directory itself and not the list, with hidden files and broken links included, so
    // that leftovers show. The sort goes by character code: "A Copy.xmsc" comes before "A.xmsc"
    // because a space sorts before a dot. A folder that does not exist gives an empty list.
    static QStringList names(const QString &folder)
    {
        QStringList list = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        list.sort();
        return list;
    }
    // The freedesktop Trash keeps the deleted files themselves in "files", so the names found
    // there are the names they had, unless two collide.
    QString trash() const { return home->path() + QStringLiteral("/.local/share/Trash/files"); }
    // Searches through the controller, as the file search bar does, and waits for the rows.
    QStringList search(QBFileClipListBox &list, const QString &text, const QString &kind, int field, int expected)
    {
        QBClipListController &c = *window().theQBClipListController();
        c.searchString = text;
        c.setSearchProperties(kind, field);
        // Waits for at least the expected number of rows and for the gathering to end. Using >=
        // lets a surplus row reach the caller's comparison instead of running into the timeout.
        // After 20 seconds the rows are returned as they are, and the comparison then prints what
        // was found.
        qbtest::spinUntil([&] { return list.ListCount() >= expected && (!list.spotlight || !list.spotlight->isGathering()); }, 20000);
        // Later events may only add rows that should not be there; give them their turn.
        qbtest::spinUntil([] { return false; }, 2 * QBFileClipListBox::kRefreshDelayMs);
        QStringList found = titles(list);
        // Sorted so that callers can compare without depending on the order in which results
        // arrive.
        found.sort();
        return found;
    }
    // Clip files whose names are not all UTF-8, each with its own comment: two one stray byte
    // apart, the name Qt makes of both (a real U+FFFD), a valid name, and a folder of such a name
    // with a clip in it.
    static void writeByteNamedClips(const QByteArray &folder)
    {
        // The path stays a byte array up to fromEncodedPath. Passed through an ordinary QString
        // conversion, the stray bytes E8 and E9 would both become U+FFFD and the files would fall
        // together.
        const auto save = [](const QByteArray &path, const QString &comment) {
            auto clip = std::make_shared<QBFileClip>();
            clip->setClipBoardAsClipBoardString(scriptXml(comment));
            clip->theFile = FolderItem::fromEncodedPath(path);
            EXPECT_TRUE(clip->saveClip(true)) << path.constData();
        };
        // A hex escape in a C++ literal swallows every hex digit that follows it, so each one here
        // is followed by a dot, a slash, a backslash or the closing quote. A name like "caf\xE9a"
        // would need its literal split.
        save(folder + "/caf\xE9.xmss", QStringLiteral("stray e9"));
        save(folder + "/caf\xE8.xmss", QStringLiteral("stray e8"));
        save(folder + "/caf\xEF\xBF\xBD.xmss", QStringLiteral("replacement"));
        save(folder + "/caf\xC3\xA9.xmss", QStringLiteral("control"));
        // The folder has to exist before the clip is saved into it. As a subfolder it never
        // becomes a row of the list of its parent.
        FolderItem::fromEncodedPath(folder + "/Dossier\xFF").createAsFolder();
        save(folder + "/Dossier\xFF/inner\xA0.xmss", QStringLiteral("inner"));
    }
    toolkit::MessageBoxServiceDouble &box() { return *boxes->box; }
    platform::WorkspaceDouble &desk() { return *workspace->workspace; }

    QString clips;
    std::unique_ptr<platform::WorkspaceDouble::Guard> workspace;
};

// Nine entries go into the folder and six become rows. The extensions vary in case and kind, so
// that each icon is found by the extension whatever its case, as "Fields.XMFD" shows.
TEST_F(FileClipList, FolderListsVisibleFilesWithTitlesIconsSizesAndMarks)
{
    const QString invoice = writeClip(QStringLiteral("Invoice.xmsc"), QStringLiteral("Print"));
    writeClip(QStringLiteral("Fields.XMFD"), QStringLiteral("f"));
    writeClip(QStringLiteral("Layout.xml2"), QStringLiteral("l"));
    writeFile(QStringLiteral("Old.xmcf"), "<old/>");
    writeFile(QStringLiteral("notes.txt"), "text");
    writeClip(QStringLiteral(".Hidden.xmsc"), QStringLiteral("h"));
    writeClip(QStringLiteral("Sub/Inner.xmsc"), QStringLiteral("i"));
    // Links to a file that was never written; QFile::link succeeds all the same, as a symbolic
    // link does not need its target.
    ASSERT_TRUE(QFile::link(clips + QStringLiteral("/missing.xmss"), clips + QStringLiteral("/Broken.xmss")));
    ASSERT_TRUE(QFile::link(invoice, clips + QStringLiteral("/Link.xmsc")));

    QBFileClipListBox &list = showFolder(clips);
    // The order ignores case: "notes" stands before "Old", where a comparison by character code
    // would put it last.
    EXPECT_EQ(titles(list), (QStringList{"Fields", "Invoice", "Layout", "Link", "notes", "Old"}));
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("lastPath")).toString(), clips);
    EXPECT_EQ(list.GetSelectedSourceUbound(), -1);

    const struct {
        const char *title;
        toolkit::PicturePtr (*icon)(); // null: the file's own icon
        bool alias;
    } cases[] = {
        {"Fields", QBTheme::ClipListXMFD, false}, {"Invoice", QBTheme::ClipListXMSC, false},
        {"Layout", QBTheme::ClipListXML2, false}, {"Link", QBTheme::ClipListXMSC, true},
        {"notes", nullptr, false},                {"Old", nullptr, false},
    };
    // One pass per row compares the drawn cell with the row's model and with the file system. For
    // rows without an icon function it is enough that some icon is there and that it is not the
    // XMSC one, since the file's own icon depends on the desktop.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        const int row = rowOf(list, QString::fromLatin1(c.title));
        ASSERT_GE(row, 0);
        QBClipListCell &shown = cell(list, row);
        EXPECT_EQ(shown.title, QString::fromLatin1(c.title));
        if (c.icon)
            EXPECT_EQ(shown.icon, c.icon());
        else
            EXPECT_TRUE(shown.icon && shown.icon != QBTheme::ClipListXMSC());
        EXPECT_EQ(shown.isAlias, c.alias);
        EXPECT_FALSE(shown.showLoaded);
        const UIListBoxSourcePtr model = list.getListBoxSource(row);
        const FolderItem file = model->info(QStringLiteral("file")).value<FolderItem>();
        EXPECT_EQ(shown.subtitle, FileManager::dateText(file.modificationDate()) + QStringLiteral(" (")
                                      + FileManager::sizeText(file.length()) + u')');
        struct stat st{};
        // lstat reads the directory entry itself and does not follow a link, so an alias held in
        // "trueItem" is keyed by its own inode and not by that of the file it points to. The key
        // is the inode number in decimal.
        ASSERT_EQ(::lstat(QFile::encodeName(model->info(QStringLiteral("trueItem")).value<FolderItem>().nativePath()).constData(), &st), 0);
        EXPECT_EQ(list.getStateKey(model), QString::number(quint64(st.st_ino)));
    }
}

// Uses rows built by hand, so each piece of information can be left out in turn. The state key
// takes "id" first, then the file name of "trueItem", then the title.
TEST_F(FileClipList, SubtitleAndStateKeyFollowWhatTheRowHolds)
{
    const auto row = [](toolkit::Dictionary info) {
        auto r = std::make_shared<UIListBoxSource>(QStringLiteral("T"), 1);
        r->extendedInfo = std::make_shared<toolkit::Dictionary>(std::move(info));
        return r;
    };
    EXPECT_EQ(QBFileClipListBox::subtitle(row({{"ModificationDate", "D"}, {"FileSize", "1.0 K"}})), "D (1.0 K)");
    EXPECT_EQ(QBFileClipListBox::subtitle(row({{"ModificationDate", "D"}})), "D");
    // Without a date the leading space stays, as the size part is appended with its own separator.
    EXPECT_EQ(QBFileClipListBox::subtitle(row({{"FileSize", "1.0 K"}})), " (1.0 K)");
    EXPECT_EQ(QBFileClipListBox::subtitle(row({})), "");

    QBFileClipListBox list;
    EXPECT_EQ(list.getStateKey(nullptr), "");
    // This row has no extendedInfo at all, while the last one below has an empty dictionary; both
    // fall back to the title.
    EXPECT_EQ(list.getStateKey(std::make_shared<UIListBoxSource>(QStringLiteral("T"), 1)), "T");
    // The number needs more than 32 bits: cut down to 32 it would read 3755744309, so the check
    // also guards the width of inode numbers.
    EXPECT_EQ(list.getStateKey(row({{"id", QVariant::fromValue<quint64>(12345678901ULL)}})), "12345678901");
    // No A.xmsc is ever written in this test; the key comes from the path alone.
    EXPECT_EQ(list.getStateKey(row({{"trueItem", QVariant::fromValue(FolderItem(clips + QStringLiteral("/A.xmsc")))}})), "A.xmsc");
    EXPECT_EQ(list.getStateKey(row({})), "T");
}

// Tells two cases apart: a row that names no folder is ignored and the old rows stay, while a row
// naming a folder that does not exist is accepted, empties the list and is remembered in lastPath.
TEST_F(FileClipList, MissingFolderEmptiesTheListAndARowWithoutFolderKeepsIt)
{
    writeClip(QStringLiteral("A.xmsc"), QStringLiteral("a"));
    QBFileClipListBox &list = showFolder(clips);
    ASSERT_EQ(list.ListCount(), 1);

    window().theQBClipListController()->setSource(std::make_shared<UIListBoxSource>(QStringLiteral("no folder"), 1));
    EXPECT_EQ(list.ListCount(), 1);

    const QString gone = clips + QStringLiteral("/Gone");
    window().theQBClipListController()->setSource(folderRow(gone));
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("lastPath")).toString(), gone);
}

TEST_F(FileClipList, AFolderWithoutReadRightsShowsNothingAndSaysWhy)
{
    writeClip(QStringLiteral("A.xmsc"), QStringLiteral("a"));
    const QString closed = clips + QStringLiteral("/Closed");
    QDir().mkpath(closed);
    // Write and execute without read: the folder can be entered but not listed, which is a
    // different failure from a missing folder.
    ASSERT_TRUE(QFile::setPermissions(closed, QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // Asked after the bits are set, since root can read the folder regardless and the rest of the
    // test would then prove nothing.
    const bool readable = QDir(closed).isReadable();
    if (readable) {
        QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "the permission bits do not bind this user (root)";
    }
    QBFileClipListBox &list = showFolder(clips);
    // The row is A; Closed is a subfolder and has none. Starting with one row is what makes the
    // empty list later meaningful.
    ASSERT_EQ(list.ListCount(), 1);
    // Cleared so that the count of one below covers only messages from showing the closed folder.
    box().shown.clear();
    window().theQBClipListController()->setSource(folderRow(closed));
    EXPECT_EQ(list.ListCount(), 0) << "not the files of the folder shown before";
    ASSERT_EQ(box().shown.size(), 1);
    EXPECT_TRUE(box().shown.first().message.contains(closed)) << box().shown.first().message.toStdString();
    EXPECT_TRUE(box().shown.first().message.contains(QStringLiteral("Permission denied")));
    // Read rights come back so that TearDown can list and remove the folder.
    QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The mark is worked out while rows load, so the test opens B and then refreshes. The alias points
// to B, yet must stay unmarked, because the comparison is with the row's own entry and not with
// the link's target.
TEST_F(FileClipList, OpeningAClipMarksItsRowOnTheNextLoad)
{
    writeClip(QStringLiteral("A.xmss"), QStringLiteral("a"));
    const QString b = writeClip(QStringLiteral("B.xmss"), QStringLiteral("b"));
    ASSERT_TRUE(QFile::link(b, clips + QStringLiteral("/C alias.xmss")));
    QBFileClipListBox &list = showFolder(clips);
    list.openClip(list.getListBoxSource(1), 1);
    ASSERT_TRUE(window().clipViewer()->currentClip());
    EXPECT_EQ(window().clipViewer()->currentClip()->getRef(), clips + QStringLiteral("/B.xmss"));
    list.refreshListFromContextualMenu({}, {});
    EXPECT_FALSE(cell(list, 0).showLoaded);
    EXPECT_TRUE(cell(list, 1).showLoaded);
    EXPECT_FALSE(cell(list, 2).showLoaded) << "an alias of the shown file is another row";
}

// ---------------------------------------------------------------------------------------------
// Search

TEST(FileClipListQuery, QueryTextsAreExact)
{
    // An empty kind expands to the seven extensions joined by "or". Apostrophes are dropped from
    // the text, since they delimit the query's literals and one left in would end the literal
    // early; then an asterisk is added for the prefix match: "Client's" becomes "Clients*".
    EXPECT_EQ(QBFileClipListBox::queryString(QStringLiteral("Client's"), QString()).toStdString(),
              "(kMDItemFSName == '*.xmfn'c||kMDItemFSName == '*.xmcf'c||kMDItemFSName == '*.xmlo'c||kMDItemFSName == "
              "'*.xmss'c||kMDItemFSName == '*.xmsc'c||kMDItemFSName == '*.xmfd'c||kMDItemFSName == '*.xmtb'c)&&("
              "kMDItemDisplayName=='Clients*'cwd || kMDItemTextContent=='Clients*'cwd)");
    // A trailing asterisk typed by the user is not doubled, and the kind turns into a lower-case
    // extension.
    EXPECT_EQ(QBFileClipListBox::queryString(QStringLiteral("invoice*"), QStringLiteral("XMSC")).toStdString(),
              "kMDItemFSName == '*.xmsc'c&&(kMDItemDisplayName=='invoice*'cwd || kMDItemTextContent=='invoice*'cwd)");
    // With both apostrophes dropped nothing is left, and the added asterisk alone matches any
    // value.
    EXPECT_EQ(QBFileClipListBox::queryString(QStringLiteral("''"), QString()).toStdString(),
              "(kMDItemFSName == '*.xmfn'c||kMDItemFSName == '*.xmcf'c||kMDItemFSName == '*.xmlo'c||kMDItemFSName == "
              "'*.xmss'c||kMDItemFSName == '*.xmsc'c||kMDItemFSName == '*.xmfd'c||kMDItemFSName == '*.xmtb'c)&&("
              "kMDItemDisplayName=='*'cwd || kMDItemTextContent=='*'cwd)");
}

// The file names are chosen so that "inv" occurs in none of them: matches come from the clip text.
// The steps build on each other, because the selected folder, the search text and the files on
// disk carry over from one to the next.
TEST_F(FileClipList, SearchFindsClipTextByWordPrefixHonoursKindAndScopeAndFollowsNewFiles)
{
    writeClip(QStringLiteral("Billing.xmsc"), QStringLiteral("Print the Invoice now"));
    writeClip(QStringLiteral("Steps.xmss"), QStringLiteral("Invoice steps"));
    // Matches the text but is not one of the seven kinds, so it must turn up only when XMTH is
    // asked for.
    writeClip(QStringLiteral("Theme.xmth"), QStringLiteral("Invoice theme"));
    // Holds "inv" inside "convince", which a plain substring search would find and a search by
    // word beginnings must not.
    writeClip(QStringLiteral("Other.xmsc"), QStringLiteral("nothing here; convince"));
    writeClip(QStringLiteral("Sub/Deep.xmsc"), QStringLiteral("Invoice below"));
    writeClip(QStringLiteral("Sub/Plain.xmsc"), QStringLiteral("plain"));

    QBFileClipListBox &list = showFolder(clips);
    // "All" covers seven kinds only; a search result's title keeps its extension.
    EXPECT_EQ(search(list, QStringLiteral("inv"), QString(), 2, 3), (QStringList{"Billing.xmsc", "Deep.xmsc", "Steps.xmss"}));
    EXPECT_EQ(search(list, QStringLiteral("inv"), QStringLiteral("XMSC"), 2, 2), (QStringList{"Billing.xmsc", "Deep.xmsc"}));
    EXPECT_EQ(search(list, QStringLiteral("inv"), QStringLiteral("XMTH"), 2, 1), (QStringList{"Theme.xmth"}));
    // The apostrophe is dropped and the asterisk kept, so this searches for "i*". The typed text
    // is three characters long, so it still counts as a search, unlike the single "i" further
    // down.
    EXPECT_EQ(search(list, QStringLiteral("'i*"), QStringLiteral("XMSC"), 2, 2), (QStringList{"Billing.xmsc", "Deep.xmsc"}));

    // This Folder searches the selected folder and below; Browser the whole clips folder.
    window().theQBClipListController()->setSource(folderRow(clips + QStringLiteral("/Sub")));
    EXPECT_EQ(search(list, QStringLiteral("INVO"), QStringLiteral("XMSC"), 2, 1), (QStringList{"Deep.xmsc"}));
    // Sub is still the selected folder, so finding Billing, which lies above it, shows that scope
    // 1 ignores the selection.
    EXPECT_EQ(search(list, QStringLiteral("INVO"), QStringLiteral("XMSC"), 1, 2), (QStringList{"Billing.xmsc", "Deep.xmsc"}));

    // A new matching file shows up while the search runs.
    writeClip(QStringLiteral("Late.xmsc"), QStringLiteral("Invoice again"));
    // writeClip creates Late.xmss and renames it to Late.xmsc, so the running search has to notice
    // a name that arrives by renaming, not just a newly created file.
    ASSERT_TRUE(qbtest::spinUntil([&] { return rowOf(list, QStringLiteral("Late.xmsc")) >= 0; }));
    EXPECT_EQ(list.ListCount(), 3);

    // One character shows the folder again; so does Refresh.
    EXPECT_EQ(search(list, QStringLiteral("i"), QStringLiteral("XMSC"), 1, 2), (QStringList{"Deep", "Plain"}));
    // The result is not compared here; the call serves to have a search running that Refresh can
    // end.
    search(list, QStringLiteral("invoice"), QStringLiteral("XMSC"), 2, 1);
    list.refreshListFromContextualMenu({}, {});
    // Titles without an extension are the sign that these are folder rows again and not search
    // results.
    EXPECT_EQ(titles(list), (QStringList{"Deep", "Plain"}));
    // A stopped search no longer follows the folder.
    writeClip(QStringLiteral("Sub/Invoice 2.xmsc"), QStringLiteral("Invoice"));
    // A row that must not appear gives no condition to wait for, so the loop simply runs for a
    // fixed 1.5 seconds.
    qbtest::spinUntil([] { return false; }, 1500);
    EXPECT_EQ(titles(list), (QStringList{"Deep", "Plain"}));
}

// ---------------------------------------------------------------------------------------------
// Commands

TEST_F(FileClipList, ContextMenuAndFileMenuFollowTheSelection)
{
    writeClip(QStringLiteral("A.xmsc"), QStringLiteral("a"));
    writeFile(QStringLiteral("B.xmcf"), "<old/>");
    QBFileClipListBox &list = showFolder(clips);
    // The numbers given to disabled() count lines of this list with the separators included: 0 is
    // Open, 2 Set FileMaker Clipboard, 4 Reveal, 6 Duplicate and 7 Delete. Adding a menu line
    // shifts them.
    const QStringList all{"Open", "-", "&Set FileMaker Clipboard", "-", "Reveal", "-", "Duplicate", "&Delete", "-", "Refresh"};
    const auto disabled = [&](std::initializer_list<int> off) {
        QStringList lines = all;
        for (int i : off)
            lines[i] += QStringLiteral(":disabled");
        return lines;
    };
    // The last case clicks row 0 with nothing selected and still expects the commands off: the
    // selection decides, not the clicked row. With two rows the context menu keeps Reveal and
    // Delete, while the menu bar turns both off.
    const struct {
        const char *name;
        std::initializer_list<int> selected;
        int clicked;
        QStringList expected;
        bool menuBar;
    } cases[] = {
        {"one clip file", {0}, 0, all, true},
        {"one old clip file", {1}, 1, disabled({2}), true},
        {"two rows", {0, 1}, 0, disabled({0, 2, 6}), false},
        {"below the rows", {}, -1, disabled({0, 2, 4, 6, 7}), false},
        {"on a row, none selected", {}, 0, disabled({0, 2, 4, 6, 7}), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        selectRows(list, c.selected);
        toolkit::MenuItem base;
        ASSERT_TRUE(list.createContextualMenu(c.clicked, base));
        EXPECT_EQ(menuLines(base), c.expected);
        // Both items first get the opposite of the expected state, so a handler that leaves them
        // alone fails in every case.
        FileDelete()->setEnabled(!c.menuBar);
        FileReveal()->setEnabled(!c.menuBar);
        toolkit::MenuHandlers::enableMenuItems(&list)();
        EXPECT_EQ(FileDelete()->enabled(), c.menuBar);
        EXPECT_EQ(FileReveal()->enabled(), c.menuBar);
    }
}

TEST_F(FileClipList, DeleteMovesEverySelectedFileToTheTrashWithoutAskingAndGoesOnPastOneThatIsGone)
{
    writeClip(QStringLiteral("A.xmsc"), QStringLiteral("a"));
    const QString b = writeClip(QStringLiteral("B.xmsc"), QStringLiteral("b"));
    writeClip(QStringLiteral("C.xmsc"), QStringLiteral("c"));
    writeClip(QStringLiteral("D.xmsc"), QStringLiteral("d"));
    QBFileClipListBox &list = showFolder(clips);
    // Removed behind the list's back: its row is still there and gets selected, standing between
    // two files that do exist, so stopping at the first failure would leave C in place.
    QFile::remove(b); // gone since the list was loaded

    selectRows(list, {0, 1, 2});
    list.fisDeleteFolder(list.GetSelectedSource(), list.GetSelectedRows());
    EXPECT_EQ(names(clips), (QStringList{"D.xmsc"}));
    EXPECT_EQ(names(trash()), (QStringList{"A.xmsc", "C.xmsc"}));
    EXPECT_TRUE(box().shown.isEmpty()); // no question, and nothing to say about B
    // No refresh is called here; the command reloads the list itself, which also drops the row of
    // B.
    EXPECT_EQ(titles(list), (QStringList{"D"}));

    // The File menu's Delete, with nothing selected and then with one row.
    list.fisDeleteFolder({}, {});
    EXPECT_EQ(list.ListCount(), 1);
    selectRows(list, {0});
    // The menu action takes no arguments and works on the list's own selection, unlike the direct
    // calls above; true means that it was handled.
    EXPECT_TRUE(list._FileDelete_Action());
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(names(trash()), (QStringList{"A.xmsc", "C.xmsc", "D.xmsc"}));
    EXPECT_TRUE(box().shown.isEmpty());
}

// Covers the free name as well as the limits: with two rows given the command does nothing, and
// with one it skips a name already in use.
TEST_F(FileClipList, DuplicateMakesACopyUnderAFreeNameAndNeverReplacesAFile)
{
    const QString a = writeClip(QStringLiteral("A.xmsc"), QStringLiteral("a"));
    writeFile(QStringLiteral("A Copy.xmsc"), "keep me");
    writeClip(QStringLiteral("B.xmsc"), QStringLiteral("b"));
    QBFileClipListBox &list = showFolder(clips);

    selectRows(list, {rowOf(list, QStringLiteral("A")), rowOf(list, QStringLiteral("B"))});
    list.fisDuplicateFolder(list.GetSelectedSource(), list.GetSelectedRows());
    EXPECT_EQ(names(clips), (QStringList{"A Copy.xmsc", "A.xmsc", "B.xmsc"}));

    // "A Copy.xmsc" is taken by the file written above, so the next free name is "A Copy 2.xmsc".
    list.fisDuplicateFolder({list.getListBoxSource(rowOf(list, QStringLiteral("A")))}, {0});
    EXPECT_EQ(names(clips), (QStringList{"A Copy 2.xmsc", "A Copy.xmsc", "A.xmsc", "B.xmsc"}));
    // The odd contents show that the existing file was left alone, which its name alone could not
    // prove.
    EXPECT_EQ(qbtest::readFile(clips + QStringLiteral("/A Copy.xmsc")), "keep me");
    EXPECT_EQ(qbtest::readFile(clips + QStringLiteral("/A Copy 2.xmsc")), qbtest::readFile(a));
    EXPECT_EQ(list.ListCount(), 4);
    EXPECT_TRUE(box().shown.isEmpty());
}

TEST_F(FileClipList, RevealShowsTheFirstRowsFileAndChangesNothing)
{
    const QString a = writeClip(QStringLiteral("A.xmsc"), QStringLiteral("a"));
    writeClip(QStringLiteral("B.xmsc"), QStringLiteral("b"));
    QBFileClipListBox &list = showFolder(clips);
    selectRows(list, {0, 1});
    list.fisRevealFolder(list.GetSelectedSource(), list.GetSelectedRows());
    // The double keeps adding to selected and does not start over, which is why the later checks
    // expect a first and B afterwards.
    EXPECT_EQ(desk().selected, QStringList{a});
    EXPECT_EQ(desk().activations, 1);

    selectRows(list, {1});
    EXPECT_TRUE(list._FileReveal_Action());
    EXPECT_EQ(desk().selected, (QStringList{a, clips + QStringLiteral("/B.xmsc")}));
    // With no rows given nothing is passed on, so the count stays at the two earlier calls.
    list.fisRevealFolder({}, {});
    EXPECT_EQ(desk().selected.size(), 2);
    EXPECT_EQ(names(clips), (QStringList{"A.xmsc", "B.xmsc"}));
}

// Names that are not UTF-8: each file is its own row under a readable name, and opening,
// dragging, revealing and deleting a row reach that file's bytes, never its look-alike's.
TEST_F(FileClipList, FilesWhoseNamesAreNotUtf8AreListedAndEachRowReachesItsOwnFile)
{
    const QByteArray folder = QFile::encodeName(clips);
    writeByteNamedClips(folder);
    QBFileClipListBox &list = showFolder(clips);
    QStringList shown = titles(list);
    shown.sort();
    // A byte that is not UTF-8 is shown as a backslash, an x and two hex digits, so the two stray
    // names differ on screen. The real U+FFFD stays as it is and cannot be mistaken for either.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("caf\\xE8"), QStringLiteral("caf\\xE9"), QStringLiteral("caf\u00E9"),
                                  QStringLiteral("caf\uFFFD")}));

    const auto rowNamed = [&](const char *title) {
        const int row = rowOf(list, QString::fromUtf8(title));
        EXPECT_GE(row, 0) << title;
        return row;
    };
    // Each clip's comment tells which file was really opened, as the titles alone could not. The
    // control comes last on purpose: the check after the loop looks at the clip that the final
    // pass left open.
    for (const auto &[title, comment] : {std::pair{"caf\\xE9", "stray e9"}, std::pair{"caf\\xE8", "stray e8"},
                                         std::pair{"caf\uFFFD", "replacement"}, std::pair{"caf\u00E9", "control"}}) {
        SCOPED_TRACE(title);
        list.openClip(list.getListBoxSource(rowNamed(title)), 0);
        ASSERT_TRUE(window().clipViewer()->currentClip());
        EXPECT_TRUE(window().clipViewer()->currentClip()->clipBoardAsString().contains(QLatin1String(comment)));
    }
    EXPECT_EQ(FolderItem(window().clipViewer()->currentClip()->getRef()).encodedPath(), folder + "/caf\xC3\xA9.xmss");

    // A drag carries the file's URL with its bytes percent-encoded, as a file manager reads it.
    const int e9 = rowNamed("caf\\xE9");
    selectRows(list, {e9});
    toolkit::DragItem drag;
    ASSERT_TRUE(list.createDrag(e9, drag));
    // Compared as bytes, since two different files could look the same once decoded.
    EXPECT_EQ(drag.Folder().encodedPath(), folder + "/caf\xE9.xmss");
    const std::unique_ptr<QMimeData> mime(drag.toMimeData());
    ASSERT_EQ(mime->urls().size(), 1);
    // The single byte has to appear as %E9. A path that went through Unicode would give %C3%A9 or
    // %EF%BF%BD and point to one of the other files.
    EXPECT_TRUE(mime->urls().first().toEncoded().endsWith("/Clips/caf%E9.xmss")) << mime->urls().first().toEncoded().constData();
    EXPECT_TRUE(drag.RawData(QStringLiteral("XMSS")).contains("stray e9"));

    // Reveal names the file itself.
    list.fisRevealFolder(list.GetSelectedSource(), list.GetSelectedRows());
    ASSERT_EQ(desk().selected.size(), 1);
    // The workspace is handed a string, and turning that string back into a FolderItem gives the
    // original bytes again, so the decoded form loses nothing.
    EXPECT_EQ(FolderItem(desk().selected.first()).encodedPath(), folder + "/caf\xE9.xmss");

    // Delete moves that file to the Trash, and only that one.
    list.fisDeleteFolder(list.GetSelectedSource(), list.GetSelectedRows());
    // The expected order goes by byte value: "D" before "c", then C3, E8 and EF.
    EXPECT_EQ(qbtest::bytesNames(folder), (QList<QByteArray>{"Dossier\xFF", "caf\xC3\xA9.xmss", "caf\xE8.xmss",
                                                             "caf\xEF\xBF\xBD.xmss"}));
    EXPECT_EQ(qbtest::bytesNames(QFile::encodeName(trash())), QList<QByteArray>{"caf\xE9.xmss"});
    EXPECT_EQ(rowOf(list, QStringLiteral("caf\\xE9")), -1);
    EXPECT_EQ(list.ListCount(), 3);
    EXPECT_TRUE(box().shown.isEmpty());

    // The folder with such a name lists its clip.
    QBFileClipListBox &inner = showFolder(FolderItem::decodeName(folder + "/Dossier\xFF"));
    // The folder's decoded name passes through the row and the list as a string and still opens
    // the folder with the FF byte.
    EXPECT_EQ(titles(inner), QStringList{QStringLiteral("inner\\xA0")});
}

// ---------------------------------------------------------------------------------------------
// Drag and drop

TEST_F(FileClipList, DragsOfferTheFileAndXmlForOneRowAndOnlyThePrivateTypeForSeveral)
{
    const QString a = writeClip(QStringLiteral("A.xmss"), QStringLiteral("a"));
    const QString old = writeFile(QStringLiteral("B.xmcf"), "<old/>");
    QBFileClipListBox &list = showFolder(clips);

    selectRows(list, {0});
    toolkit::DragItem one;
    ASSERT_TRUE(list.createDrag(0, one));
    EXPECT_EQ(one.Folder().nativePath(), a);
    EXPECT_TRUE(one.RawData(QStringLiteral("XMSS")).contains("Step"));
    EXPECT_TRUE(one.Text().contains(QStringLiteral("Step")));
    EXPECT_EQ(one.PrivateRawData(QStringLiteral("qbfi")), "True");
    // dragitems holds the rows of the latest drag only. After drags of one, one and two rows it
    // has 2 entries below, where a running total would have 4.
    EXPECT_EQ(QBDragItem::dragitems.size(), 1);

    selectRows(list, {1});
    toolkit::DragItem oldDrag;
    ASSERT_TRUE(list.createDrag(1, oldDrag));
    EXPECT_EQ(oldDrag.Folder().nativePath(), old);
    // The old kind is offered as a file and with the private type, but without text, although the
    // file has contents.
    EXPECT_FALSE(oldDrag.TextAvailable());
    EXPECT_TRUE(oldDrag.PrivateRawDataAvailable(QStringLiteral("qbfi")));

    selectRows(list, {0, 1});
    toolkit::DragItem both;
    ASSERT_TRUE(list.createDrag(0, both));
    // Several rows carry no file reference, so the private type and dragitems are all that a drop
    // target gets.
    EXPECT_FALSE(both.RawDataAvailable(QStringLiteral("furl")));
    EXPECT_FALSE(both.TextAvailable());
    EXPECT_EQ(both.PrivateRawData(QStringLiteral("qbfi")), "True");
    EXPECT_EQ(QBDragItem::dragitems.size(), 2);

    selectRows(list, {});
    toolkit::DragItem none;
    // Row 0 exists, but nothing is selected, so no drag starts.
    EXPECT_FALSE(list.createDrag(0, none));
}

// The second argument of dropFolderInFolder picks the action: 1 copies, 2 moves and 3 makes an
// alias, as the files left on both sides show.
TEST_F(FileClipList, DropsCopyMoveOrAliasIntoTheListedFolderAndNeverReplaceUnasked)
{
    writeClip(QStringLiteral("Here.xmsc"), QStringLiteral("here"));
    const QString outside = home->path() + QStringLiteral("/Outside");
    QDir().mkpath(outside);
    // The file is closed when the lambda returns, so its contents are complete before the drop
    // reads them.
    const auto outsideFile = [&](const QString &name, const QByteArray &contents) {
        QFile file(outside + u'/' + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return outside + u'/' + name;
    };
    const auto dragOf = [](const QString &path) {
        toolkit::DragItem drag;
        drag.setFolder(FolderItem(path));
        return drag;
    };
    QBFileClipListBox &list = showFolder(clips);

    toolkit::DragItem copy = dragOf(outsideFile(QStringLiteral("Copied.xmsc"), "c"));
    list.dropFolderInFolder(copy, 1);
    toolkit::DragItem move = dragOf(outsideFile(QStringLiteral("Moved.xmsc"), "m"));
    list.dropFolderInFolder(move, 2);
    toolkit::DragItem alias = dragOf(outsideFile(QStringLiteral("Aliased.xmsc"), "a"));
    list.dropFolderInFolder(alias, 3);
    EXPECT_EQ(names(clips), (QStringList{"Aliased.xmsc", "Copied.xmsc", "Here.xmsc", "Moved.xmsc"}));
    // Only the moved file has left its old place; the alias still needs its target there.
    EXPECT_EQ(names(outside), (QStringList{"Aliased.xmsc", "Copied.xmsc"}));
    EXPECT_TRUE(QFileInfo(clips + QStringLiteral("/Aliased.xmsc")).isSymLink());
    EXPECT_EQ(list.ListCount(), 4);
    EXPECT_TRUE(box().shown.isEmpty());

    // A name already there: a move asks, and Stop leaves both files alone without a message.
    toolkit::DragItem taken = dragOf(outsideFile(QStringLiteral("Here.xmsc"), "other"));
    // The answer is set before the drop, because the question is asked and answered within that
    // call.
    box().scriptedAnswers = {MessageBoxAnswer::Cancel};
    list.dropFolderInFolder(taken, 2);
    EXPECT_EQ(box().shown.size(), 1);
    // A search within the contents, as this file is a whole clip document with "here" as its
    // comment, while the outside one holds nothing but "other".
    EXPECT_TRUE(qbtest::readFile(clips + QStringLiteral("/Here.xmsc")).contains("here"));
    EXPECT_EQ(qbtest::readFile(outside + QStringLiteral("/Here.xmsc")), "other");
    // ... and an alias of that name is refused with the list's message.
    list.dropFolderInFolder(taken, 3);
    // One box from the move and one from the alias: an alias reports the taken name at once and
    // does not offer to replace.
    ASSERT_EQ(box().shown.size(), 2);
    EXPECT_EQ(box().shown.last().message, QStringLiteral("The alias could not be created."));
    EXPECT_FALSE(QFileInfo(clips + QStringLiteral("/Here.xmsc")).isSymLink());

    // A folder, and a file already in the folder, are not taken.
    toolkit::DragItem folder = dragOf(outside);
    list.dropFolderInFolder(folder, 1);
    toolkit::DragItem already = dragOf(clips + QStringLiteral("/Copied.xmsc"));
    // Copying a file onto itself is passed over quietly: no second copy, no question, and the
    // number of boxes stays at two.
    list.dropFolderInFolder(already, 1);
    EXPECT_EQ(names(clips), (QStringList{"Aliased.xmsc", "Copied.xmsc", "Here.xmsc", "Moved.xmsc"}));
    EXPECT_EQ(box().shown.size(), 2);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// On the X server (the xcb platform under Xvfb): the main window showing a clip folder, with the
// shown clip's mark, an alias in italics and a file of no clip type, photographed for a look. The
// picture is kept in qbtest::screenshotDir(). Skipped on other platforms.

namespace {

// Adds nothing to the fixture; the separate name groups the tests that need a real screen, so they
// can be chosen by a filter. Each one checks the platform itself and skips.
class X11FileClipList : public FileClipList {};

TEST_F(X11FileClipList, TheMainWindowShowingAClipFolder)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X server";
    const QString invoices = writeClip(QStringLiteral("Invoices.xmss"), QStringLiteral("Print the open invoices"));
    writeClip(QStringLiteral("Customer fields.xmfd"), QStringLiteral("CustomerName"));
    writeClip(QStringLiteral("Report layout.xmlo"), QStringLiteral("Header"));
    writeFile(QStringLiteral("Old functions.xmcf"), "<old/>");
    writeFile(QStringLiteral("Read me.txt"), "notes");
    ASSERT_TRUE(QFile::link(invoices, clips + QStringLiteral("/Invoices alias.xmss")));

    MainWindow &w = window();
    w.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QBFileClipListBox &list = showFolder(clips);
    list.openClip(list.getListBoxSource(rowOf(list, QStringLiteral("Invoices"))), 0);
    // The clip was opened after the rows were loaded, so its mark appears only with this reload.
    list.refreshListFromContextualMenu({}, {});
    bool painted = false;
    // The watch has to be in place before the selection changes, since that change causes the
    // paint being waited for.
    const qbtest::PaintWatch watch(list.viewport(), [&] { painted = true; });
    list.setListIndex(rowOf(list, QStringLiteral("Customer fields")));
    ASSERT_TRUE(qbtest::spinUntil([&] { return painted; })) << "the list painted its rows";
    // The X server's picture of the window, once the paint has been handed to it.
    const QImage shot = qbtest::screenImage(w);
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(QDir(qbtest::screenshotDir()).filePath(QStringLiteral("main-window-clip-files.png"))));

    // Every row's name stands out from its background; the clip shown has its green mark.
    QWidget &port = *list.viewport();
    // Keeps the loop below from passing on an empty or half-filled list.
    ASSERT_GE(list.ListCount(), 4);
    for (int row = 0; row < list.ListCount(); ++row) {
        SCOPED_TRACE(list.getListBoxSource(row)->title.toStdString());
        const QRect band = list.visualRect(list.model()->index(row, 0));
        // The strip for the name starts 20 pixels in, just past the square for the mark, which
        // covers 5 to 18, so the mark's own pixels cannot count as text. The count is taken from
        // the screen, and the selected row has to pass on its highlighted background too.
        EXPECT_GT(mwtest::inkPixels(mwtest::onScreen(port, QRect(band.left() + 20, band.top() + 4, 120, 18)), 64), 30);
        const QImage mark = mwtest::onScreen(port, QRect(band.left() + 5, band.top() + 6, 14, 14));
        // Checks both directions: Invoices needs more than 6 greenish pixels, and every other row,
        // the alias included, must stay at or below that.
        EXPECT_EQ(mwtest::pixelsLike(mark, QColor(0x3A, 0x98, 0x55), 50) > 6,
                  list.getListBoxSource(row)->title == QStringLiteral("Invoices"));
    }
}

TEST_F(X11FileClipList, TheClipListShowingNamesThatAreNotUtf8)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X server";
    writeByteNamedClips(QFile::encodeName(clips));
    MainWindow &w = window();
    w.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QBFileClipListBox &list = showFolder(clips);
    // Four clips; the folder with the FF byte is left out like any subfolder.
    ASSERT_EQ(list.ListCount(), 4);
    list.setListIndex(rowOf(list, QStringLiteral("caf\\xE9")));
    // grab() paints the list as it stands now; nothing to wait for.
    const QPixmap shot = list.grab();
    ASSERT_TRUE(shot.save(QDir(qbtest::screenshotDir()).filePath(QStringLiteral("clip-list-byte-names.png"))));

    // Every row's name reaches the screen (the X server shows it once it has drawn).
    QWidget &port = *list.viewport();
    // Reads the screen anew on each call, so it can be polled while the drawing is still on its
    // way.
    const auto inkOf = [&](int row) {
        const QRect band = list.visualRect(list.model()->index(row, 0));
        return mwtest::inkPixels(mwtest::onScreen(port, QRect(band.left() + 20, band.top() + 4, 120, 18)), 64);
    };
    const auto allDrawn = [&] {
        for (int row = 0; row < list.ListCount(); ++row) {
            if (inkOf(row) <= 30)
                return false;
        }
        return true;
    };
    // The outcome of the wait is not checked here. If a row stays blank for 20 seconds, the loop
    // below names it, which says more than one failed wait would.
    qbtest::spinUntil(allDrawn, 20000);
    for (int row = 0; row < list.ListCount(); ++row)
        EXPECT_GT(inkOf(row), 30) << list.getListBoxSource(row)->title.toStdString();
}

} // namespace
