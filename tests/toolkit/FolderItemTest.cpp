// FolderItem: paths, folder operations, sorting, links and failures, on temporary folders.
#include "toolkit/FolderItem.h"
#include "toolkit/RuntimeException.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using toolkit::FolderItem;

namespace {

class FolderItemTest : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so no test works on a folder that
    // was never made.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // QTemporaryDir reaches only names that are UTF-8; the rest goes by their bytes first.
    void TearDown() override { root().removeRecursively(); }

    FolderItem root() const { return FolderItem(m_dir.path()); }

    // Opens by nativePath(), a QString, so it serves names that are valid UTF-8; files with stray
    // bytes are written through qbtest::writeBytesFile instead. The QFile closes on return, so the
    // bytes are on disk before the caller asks for length or dates. A failed ASSERT leaves only
    // this helper: the calling test carries on.
    static void writeFile(const FolderItem &item, const QByteArray &bytes)
    {
        QFile f(item.nativePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    static QStringList names(const QList<FolderItem> &items)
    {
        QStringList list;
        for (const FolderItem &item : items)
            list.append(item.name());
        return list;
    }

    // Runs op, which must raise IOException; returns its message.
    template <typename Op> static QString ioFailure(Op op)
    {
        // Only IOException is caught; another exception type passes through and fails the test in
        // googletest. When op raises nothing, the empty string returned also fails the caller's
        // check that the message contains a path.
        try {
            op();
        } catch (const toolkit::IOException &e) {
            return e.message();
        }
        ADD_FAILURE() << "no IOException";
        return {};
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(FolderItemTest, PathsAreAbsoluteAndClean)
{
    const FolderItem item(m_dir.path() + "/a/./b/../c/");
    // The "." goes, "b/.." cancels out and the closing slash is dropped, which leaves "/a/c". The
    // test creates none of these folders, so cleaning must not depend on their being there.
    EXPECT_EQ(item.nativePath(), m_dir.path() + "/a/c");
    EXPECT_EQ(item.name(), "c");
    EXPECT_EQ(item.parent().nativePath(), m_dir.path() + "/a");
    EXPECT_EQ(item.parent().child("c"), item);

    const FolderItem relative(QStringLiteral("some/file.txt"));
    // The start of the path depends on the directory the tests run in, so only its being absolute
    // and its end are checked.
    EXPECT_TRUE(QDir::isAbsolutePath(relative.nativePath()));
    EXPECT_TRUE(relative.nativePath().endsWith("/some/file.txt"));

    const FolderItem top("/");
    // The top folder is the edge case of path arithmetic: it has no name, its parent is the null
    // item, and a child must come out as "/tmp", not "//tmp".
    EXPECT_EQ(top.name(), "");
    EXPECT_TRUE(top.parent().isNull());
    EXPECT_EQ(top.child("tmp").nativePath(), "/tmp");
    EXPECT_EQ(FolderItem("/tmp").parent(), top);

    EXPECT_TRUE(FolderItem().isNull());
    EXPECT_TRUE(FolderItem(QString()).isNull());
    // Asking a null item must give an answer, not an exception: it does not exist, and its parent
    // is null again, so a walk up through the parents ends quietly.
    EXPECT_FALSE(FolderItem().exists());
    EXPECT_TRUE(FolderItem().parent().isNull());
}

TEST_F(FolderItemTest, ChildNamesMayNotLeaveTheFolder)
{
    // The first three name no child of their own; the others hold a slash and would reach further
    // than one level, or out of the folder.
    const char *bad[] = {"", ".", "..", "a/b", "../etc", "/abs"};
    for (const char *name : bad) {
        SCOPED_TRACE(name);
        EXPECT_THROW((void)root().child(QString::fromUtf8(name)), toolkit::OutOfBoundsException);
    }
    // Tested apart from the array, because a NUL inside a C string would end it and the name would
    // read as empty.
    EXPECT_THROW((void)root().child(QString(QChar(0))), toolkit::OutOfBoundsException);
    // Only exactly one or two dots are special; three dots, or a dot before other letters, make an
    // ordinary name.
    EXPECT_NO_THROW((void)root().child("..."));
    EXPECT_NO_THROW((void)root().child(".hidden"));
    EXPECT_NO_THROW((void)root().child("with space and \u00e9"));
}

TEST_F(FolderItemTest, CreateAsFolderMakesParentsAndIsIdempotent)
{
    // child() only composes a path. Nothing is on disk until createAsFolder(), which here has to
    // make "one" and "two" on the way to "three".
    const FolderItem deep = root().child("one").child("two").child("three");
    EXPECT_FALSE(deep.exists());
    deep.createAsFolder();
    EXPECT_TRUE(deep.exists());
    EXPECT_TRUE(deep.isFolder());
    EXPECT_TRUE(deep.parent().isFolder());
    EXPECT_NO_THROW(deep.createAsFolder());
    // A folder reports 0, not the size the file system keeps for the directory entry itself.
    EXPECT_EQ(deep.length(), 0);
}

TEST_F(FolderItemTest, CreateAsFolderFailsWhenAFileIsInTheWay)
{
    const FolderItem file = root().child("blocker");
    writeFile(file, "x");
    const QString message = ioFailure([&] { file.child("sub").createAsFolder(); });
    // The path of "sub" begins with the blocker's path, so this holds whether the message names
    // the file in the way or the folder that could not be made.
    EXPECT_TRUE(message.contains(file.nativePath())) << message.toStdString();
    EXPECT_FALSE(file.isFolder());
}

TEST_F(FolderItemTest, ChildrenAreSortedTheSameWayEverywhere)
{
    // Written in scrambled order, so that a listing in order of creation cannot pass.
    const QStringList created = {"b", "A", "a10", "a2", "C", "a1", ".hidden"};
    for (const QString &name : created)
        writeFile(root().child(name), name.toUtf8());
    root().child("folder 9").createAsFolder();
    root().child("Folder 10").createAsFolder();

    const QList<FolderItem> children = root().children();
    // Letter case is ignored and runs of digits compare by value: "a2" comes before "a10" and
    // "folder 9" before "Folder 10", where plain code point order would reverse both pairs. Hidden
    // entries are listed too.
    EXPECT_EQ(names(children),
              QStringList({".hidden", "A", "a1", "a2", "a10", "b", "C", "folder 9", "Folder 10"}));
    for (const FolderItem &child : children)
        EXPECT_EQ(child.parent(), root());
    EXPECT_TRUE(root().child("Folder 10").children().isEmpty());
}

TEST_F(FolderItemTest, ChildrenOfAFileOrMissingItemFail)
{
    const FolderItem file = root().child("file.txt");
    writeFile(file, "abc");
    // An exception, not an empty list, because an empty list is what an empty folder gives.
    EXPECT_TRUE(ioFailure([&] { (void)file.children(); }).contains(file.nativePath()));
    const FolderItem missing = root().child("missing");
    EXPECT_TRUE(ioFailure([&] { (void)missing.children(); }).contains(missing.nativePath()));
}

TEST_F(FolderItemTest, FileProperties)
{
    const FolderItem file = root().child("data.bin");
    // For an item that is not there the properties give neutral answers without raising: length 0,
    // invalid dates, neither writable nor locked. Not writable therefore does not imply locked.
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(file.length(), 0);
    EXPECT_FALSE(file.modificationDate().isValid());
    EXPECT_FALSE(file.creationDate().isValid());
    EXPECT_FALSE(file.isWritable());
    EXPECT_FALSE(file.isLocked());

    // Two seconds of slack, since a file system may store times more coarsely than the clock reads
    // them, and a fresh file could otherwise seem older than the test.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    writeFile(file, QByteArray(1234, 'z'));
    EXPECT_TRUE(file.exists());
    EXPECT_FALSE(file.isFolder());
    EXPECT_FALSE(file.isAlias());
    EXPECT_EQ(file.length(), 1234);
    EXPECT_GE(file.modificationDate(), before);
    // Not every file system records a birth time; where it does, it is not in the future.
    if (file.creationDate().isValid()) {
        EXPECT_LE(file.creationDate(), QDateTime::currentDateTime().addSecs(2));
    }
}

TEST_F(FolderItemTest, LockedMeansTheOwnerMayNotWrite)
{
    const FolderItem file = root().child("locked.txt");
    writeFile(file, "x");
    EXPECT_TRUE(file.isWritable());
    EXPECT_FALSE(file.isLocked());
    // The group keeps its write bit on purpose: a check that accepted just any write bit would
    // still call the file writable. Only the owner's bit may decide.
    ASSERT_TRUE(QFile::setPermissions(file.nativePath(), QFileDevice::ReadOwner | QFileDevice::WriteGroup));
    EXPECT_FALSE(file.isWritable());
    EXPECT_TRUE(file.isLocked());
    ASSERT_TRUE(QFile::setPermissions(file.nativePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_TRUE(file.isWritable());
}

TEST_F(FolderItemTest, RemoveDeletesFilesAndEmptyFoldersOnly)
{
    const FolderItem file = root().child("f.txt");
    writeFile(file, "x");
    file.remove();
    EXPECT_FALSE(file.exists());

    const FolderItem folder = root().child("full");
    folder.createAsFolder();
    writeFile(folder.child("inside.txt"), "x");
    // A folder with something in it must be refused as a whole: the error names the folder, and
    // the file inside is still there afterwards.
    const QString message = ioFailure([&] { folder.remove(); });
    EXPECT_TRUE(message.contains(folder.nativePath())) << message.toStdString();
    EXPECT_TRUE(folder.child("inside.txt").exists());

    folder.child("inside.txt").remove();
    folder.remove();
    EXPECT_FALSE(folder.exists());

    const FolderItem missing = root().child("never-there");
    // remove() treats a missing item as a failure, whereas removeRecursively() accepts it in
    // silence.
    EXPECT_TRUE(ioFailure([&] { missing.remove(); }).contains(missing.nativePath()));
}

TEST_F(FolderItemTest, RemoveRecursivelyDeletesATree)
{
    const FolderItem top = root().child("tree");
    top.child("a").child("b").createAsFolder();
    writeFile(top.child("a").child("b").child("deep.txt"), "x");
    // A hidden entry, because a removal that overlooked it would find the folder not empty at the
    // end and could not delete it.
    writeFile(top.child(".dot"), "x");
    top.removeRecursively();
    EXPECT_FALSE(top.exists());
    EXPECT_NO_THROW(top.removeRecursively()); // nothing there: nothing to do
}

TEST_F(FolderItemTest, AliasesAreLinksAndRemovingThemNeverFollowsThem)
{
    const FolderItem target = root().child("target");
    target.createAsFolder();
    writeFile(target.child("precious.txt"), "keep me");

    const FolderItem alias = root().child("alias");
    // QFile::link takes the existing target first and the name of the new link second.
    ASSERT_TRUE(QFile::link(target.nativePath(), alias.nativePath()));
    // isAlias() looks at the link itself while isFolder() looks through it, so both are true for a
    // link to a folder. Code that walks a tree has to ask isAlias() first, or it would descend
    // into the target.
    EXPECT_TRUE(alias.isAlias());
    EXPECT_TRUE(alias.isFolder());
    EXPECT_FALSE(target.isAlias());
    EXPECT_EQ(alias.resolved(), target);
    // On an item that is no link, resolved() gives the item itself, so callers need not ask
    // isAlias() beforehand.
    EXPECT_EQ(target.resolved(), target);
    EXPECT_EQ(names(alias.children()), QStringList({"precious.txt"}));

    // A link inside a tree that is removed goes; what it points to stays.
    const FolderItem tree = root().child("tree");
    tree.createAsFolder();
    ASSERT_TRUE(QFile::link(target.nativePath(), tree.child("inner-alias").nativePath()));
    tree.removeRecursively();
    EXPECT_FALSE(tree.exists());
    EXPECT_TRUE(target.child("precious.txt").exists());

    // Removing the link itself, recursively or not, leaves the target whole.
    alias.removeRecursively();
    EXPECT_FALSE(alias.exists());
    EXPECT_TRUE(target.child("precious.txt").exists());
}

TEST_F(FolderItemTest, DanglingAliasExistsAndCanBeRemoved)
{
    const FolderItem alias = root().child("dangling");
    // "gone" is never created, so the link points nowhere from the start.
    ASSERT_TRUE(QFile::link(root().child("gone").nativePath(), alias.nativePath()));
    // exists() answers for the link, not for its target. If it followed the link, a dangling one
    // would count as absent although it is listed among the children and still takes up its name.
    EXPECT_TRUE(alias.exists());
    EXPECT_TRUE(alias.isAlias());
    EXPECT_FALSE(alias.isFolder());
    EXPECT_EQ(alias.resolved(), root().child("gone"));
    EXPECT_FALSE(alias.resolved().exists());
    EXPECT_EQ(names(root().children()), QStringList({"dangling"}));
    alias.remove();
    EXPECT_FALSE(alias.exists());
}

// Names are bytes: every byte string reads as a name and writes back as the same bytes, valid
// UTF-8 reads as itself, and each byte outside it shows as "\xHH".
TEST_F(FolderItemTest, EveryNameKeepsItsBytesAndShowsEachStrayByte)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QString shown;
        bool stray; // holds bytes that are escaped
    };
    // Some cases in detail: in "caf\xE9." the E9 opens a three-byte sequence, but "." cannot
    // continue it, so E9 stands alone as a stray. C0 AF would turn into "/" in a lax decoder and
    // split the name. F4 8F BA 80 is well-formed UTF-8 for U+10FE80, yet its four bytes are
    // expected as escapes.
    const Case cases[] = {
        {"ASCII", "plain.xmss", QStringLiteral("plain.xmss"), false},
        {"UTF-8", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", QStringLiteral("caf\u00E9 \u20AC \U0001F600"), false},
        {"Latin-1 byte", "caf\xE9.xmss", QStringLiteral("caf\\xE9.xmss"), true},
        {"cut sequence", "a\xC3", QStringLiteral("a\\xC3"), true},
        {"stray continuation", "\x80x\xBF", QStringLiteral("\\x80x\\xBF"), true},
        {"overlong slash", "a\xC0\xAF", QStringLiteral("a\\xC0\\xAF"), true},
        {"encoded surrogate", "\xED\xA0\x80", QStringLiteral("\\xED\\xA0\\x80"), true},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", QStringLiteral("\\xF4\\x90\\x80\\x80"), true},
        {"reserved code point written out", "\xF4\x8F\xBA\x80", QStringLiteral("\\xF4\\x8F\\xBA\\x80"), true},
        {"replacement character itself", "caf\xEF\xBF\xBD", QStringLiteral("caf\uFFFD"), false},
        {"byte order mark", "\xEF\xBB\xBFname", QStringLiteral("\uFEFFname"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = FolderItem::decodeName(c.bytes);
        // The round trip has to hold for stray bytes as well. Only names without strays must equal
        // their shown form, since "\xE9" is made for display and is not what the decoded text
        // holds.
        EXPECT_EQ(FolderItem::encodeName(text), c.bytes);
        EXPECT_EQ(FolderItem::displayText(text), c.shown);
        EXPECT_EQ(FolderItem::hasEscapedBytes(text), c.stray);
        if (!c.stray)
            EXPECT_EQ(text, c.shown);
    }
    // All 256 byte values in one name, and two names one byte apart stay two names.
    QByteArray every;
    // Byte 0 is left out, as no Unix file name can hold it. The slash is included: decodeName()
    // and encodeName() convert bytes and do not judge names as child() does.
    for (int b = 1; b < 256; ++b)
        every += char(b);
    EXPECT_EQ(FolderItem::encodeName(FolderItem::decodeName(every)), every);
    // A lossy decoder would turn E9, E8 and a real U+FFFD into the same character, and three files
    // would share one name.
    EXPECT_NE(FolderItem::decodeName("caf\xE9"), FolderItem::decodeName("caf\xE8"));
    EXPECT_NE(FolderItem::decodeName("caf\xE9"), FolderItem::decodeName("caf\xEF\xBF\xBD"));
}

// A folder whose entries are not all UTF-8: each is listed once under its own name and every
// operation reaches its own bytes, never its sibling one byte away.
TEST_F(FolderItemTest, NamesThatAreNotUtf8AreListedAndReachedByTheirBytes)
{
    const QByteArray base = root().encodedPath();
    // Three siblings that differ only in the bytes after "caf"; their contents differ too, so
    // reaching the wrong one shows in length or text.
    const QByteArray e9 = base + "/caf\xE9.xmss", e8 = base + "/caf\xE8.xmss", fffd = base + "/caf\xEF\xBF\xBD.xmss";
    const QByteArray folder = base + "/Dossier\xFF";
    ASSERT_TRUE(qbtest::writeBytesFile(e9, "e9"));
    ASSERT_TRUE(qbtest::writeBytesFile(e8, "e8 longer"));
    ASSERT_TRUE(qbtest::writeBytesFile(fffd, "fffd"));
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    ASSERT_TRUE(qbtest::writeBytesFile(folder + "/inner\xA0.xmss", "inner"));
    // The target is relative and holds a stray byte, so resolved() must join it to the link's own
    // folder, byte for byte, to equal the first file.
    ASSERT_EQ(::symlink("caf\xE9.xmss", (base + "/link\xFE").constData()), 0);

    const QList<FolderItem> items = root().children();
    QStringList shown;
    for (const FolderItem &item : items)
        shown << item.displayName();
    // Three files, one folder and one link; the file within the folder does not count. With five
    // distinct names found below, the total of five proves that none is listed twice.
    EXPECT_EQ(shown.size(), 5);
    for (const char *name : {"caf\\xE9.xmss", "caf\\xE8.xmss", "caf\uFFFD.xmss", "Dossier\\xFF", "link\\xFE"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(name))) << name << " in " << shown.join(u'|').toStdString();

    const FolderItem first = FolderItem::fromEncodedPath(e9);
    const FolderItem second = FolderItem::fromEncodedPath(e8);
    EXPECT_TRUE(items.contains(first));
    EXPECT_TRUE(items.contains(second));
    EXPECT_EQ(first.encodedPath(), e9);
    EXPECT_EQ(first.length(), 2);
    EXPECT_EQ(second.length(), 9);
    EXPECT_TRUE(first.modificationDate().isValid());
    EXPECT_TRUE(first.isWritable());

    const FolderItem sub = FolderItem::fromEncodedPath(folder);
    EXPECT_TRUE(sub.isFolder());
    // "Dossier\xFF" is the only folder here, as the link leads to a file, so this is true only if
    // the folder is recognised despite its name.
    EXPECT_TRUE(root().containsFolder());
    // Fatal on failure, because first() on an empty list is not allowed.
    ASSERT_EQ(sub.children().size(), 1);
    EXPECT_EQ(sub.children().first().length(), 5);
    EXPECT_EQ(sub.children().first().displayPath(), sub.displayPath() + QStringLiteral("/inner\\xA0.xmss"));

    const FolderItem link = root().child(FolderItem::decodeName("link\xFE"));
    EXPECT_TRUE(link.isAlias());
    EXPECT_EQ(link.resolved(), first);

    // The URL carries the bytes; it comes back as the same item, also from its text.
    const QUrl url = first.url();
    EXPECT_TRUE(url.toEncoded().endsWith("/caf%E9.xmss")) << url.toEncoded().constData();
    EXPECT_EQ(FolderItem::fromUrl(QUrl::fromEncoded(url.toEncoded())), first);
    EXPECT_EQ(FolderItem::fromUrl(QUrl(url.toString())), first);
    EXPECT_EQ(FolderItem::fromUrl(QUrl(url.toString(QUrl::FullyEncoded))), first);
    EXPECT_EQ(FolderItem::fromUrl(QUrl::fromLocalFile(m_dir.path() + "/plain")), root().child("plain"));
    // Signs that URLs give a meaning to stay themselves, beside a stray byte or not.
    for (const QByteArray &odd : {QByteArray("a+b c%41d#e?f"), QByteArray("a+b c%41d#e?f\xE9")}) {
        // "%41" must not become "A", "+" must not become a space, and "#" and "?" must not begin a
        // fragment or a query.
        const FolderItem item = root().child(FolderItem::decodeName(odd));
        EXPECT_EQ(FolderItem::fromUrl(item.url()), item) << odd.constData();
        EXPECT_EQ(FolderItem::fromUrl(QUrl(item.url().toString(QUrl::FullyEncoded))), item) << odd.constData();
    }
    // A name without stray bytes gives the very URL that Qt builds, so other programs' file URLs
    // and these compare equal.
    EXPECT_EQ(root().child("a+b c%41d").url(), QUrl::fromLocalFile(m_dir.path() + "/a+b c%41d"));

    first.remove();
    EXPECT_EQ(qbtest::readBytesFile(e8), "e8 longer");
    EXPECT_TRUE(qbtest::readBytesFile(e9).isEmpty());
    sub.removeRecursively();
    // The link outlives its target: "link\xFE" now dangles, since the file it names was removed
    // above.
    EXPECT_EQ(qbtest::bytesNames(base),
              (QList<QByteArray>{"caf\xE8.xmss", "caf\xEF\xBF\xBD.xmss", "link\xFE"}));
    // The item is only a path, so it can still be asked after its folder is gone; the message
    // shows the name in its escaped form.
    EXPECT_EQ(ioFailure([&] { (void)sub.children(); }),
              QStringLiteral("Could not list \u201c%1/Dossier\\xFF\u201d: it does not exist").arg(root().displayPath()));
}
