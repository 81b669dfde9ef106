// Table definition objects: the name, the field objects over the live children and the
// summary with FileMaker's word for "fields".
#include "ClipObjectTestSupport.h"

#include "clips/QBFieldDefinitionObject.h"
#include "clips/QBTableDefinitionObject.h"
#include "strings/FMStringsDictionary.h"
#include "strings/QBXLAT.h"

using namespace clipobjtest;
using toolkit::XmlDocument;
using toolkit::XmlNode;

namespace {

// Checks that a table object reads its name, its field objects and its summary from a BaseTable
// element, and that renames go back into that element. The summary contains a translated word, so
// the fixture makes itself the language source and clears the shared string state before and after
// each test. A test picks another language by assigning the fixture's member before it builds the
// table. Some tests use a bare document; those that watch the dirty flag need a clip linked to the
// table.
const char *const kTables =
    "<fmxmlsnippet type=\"FMObjectList\">"
    "<BaseTable id=\"130\" name=\"Customers\">"
    "<Field id=\"1\" dataType=\"Number\" fieldType=\"Normal\" name=\"id\"><Comment></Comment></Field>"
    "<Field id=\"2\" dataType=\"Text\" fieldType=\"Normal\" name=\"Name\"><Comment></Comment></Field>"
    "<Field id=\"3\" dataType=\"Date\" fieldType=\"Normal\" name=\"Since\"><Comment></Comment></Field>"
    "</BaseTable>"
    "</fmxmlsnippet>";

// A home of its own with the strings database of the language that the preference names.
class TableDefinitionObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        // The lambda reads the member at the time of the call, so a test can still change the
        // language after SetUp. The source it replaces is kept for TearDown.
        previousLanguage = QBXLAT::setLanguageSource([this] { return language; });
    }
    void TearDown() override
    {
        reset();
        // The installed lambda captures this fixture, so it must be replaced before the fixture is
        // destroyed.
        QBXLAT::setLanguageSource(previousLanguage);
    }
    // The string state is reached through static calls and outlives a single test; clearing it
    // keeps words loaded for one language out of the next test.
    static void reset()
    {
        QBXLAT::shutdown();
        FMStringsDictionary::Reset();
    }

    // As a member it exists before SetUp runs and is destroyed only after TearDown.
    qbtest::TempHome home;
    QString language = QStringLiteral("en");
    QBXLAT::LanguageSource previousLanguage;
};

} // namespace

TEST_F(TableDefinitionObjectTest, ReadsNameFieldsAndSummary)
{
    const auto clip = clipOf(QString::fromUtf8(kTables));
    QBTableDefinitionObject table(select(clip->clipBoard(), QStringLiteral("//BaseTable")));
    EXPECT_EQ(table.name(), QStringLiteral("Customers"));
    ASSERT_EQ(table.fields.size(), 3);
    QStringList names;
    for (const QBClipObjectPtr &object : table.fields) {
        auto field = std::dynamic_pointer_cast<QBFieldDefinitionObject>(object);
        ASSERT_NE(field, nullptr);
        names << field->name();
        EXPECT_TRUE(field->clip.expired()); // child objects are never linked
    }
    EXPECT_EQ(names, (QStringList{"id", "Name", "Since"}));
    // The summary is built from the name, the number of field objects and the translated word.
    EXPECT_EQ(table.clipInfo, QStringLiteral("Customers ( 3 fields )"));
}

TEST_F(TableDefinitionObjectTest, AMissingWordShowsItsNumber)
{
    language = QStringLiteral("xx"); // a language without rows
    XmlDocument document(kTables);
    QBTableDefinitionObject table(select(document, QStringLiteral("//BaseTable")));
    // Only the word falls back to its number, 1132; the count 3 in front of it stays.
    EXPECT_EQ(table.clipInfo, QStringLiteral("Customers ( 3 1132 )"));
}

// A table without fields keeps its name, in the list and through a rename.
TEST_F(TableDefinitionObjectTest, ATableWithoutFieldsIsReadAndWritten)
{
    // The same empty element in both spellings, with an end tag and self-closed.
    for (const char *xml : {"<BaseTable id=\"132\" name=\"Settings\"></BaseTable>", "<BaseTable id=\"132\" name=\"Settings\"/>"}) {
        SCOPED_TRACE(xml);
        XmlDocument document(xml);
        QBTableDefinitionObject table(document.documentElement());
        EXPECT_EQ(table.name(), QStringLiteral("Settings"));
        EXPECT_TRUE(table.fields.isEmpty());
        EXPECT_EQ(table.clipInfo, QStringLiteral("Settings ( 0 fields )"));
        table.setName(QStringLiteral("Options"));
        EXPECT_EQ(document.documentElement().attribute(QStringLiteral("name")), QStringLiteral("Options"));
    }
}

TEST_F(TableDefinitionObjectTest, ANamelessTableReadsAgainWithNewFieldObjects)
{
    XmlDocument document("<BaseTable><Field name=\"a\"><Comment/></Field></BaseTable>");
    QBTableDefinitionObject table(document.documentElement());
    // Holding the first field object keeps it alive, so a new object cannot get the same address
    // and the comparison below means something.
    const QBClipObjectPtr before = table.fields.first();
    // Asking for a name that is empty makes the table read its element again, which replaces the
    // field objects. The count stays 1, so the second reading does not append to the first.
    EXPECT_EQ(table.name(), QString());
    ASSERT_EQ(table.fields.size(), 1);
    EXPECT_NE(table.fields.first(), before);
}

TEST_F(TableDefinitionObjectTest, RenamesWriteIntoTheClipsDocument)
{
    const auto clip = clipOf(QString::fromUtf8(kTables));
    auto table = std::make_shared<QBTableDefinitionObject>(select(clip->clipBoard(), QStringLiteral("//BaseTable")));
    table->clip = clip;

    // A name that differs only in letter case counts as unchanged and is not written.
    table->setName(QStringLiteral("CUSTOMERS"));
    EXPECT_FALSE(clip->isDirty());
    table->setName(QStringLiteral("Clients"));
    EXPECT_TRUE(clip->isDirty());

    // A field of the table stands on the clip's own node.
    std::dynamic_pointer_cast<QBFieldDefinitionObject>(table->fields.at(1))->setName(QStringLiteral("FullName"));

    // Comparing the whole text also shows that the two renames changed nothing else.
    QString expected = QString::fromUtf8(kTables);
    expected.replace(QStringLiteral("name=\"Customers\""), QStringLiteral("name=\"Clients\""));
    expected.replace(QStringLiteral("name=\"Name\""), QStringLiteral("name=\"FullName\""));
    EXPECT_EQ(clip->clipBoardAsClipBoardString(), fmText(expected));
}

TEST_F(TableDefinitionObjectTest, SnippetCopiesWholeTables)
{
    XmlDocument document(kTables);
    auto table = std::make_shared<QBTableDefinitionObject>(select(document, QStringLiteral("//BaseTable")));
    const std::optional<XmlDocument> snippet = QBClipObject::getAsClipBoard({table});
    ASSERT_TRUE(snippet.has_value());
    // The document holds a single table, so the snippet of that table must equal the document
    // itself.
    EXPECT_EQ(text(*snippet), text(document));
}
