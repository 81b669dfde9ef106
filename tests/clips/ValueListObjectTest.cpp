// Value-list objects: the analysis of a value-list clip, what each object reads of its
// `ValueList` element, and every setter's write-back into the clip's document, returns
// ("&#13;") included.
#include "ClipObjectTestSupport.h"

#include "clips/QBValueListObject.h"
#include "clips/XMVLAnalyzer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

using namespace clipobjtest;
using toolkit::XmlDocument;
using toolkit::XmlNode;
using VL = QBValueListObject;

namespace {

// Checks value-list objects from the analysis of a clip to the text written back. The three
// constants hold one list of each source kind, and onlyList() and listOf() build an object over
// the live element of a clip, so a setter changes the clip's document and marks it dirty. Returns
// change form on the way: "&#13;" in the clip's text, a marker in the parsed document and "\n" in
// the values the object hands out. Expected texts mostly pass through a clip of their own, so both
// sides are parsed and written alike.
const QString kCustom = QStringLiteral(
    "<ValueList id=\"1\" name=\"Status\"><Source value=\"Custom\"></Source>"
    "<CustomValues><Text>Open&#13;Closed&#13;On hold</Text></CustomValues></ValueList>");
// The two fields differ in sort flag and language, so a test can tell whose setting was used: the
// second field sorts, in German, while the first one names English.
const QString kField = QStringLiteral(
    "<ValueList id=\"2\" name=\"Contacts\"><Source value=\"Field\"></Source>"
    "<PrimaryField show=\"True\" sort=\"False\" resortLanguage=\"English\"><Field table=\"Contacts\" id=\"1\" name=\"id\"></Field></PrimaryField>"
    "<SecondaryField show=\"True\" sort=\"True\" resortLanguage=\"German\"><Field table=\"Contacts\" id=\"2\" name=\"Name\"></Field></SecondaryField>"
    "<ShowRelated value=\"True\"><Table id=\"3\" name=\"Companies\"></Table></ShowRelated></ValueList>");
// The element inside External is also called ValueList. It names the list in the other file and
// must not be taken for a list of this clip.
const QString kExternal = QStringLiteral(
    "<ValueList id=\"3\" name=\"Remote\"><Source value=\"External\"></Source>"
    "<External><ValueList id=\"7\" name=\"Countries\"></ValueList>"
    "<FileReference id=\"1\" name=\"Shared\"><UniversalPathList>file:Shared&#13;fmnet:/host/Shared</UniversalPathList></FileReference>"
    "</External></ValueList>");

QString snippet(const QString &lists)
{
    return QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">") + lists + QStringLiteral("</fmxmlsnippet>");
}

// The value list of a clip made from the snippet, linked to the clip as after an analysis.
std::shared_ptr<VL> listOf(const std::shared_ptr<QBClip> &clip, const QString &name)
{
    // The path matches at any depth, so the name must also differ from the names of lists inside
    // External elements.
    auto list = std::make_shared<VL>(select(clip->clipBoard(), QStringLiteral("//ValueList[@name='%1']").arg(name)));
    list->clip = clip;
    return list;
}

// The one value list of a clip made from the list's text, parsed as the clip parses value
// lists ("&#13;" as the marker), linked to that clip.
std::shared_ptr<VL> onlyList(const QString &list, std::shared_ptr<QBClip> *clipOut = nullptr)
{
    const auto clip = clipOf(snippet(list));
    // The absolute path reaches only lists directly under the root; "//ValueList" would also find
    // the one inside External.
    auto object = std::make_shared<VL>(select(clip->clipBoard(), QStringLiteral("/fmxmlsnippet/ValueList")));
    // The object refers to its clip weakly. A test that looks at the dirty flag or the clip's text
    // has to take the clip through clipOut, which also keeps it alive after this function returns.
    object->clip = clip;
    if (clipOut)
        *clipOut = clip;
    return object;
}

void waitForAnalysis(const std::shared_ptr<QBClip> &clip)
{
    // The limit of ten seconds turns an analysis that never finishes into a failed test instead of
    // a hang.
    const QDeadlineTimer deadline(10000);
    // Events are processed while waiting, so work queued for this thread can run; a plain sleep
    // would hold it up.
    while (!clip->isFinished && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(clip->isFinished);
}

} // namespace

TEST(ValueListAnalysis, OneObjectPerListAndTheirNamesAsSummary)
{
    const auto clip = clipOf(snippet(kCustom + kField + kExternal));
    ASSERT_EQ(clip->clipType(), QBClip::clipTypes::XMVL);
    clip->updateClipObjects();
    waitForAnalysis(clip);
    ASSERT_EQ(clip->clipObjects.size(), 3); // the list named inside External is no object
    QStringList names;
    for (const QBClipObjectPtr &object : clip->clipObjects) {
        auto list = std::dynamic_pointer_cast<VL>(object);
        ASSERT_NE(list, nullptr);
        names << list->name();
        EXPECT_EQ(list->clip.lock(), clip);
    }
    EXPECT_EQ(names, (QStringList{"Status", "Contacts", "Remote"}));
    // The names are joined by line breaks in document order, without one at the end.
    EXPECT_EQ(clip->clipInfo, QStringLiteral("Status\nContacts\nRemote"));
}

TEST(ValueListAnalysis, NoValueListsGiveNoObjectsAndAnEmptySummary)
{
    const auto clip = clipOf(snippet(kCustom));
    // A marker that the analysis has to replace, so an untouched summary cannot pass for an empty
    // one.
    clip->clipInfo = QStringLiteral("old");
    // The same clip with its lists taken out.
    XmlNode root = clip->clipBoard().documentElement();
    // The snippet was made from one list, so removing the first child leaves the root empty.
    root.removeChild(root.firstChild());
    clip->updateClipObjects();
    waitForAnalysis(clip);
    EXPECT_TRUE(clip->clipObjects.isEmpty());
    EXPECT_EQ(clip->clipInfo, QString());
}

TEST(ValueListObject, ReadsEachKindOfList)
{
    auto custom = onlyList(kCustom);
    EXPECT_EQ(custom->name(), QStringLiteral("Status"));
    EXPECT_EQ(custom->clipInfo, QStringLiteral("Status"));
    EXPECT_EQ(custom->source(), VL::SourceTypes::Custom);
    // The character references of the clip text arrive here as plain line feeds.
    EXPECT_EQ(custom->customValues(), QStringLiteral("Open\nClosed\nOn hold"));

    auto field = onlyList(kField);
    EXPECT_EQ(field->source(), VL::SourceTypes::Field);
    EXPECT_EQ(field->table1(), QStringLiteral("Contacts"));
    EXPECT_EQ(field->field1(), QStringLiteral("id"));
    EXPECT_EQ(field->table2(), QStringLiteral("Contacts"));
    EXPECT_EQ(field->field2(), QStringLiteral("Name"));
    EXPECT_TRUE(field->showFirstField());
    EXPECT_TRUE(field->showSecondField());
    // The number says which field sorts. Here the first has sort="False" and the second
    // sort="True", which gives 2.
    EXPECT_EQ(field->sortfield(), 2);
    EXPECT_TRUE(field->showRelatedValue());
    EXPECT_EQ(field->table3(), QStringLiteral("Companies"));

    auto external = onlyList(kExternal);
    EXPECT_EQ(external->source(), VL::SourceTypes::External);
    // This is the name of the list inside External, not the object's own name, which is Remote.
    EXPECT_EQ(external->externalvaluelist(), QStringLiteral("Countries"));
    EXPECT_EQ(external->filereference(), QStringLiteral("Shared"));
    EXPECT_EQ(external->paths(), QStringLiteral("file:Shared\nfmnet:/host/Shared"));
}

TEST(ValueListObject, ReaderEdgeCases)
{
    // The check is a function because the cases look at different properties; the name only serves
    // the failure message.
    struct Case {
        const char *name;
        QString list;
        std::function<void(VL &)> check;
    };
    // An unknown source word falls back to Custom. When both fields sort, the second wins and
    // gives 2; when neither does, the result is 0. With no second field the result is 1, even
    // though the first says sort="False". In the case with two child nodes, the blank after the
    // Field element is the second node: table and field then stay empty, while show and sort are
    // still read from the attributes. An element without children yields not even its name.
    const Case cases[] = {
        {"source word in any case", QStringLiteral("<ValueList name=\"L\"><Source value=\"field\"/></ValueList>"),
         [](VL &l) { EXPECT_EQ(l.source(), VL::SourceTypes::Field); }},
        {"unknown source word", QStringLiteral("<ValueList name=\"L\"><Source value=\"Magic\"/></ValueList>"),
         [](VL &l) { EXPECT_EQ(l.source(), VL::SourceTypes::Custom); }},
        {"CustomValues without text", QStringLiteral("<ValueList name=\"L\"><Source value=\"Custom\"/><CustomValues><Text/></CustomValues></ValueList>"),
         [](VL &l) { EXPECT_EQ(l.customValues(), QString()); }},
        {"no second field", QStringLiteral("<ValueList name=\"L\"><Source value=\"Field\"/><PrimaryField show=\"True\" sort=\"False\"><Field table=\"T\" name=\"F\"/></PrimaryField></ValueList>"),
         [](VL &l) { EXPECT_EQ(l.sortfield(), 1); EXPECT_FALSE(l.showSecondField()); EXPECT_FALSE(l.showRelatedValue()); }},
        {"both fields sort", QStringLiteral("<ValueList name=\"L\"><Source value=\"Field\"/><PrimaryField show=\"True\" sort=\"True\"><Field/></PrimaryField><SecondaryField show=\"True\" sort=\"True\"><Field/></SecondaryField></ValueList>"),
         [](VL &l) { EXPECT_EQ(l.sortfield(), 2); }},
        {"neither field sorts", QStringLiteral("<ValueList name=\"L\"><Source value=\"Field\"/><PrimaryField show=\"True\" sort=\"False\"><Field/></PrimaryField><SecondaryField show=\"True\" sort=\"False\"><Field/></SecondaryField></ValueList>"),
         [](VL &l) { EXPECT_EQ(l.sortfield(), 0); }},
        {"first field with two child nodes", QStringLiteral("<ValueList name=\"L\"><Source value=\"Field\"/><PrimaryField show=\"false\" sort=\"True\"><Field table=\"T\" name=\"F\"/> </PrimaryField></ValueList>"),
         [](VL &l) { EXPECT_EQ(l.table1(), QString()); EXPECT_EQ(l.field1(), QString()); EXPECT_FALSE(l.showFirstField()); EXPECT_EQ(l.sortfield(), 1); }},
        {"ShowRelated TRUE", QStringLiteral("<ValueList name=\"L\"><Source value=\"Field\"/><ShowRelated value=\"TRUE\"><Table name=\"R\"/></ShowRelated></ValueList>"),
         [](VL &l) { EXPECT_TRUE(l.showRelatedValue()); EXPECT_EQ(l.table3(), QStringLiteral("R")); }},
        {"element without children", QStringLiteral("<ValueList name=\"L\"/>"),
         [](VL &l) { EXPECT_EQ(l.name(), QString()); EXPECT_EQ(l.source(), VL::SourceTypes::Custom); }},
        {"custom list without CustomValues", QStringLiteral("<ValueList name=\"L\"><Source value=\"Custom\"/></ValueList>"),
         [](VL &l) { EXPECT_EQ(l.customValues(), QString()); EXPECT_EQ(l.name(), QStringLiteral("L")); }},
    };
    for (const Case &c : cases) {
        // Adds the name of the case to a failure, since the checks share this one loop.
        SCOPED_TRACE(c.name);
        auto list = onlyList(c.list);
        c.check(*list);
    }
}

// Saved clips are often indented by other tools: the value lists keep that whitespace, and the
// custom values and the file paths are read from it as from the plain form; an edit writes the
// values where they were and keeps the others.
TEST(ValueListObject, IndentedListsReadAndWriteTheirValues)
{
    // The parameter is a copy, so the shared constants stay as they are. Line breaks go in only
    // between two tags, which leaves the values themselves alone; an element without content, such
    // as Source, gets whitespace as its content.
    const auto indented = [](QString list) {
        return list.replace(QStringLiteral("><"), QStringLiteral(">\n    <"));
    };
    {
        std::shared_ptr<QBClip> clip;
        auto custom = onlyList(indented(kCustom), &clip);
        // Makes sure the clip kept the whitespace when parsing. Otherwise the rest would only
        // repeat the test of the plain form.
        ASSERT_TRUE(clip->clipBoardAsClipBoardString().contains(QStringLiteral("<CustomValues>\n    <Text>")));
        EXPECT_EQ(custom->customValues(), QStringLiteral("Open\nClosed\nOn hold"));
        custom->setCustomValues(QStringLiteral("Open\nClosed\nOn hold\nX"));
        const QString written = clip->clipBoardAsClipBoardString();
        EXPECT_TRUE(written.contains(QStringLiteral("<Text>Open&#13;Closed&#13;On hold&#13;X</Text>"))) << written.toStdString();
        // A single Text element shows that the existing one was rewritten and no second one was
        // added next to the whitespace.
        EXPECT_EQ(written.count(QStringLiteral("<Text>")), 1);
    }
    {
        std::shared_ptr<QBClip> clip;
        auto external = onlyList(indented(kExternal), &clip);
        EXPECT_EQ(external->filereference(), QStringLiteral("Shared"));
        EXPECT_EQ(external->paths(), QStringLiteral("file:Shared\nfmnet:/host/Shared"));
        external->setPaths(QStringLiteral("file:Shared\nfile:Other"));
        // Read straight from the node, the return is still the marker; it becomes "&#13;" when the
        // clip is written as text.
        EXPECT_EQ(select(external->node, QStringLiteral("External/FileReference/UniversalPathList")).textContent(),
                  QStringLiteral("file:Shared%%PERCENTAGE13%%file:Other"));
    }
}

TEST(ValueListObject, SecondFieldLanguageOnlyWhenShown)
{
    // The second field is hidden, so its German does not replace the English of the first. In
    // kField, where the second field is shown, German is the language that is kept.
    auto list = onlyList(QStringLiteral(
        "<ValueList name=\"L\"><Source value=\"Field\"/>"
        "<PrimaryField show=\"True\" sort=\"True\" resortLanguage=\"English\"><Field/></PrimaryField>"
        "<SecondaryField show=\"False\" sort=\"False\" resortLanguage=\"German\"><Field/></SecondaryField></ValueList>"));
    // Rewriting the first field shows the language that was read.
    list->setTable1(QStringLiteral("T"));
    EXPECT_EQ(select(list->node, QStringLiteral("PrimaryField")).attribute(QStringLiteral("resortLanguage")),
              QStringLiteral("English"));
}

TEST(ValueListObject, NameSetter)
{
    std::shared_ptr<QBClip> clip;
    auto list = onlyList(kCustom, &clip);
    // An empty name is ignored, and the next one differs only in letter case, so neither call
    // writes anything.
    list->setName(QString());
    list->setName(QStringLiteral("STATUS"));
    EXPECT_FALSE(clip->isDirty());
    list->setName(QStringLiteral("State"));
    EXPECT_TRUE(clip->isDirty());
    EXPECT_EQ(list->node.attribute(QStringLiteral("name")), QStringLiteral("State"));
    EXPECT_EQ(list->clipInfo, QStringLiteral("Status")); // the summary keeps the name it was read with
}

TEST(ValueListObject, CustomValuesRoundTripKeepsFileMakersReturns)
{
    std::shared_ptr<QBClip> clip;
    auto list = onlyList(kCustom, &clip);
    const QString before = clip->clipBoardAsClipBoardString();
    EXPECT_TRUE(before.contains(QStringLiteral("<Text>Open&#13;Closed&#13;On hold</Text>")));

    list->setCustomValues(QStringLiteral("open\nclosed\non HOLD")); // only letter case differs
    EXPECT_FALSE(clip->isDirty());

    // The caller passes a plain ampersand. Escaping happens when the document is written, so the
    // getter returns the value just as it was set.
    list->setCustomValues(QStringLiteral("Open\nClosed\nWaiting & seeing"));
    EXPECT_TRUE(clip->isDirty());
    EXPECT_EQ(list->customValues(), QStringLiteral("Open\nClosed\nWaiting & seeing"));

    QString expected = snippet(kCustom);
    expected.replace(QStringLiteral("On hold"), QStringLiteral("Waiting &amp; seeing"));
    // The expected text goes through a clip as well, so differences in how empty elements are
    // written cannot fail the comparison.
    EXPECT_EQ(clip->clipBoardAsClipBoardString(), clipOf(expected)->clipBoardAsClipBoardString());
    EXPECT_TRUE(clip->clipBoardAsClipBoardString().contains(QStringLiteral("<Text>Open&#13;Closed&#13;Waiting &amp; seeing</Text>")));
    // The bytes meant for the system clipboard are checked separately, since they too must carry
    // character references and not the marker.
    EXPECT_TRUE(QString::fromUtf8(clip->clipBoardForSetClipboard()).contains(QStringLiteral("Open&#13;Closed&#13;Waiting")));

    // The clip's text, read again, gives the same values.
    const auto again = clipOf(clip->clipBoardAsClipBoardString());
    VL reread(select(again->clipBoard(), QStringLiteral("//ValueList")));
    EXPECT_EQ(reread.customValues(), QStringLiteral("Open\nClosed\nWaiting & seeing"));
}

TEST(ValueListObject, ReturnsTypedAsCrOrCrLfBecomeFileMakersReturn)
{
    std::shared_ptr<QBClip> clip;
    auto list = onlyList(kCustom, &clip);
    // The pair "\r\n" counts as one return and so does the single "\r", which makes three values
    // with no empty one between them.
    list->setCustomValues(QStringLiteral("a\r\nb\rc"));
    EXPECT_EQ(list->customValues(), QStringLiteral("a\nb\nc"));
    EXPECT_TRUE(clip->clipBoardAsClipBoardString().contains(QStringLiteral("<Text>a&#13;b&#13;c</Text>")));
}

TEST(ValueListObject, CarriageReturnsInTheDocumentSerialiseAsCharacterReferences)
{
    // Whatever reaches the document as a real CR (text or attribute) is written back the way
    // FileMaker writes it.
    XmlDocument document("<ValueList name=\"L\"><CustomValues><Text/></CustomValues></ValueList>");
    // Writing to the node directly bypasses the value-list setters, so a real carriage return ends
    // up in the document.
    select(document, QStringLiteral("//Text")).setTextContent(QStringLiteral("a\rb"));
    document.documentElement().setAttribute(QStringLiteral("name"), QStringLiteral("x\ry"));
    const QString serialised = text(document);
    // XML parsers turn a literal carriage return into a line feed, so only the character reference
    // survives being read again.
    EXPECT_TRUE(serialised.contains(QStringLiteral("<Text>a&#13;b</Text>"))) << serialised.toStdString();
    // In an attribute a literal return would even be read back as a space.
    EXPECT_TRUE(serialised.contains(QStringLiteral("name=\"x&#13;y\""))) << serialised.toStdString();
}

TEST(ValueListObject, CustomValuesFollowTheSourceKind)
{
    std::shared_ptr<QBClip> clip;
    auto list = onlyList(kField, &clip);
    const QString before = clip->clipBoardAsClipBoardString();
    // The list takes its values from a field, so custom values are ignored and the document stays
    // as it was.
    list->setCustomValues(QStringLiteral("x\ny"));
    EXPECT_FALSE(clip->isDirty());

    // Setting the kind changes the object only; a later custom-values set then follows it.
    list->setSource(VL::SourceTypes::Custom);
    EXPECT_FALSE(clip->isDirty());
    // The Source element still says Field at this point; only the object has the new kind.
    EXPECT_EQ(clip->clipBoardAsClipBoardString(), before);
    // The same call as before now writes, because the setter goes by the kind held in the object.
    list->setCustomValues(QStringLiteral("x\ny"));
    EXPECT_TRUE(clip->isDirty());
}

TEST(ValueListObject, CustomValuesOfAListWithoutThemGetTheirElements)
{
    std::shared_ptr<QBClip> clip;
    auto list = onlyList(QStringLiteral("<ValueList id=\"4\" name=\"New\"><Source value=\"Custom\"></Source></ValueList>"), &clip);
    list->setCustomValues(QStringLiteral("One\nTwo"));
    EXPECT_TRUE(clip->isDirty());
    // CustomValues and its Text element are created behind Source, with the return between the two
    // values written as a character reference.
    EXPECT_EQ(clip->clipBoardAsClipBoardString(),
              clipOf(snippet(QStringLiteral("<ValueList id=\"4\" name=\"New\"><Source value=\"Custom\"></Source>"
                                            "<CustomValues><Text>One&#13;Two</Text></CustomValues></ValueList>")))
                  ->clipBoardAsClipBoardString());
}

TEST(ValueListObject, FieldSettersRewriteBothFields)
{
    std::shared_ptr<QBClip> clip;
    auto list = onlyList(kField, &clip);
    // None of the next five calls may write: an empty table name and a sort field of 0 are
    // refused, "ID" differs from "id" only in case, and the other two repeat what the list already
    // holds.
    list->setTable1(QString());
    list->setField1(QStringLiteral("ID"));
    list->setSortfield(0);
    list->setSortfield(2);
    list->setShowFirstField(true);
    EXPECT_FALSE(clip->isDirty());

    // Moving the sort from the second field to the first changes both elements, since the two sort
    // flags are written together.
    list->setSortfield(1);
    EXPECT_TRUE(clip->isDirty());
    // These are handles to the live elements. The setters change the elements in place, so later
    // changes can be read through the same two variables.
    const XmlNode primary = select(list->node, QStringLiteral("PrimaryField"));
    const XmlNode secondary = select(list->node, QStringLiteral("SecondaryField"));
    EXPECT_EQ(primary.attribute(QStringLiteral("sort")), QStringLiteral("True"));
    EXPECT_EQ(secondary.attribute(QStringLiteral("sort")), QStringLiteral("False"));
    // One language serves both fields: the second field's, as read; only the sorting field keeps it.
    EXPECT_EQ(primary.attribute(QStringLiteral("resortLanguage")), QStringLiteral("German"));
    EXPECT_FALSE(secondary.hasAttribute(QStringLiteral("resortLanguage")));

    list->setShowFirstField(false);
    EXPECT_EQ(primary.attribute(QStringLiteral("show")), QStringLiteral("False"));
    // A hidden field loses its language even though it still sorts; its sort flag stays True in
    // the text compared at the end.
    EXPECT_FALSE(primary.hasAttribute(QStringLiteral("resortLanguage")));

    // The second field is hardly affected by the earlier calls, so its new names can be checked on
    // its Field child alone.
    list->setField2(QStringLiteral("FullName"));
    list->setTable2(QStringLiteral("People"));
    EXPECT_EQ(secondary.firstChild().attribute(QStringLiteral("table")), QStringLiteral("People"));
    EXPECT_EQ(secondary.firstChild().attribute(QStringLiteral("name")), QStringLiteral("FullName"));
    EXPECT_EQ(secondary.firstChild().attribute(QStringLiteral("id")), QStringLiteral("2")); // kept

    // The expected text sums up the setters called so far: the first field is hidden, sorts and
    // has no language, and the second has new names, no sort and no language.
    QString expected = snippet(kField);
    expected.replace(QStringLiteral("<PrimaryField show=\"True\" sort=\"False\" resortLanguage=\"English\">"),
                     QStringLiteral("<PrimaryField show=\"False\" sort=\"True\">"));
    expected.replace(QStringLiteral("<SecondaryField show=\"True\" sort=\"True\" resortLanguage=\"German\"><Field table=\"Contacts\" id=\"2\" name=\"Name\">"),
                     QStringLiteral("<SecondaryField show=\"True\" sort=\"False\"><Field table=\"People\" id=\"2\" name=\"FullName\">"));
    EXPECT_EQ(clip->clipBoardAsClipBoardString(), clipOf(expected)->clipBoardAsClipBoardString());
}

TEST(ValueListObject, MissingFieldPartsAreCreated)
{
    std::shared_ptr<QBClip> clip;
    // There is no SecondaryField and no ShowRelated here, and the only field says sort="False".
    auto list = onlyList(QStringLiteral(
        "<ValueList id=\"5\" name=\"One field\"><Source value=\"Field\"></Source>"
        "<PrimaryField show=\"True\" sort=\"False\"><Field table=\"T\" id=\"1\" name=\"F\"></Field></PrimaryField></ValueList>"), &clip);
    EXPECT_FALSE(list->showSecondField());
    // With a single field the result is 1 regardless of its flag, and this is the value the next
    // rewrite puts into the document.
    EXPECT_EQ(list->sortfield(), 1);

    list->setShowFirstField(false);
    list->setShowRelatedValue(true);
    // Hiding the first field also turns its sort flag to True, because the sort field was read as
    // 1. The rewrite adds a hidden SecondaryField with empty names, and the related setter adds
    // ShowRelated after it. The created Field and Table elements have no id.
    EXPECT_EQ(clip->clipBoardAsClipBoardString(),
              clipOf(snippet(QStringLiteral(
                         "<ValueList id=\"5\" name=\"One field\"><Source value=\"Field\"></Source>"
                         "<PrimaryField show=\"False\" sort=\"True\"><Field table=\"T\" id=\"1\" name=\"F\"></Field></PrimaryField>"
                         "<SecondaryField show=\"False\" sort=\"False\"><Field table=\"\" name=\"\"></Field></SecondaryField>"
                         "<ShowRelated value=\"True\"><Table name=\"\"></Table></ShowRelated></ValueList>")))
                  ->clipBoardAsClipBoardString());

    // The Table element created by the previous setter is used again and receives the name.
    list->setTable3(QStringLiteral("Related"));
    EXPECT_EQ(select(list->node, QStringLiteral("ShowRelated/Table")).attribute(QStringLiteral("name")), QStringLiteral("Related"));
}

TEST(ValueListObject, FieldWithTwoChildNodesKeepsItsChild)
{
    std::shared_ptr<QBClip> clip;
    // The blank before the closing tag is a second child node, which is what this test is about.
    auto list = onlyList(QStringLiteral(
        "<ValueList name=\"L\"><Source value=\"Field\"/>"
        "<PrimaryField show=\"True\" sort=\"True\"><Field table=\"T\" name=\"F\"/> </PrimaryField></ValueList>"), &clip);
    // With two child nodes the Field child is left alone and keeps the name F. The attributes of
    // PrimaryField are still rewritten, so the clip becomes dirty.
    list->setField1(QStringLiteral("Other"));
    const XmlNode primary = select(list->node, QStringLiteral("PrimaryField"));
    EXPECT_EQ(primary.firstChild().attribute(QStringLiteral("name")), QStringLiteral("F"));
    EXPECT_EQ(primary.attribute(QStringLiteral("sort")), QStringLiteral("True"));
    EXPECT_TRUE(clip->isDirty());
}

TEST(ValueListObject, ExternalSetters)
{
    std::shared_ptr<QBClip> clip;
    auto list = onlyList(kExternal, &clip);
    // Empty paths are ignored, and the two calls after this one differ from the stored values only
    // in letter case, so the clip stays clean.
    list->setPaths(QString());
    list->setPaths(QStringLiteral("FILE:shared\nfmnet:/HOST/Shared"));
    list->setFilereference(QStringLiteral("SHARED"));
    EXPECT_FALSE(clip->isDirty());

    // The third path must be appended after another return, while the first two stay as they were.
    list->setPaths(QStringLiteral("file:Shared\nfmnet:/host/Shared\nfile:Backup"));
    list->setExternalvaluelist(QStringLiteral("Regions"));
    EXPECT_TRUE(clip->isDirty());
    QString expected = snippet(kExternal);
    // The "<" in the pattern ties it to the end of the path text, so the new path lands just
    // before the closing tag.
    expected.replace(QStringLiteral("fmnet:/host/Shared<"), QStringLiteral("fmnet:/host/Shared&#13;file:Backup<"));
    expected.replace(QStringLiteral("name=\"Countries\""), QStringLiteral("name=\"Regions\""));
    EXPECT_EQ(clip->clipBoardAsClipBoardString(), clipOf(expected)->clipBoardAsClipBoardString());
}

TEST(ValueListObject, ExternalSkeletonIsBuiltInOrder)
{
    std::shared_ptr<QBClip> clip;
    // The External element is there but empty, so the setters have to create what belongs inside
    // it.
    auto list = onlyList(QStringLiteral("<ValueList id=\"6\" name=\"E\"><Source value=\"External\"></Source><External></External></ValueList>"), &clip);
    // Setting the file name also yields a ValueList with an empty name in front of the
    // FileReference, although no list name was given.
    list->setFilereference(QStringLiteral("Other file"));
    // The path list goes inside the FileReference that already carries the name, so no second
    // reference appears.
    list->setPaths(QStringLiteral("file:Other\nfile:Other2"));
    EXPECT_EQ(clip->clipBoardAsClipBoardString(),
              clipOf(snippet(QStringLiteral(
                         "<ValueList id=\"6\" name=\"E\"><Source value=\"External\"></Source><External>"
                         "<ValueList name=\"\"></ValueList><FileReference name=\"Other file\">"
                         "<UniversalPathList>file:Other&#13;file:Other2</UniversalPathList></FileReference>"
                         "</External></ValueList>")))
                  ->clipBoardAsClipBoardString());
}

TEST(ValueListObject, SnippetOfSelectedLists)
{
    // The selection leaves out the middle list, so a copy of the whole document would fail the
    // test.
    const auto clip = clipOf(snippet(kCustom + kField + kExternal));
    auto a = listOf(clip, QStringLiteral("Status"));
    auto b = listOf(clip, QStringLiteral("Remote"));
    // With nothing selected there is no document at all.
    EXPECT_FALSE(VL::getAsClipBoard({}).has_value());
    // The null entry is skipped, so three entries give two lists.
    const std::optional<XmlDocument> document = VL::getAsClipBoard({a, nullptr, b});
    ASSERT_TRUE(document.has_value());
    ASSERT_EQ(document->documentElement().childCount(), 2);
    // As a clip, the markers turn back into FileMaker's returns.
    const std::shared_ptr<QBClip> copy = QBClipObject::getAsClip({a, nullptr, b});
    // The pointer is dereferenced below, so a missing clip has to end the test here.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->clipType(), QBClip::clipTypes::XMVL);
    // The copy must match a clip made from just these two lists, with their ids, the External
    // content and the order of selection.
    EXPECT_EQ(copy->clipBoardAsClipBoardString(), clipOf(snippet(kCustom + kExternal))->clipBoardAsClipBoardString());
}
