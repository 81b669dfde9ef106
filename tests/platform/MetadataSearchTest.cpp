// The metadata search that stands in for Spotlight: the query language as the clip file list
// writes it, the text a clip file offers, and the live search over real folders.
#include "WaitUntil.h"
#include "TestFiles.h"
#include "common/TestSupport.h"
#include "platform/MetadataPredicate.h"
#include "platform/MetadataQuery.h"
#include "toolkit/FolderItem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <sys/stat.h>

using platform::FileMetadata;
using platform::MetadataPredicate;
using platform::MetadataQuery;

namespace {

// The query the clip file list builds for "All" kinds and a search text.
QString allKindsQuery(const QString &text)
{
    // A file must carry one of the seven suffixes and also match the text, by its display name or
    // by its content. Both places marked %1 get the same text, so acc gives 'acc*' twice, and an
    // empty text gives '*', which matches any value. After the closing quote, c ignores case, d
    // ignores accents and w lets the match begin at any word.
    return QStringLiteral("(kMDItemFSName == '*.xmfn'c||kMDItemFSName == '*.xmcf'c||kMDItemFSName == '*.xmlo'c||"
                          "kMDItemFSName == '*.xmss'c||kMDItemFSName == '*.xmsc'c||kMDItemFSName == '*.xmfd'c||"
                          "kMDItemFSName == '*.xmtb'c)&&(kMDItemDisplayName=='%1*'cwd || kMDItemTextContent=='%1*'cwd)")
        .arg(text);
}

// A clip file as Quillbox writes it, with the FileMaker XML inside and a picture beside it.
QByteArray clipFile(const QString &fieldName, const QString &comment = QString())
{
    // The field name goes to %1 and the comment to %2, though %2 comes first in the text. Passing
    // both to one arg call fills them in a single pass, so a percent sign inside the field name is
    // not taken for a marker. The picture data contains Invoice in plain letters, so a search that
    // read pictures would be caught.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FMClipboard><Version><![CDATA[60010000]]></Version>"
                          "<Comment><![CDATA[%2]]></Comment><Class>XMFD</Class><Clipboard><fmxmlsnippet type=\"FMObjectList\">"
                          "<Field id=\"1\" dataType=\"Text\" name=\"%1\"><Calculation><![CDATA[Get ( AccountName )]]>"
                          "</Calculation></Field></fmxmlsnippet></Clipboard><Picture>iVBORw0KGgoAAAANSUhEUgInvoiceZZ</Picture>"
                          "</FMClipboard>\n")
        .arg(fieldName, comment)
        .toUtf8();
}

// A query that records its events and stops the event loop's wait when asked.
class RecordingQuery : public MetadataQuery {
public:
    using MetadataQuery::MetadataQuery;
    int progresses = 0;
    int finishes = 0;
    QList<Items> updates; // added, changed, removed, per update
    // Collects the added items over all progress events, so a test need not know in how many
    // batches they arrive.
    Items progressed;

protected:
    void Event_Progress(const Items &added, const Items &, const Items &) override
    {
        // Progress keeps only the added items, while an update keeps its three lists apart.
        ++progresses;
        progressed += added;
    }
    void Event_Update(const Items &added, const Items &changed, const Items &removed) override
    {
        updates.append(added);
        updates.append(changed);
        updates.append(removed);
    }
    void Event_Finish() override { ++finishes; }
};

// Gives bare file names in the order of the items, so the expected lists need not spell out the
// temporary folder.
QStringList paths(const MetadataQuery::Items &items)
{
    QStringList out;
    for (const MetadataQuery::Item &item : items)
        out.append(QFileInfo(item.path).fileName());
    return out;
}

} // namespace

TEST(MetadataPredicate, TheClipFileListsQueriesMatchByNameAndWordsOfTheText)
{
    struct Case {
        const char *name;
        QString query;
        FileMetadata file;
        bool matches;
    };
    // The last member can supply the text on demand; it stays empty here because the text is given
    // directly.
    const FileMetadata invoice{QStringLiteral("Invoices.xmfd"), QStringLiteral("/c/Invoices.xmfd"),
                               QStringLiteral("Field\nClientName\nGet ( AccountName )\nCafé Müller"), {}};
    // The suffix is in capitals, so this file passes a kind clause only if c is honoured.
    const FileMetadata script{QStringLiteral("Print report.XMSC"), QStringLiteral("/c/Print report.XMSC"),
                              QStringLiteral("Go to Layout\nreport"), {}};
    // Its text would match a search for Invoices, so only the kind clause can turn it away.
    const FileMetadata text{QStringLiteral("notes.txt"), QStringLiteral("/c/notes.txt"), QStringLiteral("Invoices"), {}};
    // The pairs show where a match may begin and end. Acc finds AccountName but countName does
    // not, as no word starts there; repor without a star misses report, since the word goes on. In
    // the escaped case C++ reduces the two backslashes to one, so the query asks for a literal
    // star, which the name lacks. An attribute without a value fails even against '*'.
    const Case cases[] = {
        {"a word of the text, any case", allKindsQuery(QStringLiteral("accountname")), invoice, true},
        {"a word's beginning", allKindsQuery(QStringLiteral("Acc")), invoice, true},
        {"not the middle of a word", allKindsQuery(QStringLiteral("countName")), invoice, false},
        {"the file name", allKindsQuery(QStringLiteral("invoi")), invoice, true},
        {"a later word of the name", allKindsQuery(QStringLiteral("rep")), script, true},
        {"accents ignored (d)", allKindsQuery(QStringLiteral("cafe")), invoice, true},
        {"accents ignored the other way", allKindsQuery(QString::fromUtf8("MÜLL")), invoice, true},
        {"the kind clause refuses other files", allKindsQuery(QStringLiteral("Invoices")), text, false},
        {"one class, any case of its extension",
         QStringLiteral("kMDItemFSName == '*.xmsc'c&&(kMDItemDisplayName=='report*'cwd || kMDItemTextContent=='report*'cwd)"),
         script, true},
        {"one class refuses the others",
         QStringLiteral("kMDItemFSName == '*.xmsc'c&&(kMDItemDisplayName=='inv*'cwd || kMDItemTextContent=='inv*'cwd)"),
         invoice, false},
        {"an empty search text matches every clip file", allKindsQuery(QString()), invoice, true},
        {"without c the case counts", QStringLiteral("kMDItemFSName == 'invoices.xmfd'"), invoice, false},
        {"a whole-value match", QStringLiteral("kMDItemFSName == 'Invoices.xmfd'"), invoice, true},
        {"? is one character", QStringLiteral("kMDItemFSName == 'Invoice?.xmfd'"), invoice, true},
        {"!= and !", QStringLiteral("kMDItemFSName != '*.txt' && !(kMDItemTextContent == 'zz*'cw)"), invoice, true},
        {"a phrase from a word start", QStringLiteral("kMDItemTextContent == 'go to lay*'cw"), script, true},
        {"without * the word must end", QStringLiteral("kMDItemTextContent == 'repor'cw"), script, false},
        {"an escaped * is a star", QStringLiteral("kMDItemFSName == 'Invoices\\*'"), invoice, false},
        {"an unknown attribute has no value", QStringLiteral("kMDItemAuthors == '*'"), invoice, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MetadataPredicate predicate(c.query);
        // ASSERT, because a predicate that did not parse matches nothing and would let the cases
        // that expect false pass for the wrong reason.
        ASSERT_TRUE(predicate.isValid()) << predicate.error().toStdString();
        EXPECT_EQ(predicate.matches(c.file), c.matches);
    }
}

TEST(MetadataPredicate, TextsThatAreNoQueryAreRefused)
{
    // In order: nothing at all, no operator, an open quote, an unknown operator, an open bracket,
    // nothing after &&, no attribute, and a value without quotes.
    for (const char *query : {"", "kMDItemFSName", "kMDItemFSName == 'x", "kMDItemFSName ~ 'x'", "(kMDItemFSName == 'x'",
                              "kMDItemFSName == 'x' &&", "== 'x'", "kMDItemFSName == x"}) {
        SCOPED_TRACE(query);
        const MetadataPredicate predicate{QString::fromUtf8(query)};
        EXPECT_FALSE(predicate.isValid());
        EXPECT_FALSE(predicate.error().isEmpty());
        // Name and text are both x, so a predicate that kept the valid part of a broken query,
        // such as the half before &&, would match here.
        EXPECT_FALSE(predicate.matches(FileMetadata{QStringLiteral("x"), QStringLiteral("/x"), QStringLiteral("x"), {}}));
    }
}

TEST(MetadataPredicate, TheTextIsReadOnlyWhenTheNameDoesNotDecide)
{
    int reads = 0;
    // The text member is left empty and the function supplies the text instead, counting each time
    // it is asked.
    FileMetadata file{QStringLiteral("a.txt"), QStringLiteral("/a.txt"), QString(), [&reads] {
                          ++reads;
                          return QStringLiteral("Invoice");
                      }};
    // The name a.txt fails the left side of &&, so the right side, which needs the text, is not
    // evaluated.
    EXPECT_FALSE(MetadataPredicate(allKindsQuery(QStringLiteral("inv"))).matches(file));
    EXPECT_EQ(reads, 0) << "the kind clause decided";
    file.name = QStringLiteral("a.xmfd");
    // Now the kind clause holds, and the display name does not begin with inv, so the decision
    // falls to the text, which is read once.
    EXPECT_TRUE(MetadataPredicate(allKindsQuery(QStringLiteral("inv"))).matches(file));
    EXPECT_EQ(reads, 1);
}

TEST(MetadataQuery, TheTextOfAClipFileIsItsTextAndAttributesWithoutThePicture)
{
    QTemporaryDir dir;
    struct Case {
        const char *name;
        QByteArray bytes;
        QStringList present;
        QStringList absent;
    };
    // Text and attribute values are kept, while element and attribute names are dropped: Text is
    // found as the value of dataType, but dataType itself is not. References are resolved, so
    // &#233; becomes é and &#x41; becomes A. In the earlier clip file the unescaped content is XML
    // again and is read as such, which leaves Escaped without its tag. Input that is not XML keeps
    // its line break.
    const Case cases[] = {
        {"a current clip file", clipFile(QStringLiteral("ClientName"), QStringLiteral("Billing & more")),
         {"ClientName", "Get ( AccountName )", "Billing & more", "Text", "60010000"},
         {"iVBORw0KGgo", "InvoiceZZ", "fmxmlsnippet", "dataType"}},
        {"entities and character references", "<a title=\"Tom &amp; Jerry\">caf&#233; &lt;b&gt; &#x41;</a>",
         {"Tom & Jerry", QString::fromUtf8("café <b> A")}, {"&amp;"}},
        {"XML kept as text in an earlier clip file",
         "<FMClipboard><Clipboard>&lt;Field name=\"Escaped\"/&gt;</Clipboard></FMClipboard>", {"Escaped"}, {"<Field"}},
        {"comments and declarations are no text", "<?xml version=\"1.0\"?><!DOCTYPE x><!-- Hidden --><x>Shown</x>",
         {"Shown"}, {"Hidden", "DOCTYPE"}},
        {"not XML: the file's text", "Plain notes\nsecond line", {"Plain notes\nsecond line"}, {}},
        {"broken XML still gives its text", "<a name=\"Open", {"Open"}, {}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new name for each case, so no case can see the content of the one before.
        const QString path = dir.filePath(QStringLiteral("f%1").arg(n++));
        qbtest::writeFile(path, c.bytes);
        const QString text = MetadataQuery::textContent(path);
        for (const QString &part : c.present)
            EXPECT_TRUE(text.contains(part)) << text.toStdString();
        for (const QString &part : c.absent)
            EXPECT_FALSE(text.contains(part)) << text.toStdString();
    }
    // A file that cannot be found gives an empty text and no error.
    EXPECT_EQ(MetadataQuery::textContent(dir.filePath(QStringLiteral("missing"))), QString());
}

TEST(MetadataQuery, FindsClipFilesInTheScopeAndFollowsTheirChanges)
{
    QTemporaryDir dir;
    const QString clips = dir.filePath(QStringLiteral("Quillbox Clips"));
    // Of the six files only Customers and Orders should be found. Other has no word starting with
    // client, notes.txt is of the wrong kind, Secret lies in a hidden folder, and Outside is
    // beyond the scope.
    qbtest::writeFile(clips + QStringLiteral("/Customers.xmfd"), clipFile(QStringLiteral("ClientName")));
    qbtest::writeFile(clips + QStringLiteral("/Sub/Deeper/Orders.xmfd"), clipFile(QStringLiteral("ClientNumber")));
    qbtest::writeFile(clips + QStringLiteral("/Sub/Other.xmfd"), clipFile(QStringLiteral("Amount")));
    qbtest::writeFile(clips + QStringLiteral("/notes.txt"), "ClientName");
    qbtest::writeFile(clips + QStringLiteral("/.hidden/Secret.xmfd"), clipFile(QStringLiteral("ClientName")));
    qbtest::writeFile(dir.filePath(QStringLiteral("Outside.xmfd")), clipFile(QStringLiteral("ClientName")));

    RecordingQuery query(allKindsQuery(QStringLiteral("client")));
    // A handle other than 0 shows that the query text was parsed.
    ASSERT_NE(query.Handle(), 0);
    query.SetSearchScope({clips});
    // The flag keeps the query listening after its first search; the changes made further down
    // depend on it.
    ASSERT_TRUE(query.Execute(MetadataQuery::kWantsUpdates));
    EXPECT_FALSE(query.Execute(MetadataQuery::kWantsUpdates)) << "a query runs once";
    EXPECT_EQ(query.finishes, 0) << "nothing happens inside Execute";
    ASSERT_TRUE(qbtest::waitUntil([&] { return query.finishes == 1; }, 5000));
    EXPECT_EQ(paths(query.Results()), (QStringList{"Customers.xmfd", "Orders.xmfd"}));
    EXPECT_EQ(paths(query.progressed), (QStringList{"Customers.xmfd", "Orders.xmfd"}));
    EXPECT_GE(query.progresses, 1);
    // The argument limits how many results are returned: one of the two.
    EXPECT_EQ(query.Results(1).size(), 1);
    const qint64 customers = query.Results().first().handle;

    // A new match, a changed file that stops matching, a removed one: one update, after the
    // watcher's quiet time.
    qbtest::writeFile(clips + QStringLiteral("/Sub/New client.xmfd"), clipFile(QStringLiteral("Other")));
    // Neither the name nor the new text has a word starting with client any more, so Orders must
    // leave the results.
    qbtest::writeFile(clips + QStringLiteral("/Sub/Deeper/Orders.xmfd"), clipFile(QStringLiteral("Total")));
    // Other.xmfd was not among the results, so its removal must not disturb them.
    QFile::remove(clips + QStringLiteral("/Sub/Other.xmfd"));
    // Waits for the resulting list and not for a number of updates, so the test does not depend on
    // how the three changes are grouped.
    ASSERT_TRUE(qbtest::waitUntil([&] {
        return paths(query.Results()) == QStringList{"Customers.xmfd", "New client.xmfd"};
    }, 5000));
    EXPECT_EQ(query.Results().first().handle, customers) << "a file keeps its handle";
    EXPECT_FALSE(query.updates.isEmpty());

    query.Stop();
    // This file would match by name, so its absence afterwards shows that Stop freezes the results
    // while keeping them readable.
    qbtest::writeFile(clips + QStringLiteral("/Late client.xmfd"), clipFile(QStringLiteral("Other")));
    qbtest::runEventLoop(800); // longer than the watcher's quiet time: a stopped query hears nothing
    EXPECT_EQ(paths(query.Results()), (QStringList{"Customers.xmfd", "New client.xmfd"}));
}

// Clip files whose names are not UTF-8 are searched by name and text like the rest, in folders
// of such names too, and each result names its own file's bytes.
TEST(MetadataQuery, FindsClipFilesWhoseNamesAreNotUtf8ByTheirBytes)
{
    QTemporaryDir dir;
    const QByteArray clips = QFile::encodeName(dir.path()) + "/Clips";
    // The folders are made through the system call, which takes the name as raw bytes without
    // passing through a string.
    ASSERT_EQ(::mkdir(clips.constData(), 0755), 0);
    ASSERT_EQ(::mkdir((clips + "/Sub\xFF").constData(), 0755), 0);
    ASSERT_TRUE(qbtest::writeBytesFile(clips + "/caf\xE9.xmfd", clipFile(QStringLiteral("ClientName"))));
    // Differs from the file above in one byte that is not valid UTF-8. A lossy decoding would give
    // both the same name, yet only the E9 file holds ClientName.
    ASSERT_TRUE(qbtest::writeBytesFile(clips + "/caf\xE8.xmfd", clipFile(QStringLiteral("Amount"))));
    // Found by its name, since its text is only Other; the folder above it has a name that is not
    // UTF-8 either.
    ASSERT_TRUE(qbtest::writeBytesFile(clips + "/Sub\xFF/client\xA0.xmfd", clipFile(QStringLiteral("Other"))));

    RecordingQuery query(allKindsQuery(QStringLiteral("client")));
    // The scope takes strings, so the folder goes in through the decoding that FolderItem can
    // reverse.
    query.SetSearchScope({toolkit::FolderItem::decodeName(clips)});
    ASSERT_TRUE(query.Execute(MetadataQuery::kWantsUpdates));
    ASSERT_TRUE(qbtest::waitUntil([&] { return query.finishes == 1; }, 5000));
    QList<QByteArray> found;
    for (const MetadataQuery::Item &item : query.Results())
        found.append(toolkit::FolderItem(item.path).encodedPath());
    // Sorting makes the comparison independent of the search order. By bytes the capital S comes
    // before the small c, so the file in the subfolder is expected first.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (QList<QByteArray>{clips + "/Sub\xFF/client\xA0.xmfd", clips + "/caf\xE9.xmfd"}));
    toolkit::FolderItem::fromEncodedPath(clips).removeRecursively(); // QTemporaryDir reaches UTF-8 names only
}

TEST(MetadataQuery, AQueryThatDoesNotParseHasNoHandleAndDoesNotStart)
{
    // The value after == is missing, so parsing fails in the constructor, and handle, error text
    // and Execute all have to reflect it.
    MetadataQuery query(QStringLiteral("kMDItemFSName == "));
    EXPECT_EQ(query.Handle(), 0);
    EXPECT_FALSE(query.errorString().isEmpty());
    EXPECT_FALSE(query.Execute(0));
    EXPECT_TRUE(query.Results().isEmpty());
}
