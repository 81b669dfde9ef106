// Custom function objects: what they read of a `CustomFunction` element, the summary, and
// every edit written back into the clip's document.
#include "ClipObjectTestSupport.h"

#include "clips/QBCustomFunctionObject.h"

using namespace clipobjtest;
using toolkit::XmlDocument;
using toolkit::XmlNode;
using Function = QBCustomFunctionObject;

namespace {

// Two functions that differ in all that is read: Sum is visible and has two parameters, Pi2 is
// hidden and has none. Neither has an arity attribute, so one that turns up in the output was
// written by an edit.
const char *const kFunctions =
    "<fmxmlsnippet type=\"FMObjectList\">"
    "<CustomFunction id=\"1\" functionArity=\"2\" visible=\"True\" parameters=\"a;b\" name=\"Sum\">"
    "<Calculation><![CDATA[a + b]]></Calculation></CustomFunction>"
    "<CustomFunction id=\"2\" functionArity=\"0\" visible=\"False\" parameters=\"\" name=\"Pi2\">"
    "<Calculation><![CDATA[Pi * 2]]></Calculation></CustomFunction>"
    "</fmxmlsnippet>";

// The name is set between single quotes in the query, so it must not contain one. The object is
// not tied to a clip; a test that looks at the clip's change flag sets the clip member itself.
std::shared_ptr<Function> functionOf(const XmlDocument &document, const QString &name)
{
    return std::make_shared<Function>(select(document, QStringLiteral("//CustomFunction[@name='%1']").arg(name)));
}

} // namespace

// Works out each expected value from the element's own attributes and compares it with what the
// object answers.
TEST(CustomFunctionObject, ReadsEveryFunctionOfTheCorpus)
{
    QB_REQUIRE_CORPUS();
    const QStringList files = corpusFiles(QStringLiteral("XMFN"));
    // Without a lower bound, an empty file list would let the loop pass with nothing checked.
    ASSERT_GT(files.size(), 100);
    int functions = 0;
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const auto clip = clipOf(QString::fromUtf8(qbtest::readFile(file)));
        for (const XmlNode &node : clip->clipBoard().xpath(QStringLiteral("//CustomFunction"))) {
            ++functions;
            Function function(node);
            const QString name = node.attribute(QStringLiteral("name"));
            const QString parameters = node.attribute(QStringLiteral("parameters"));
            EXPECT_EQ(function.name(), name);
            EXPECT_EQ(function.ParameterString(), parameters);
            // One more than the number of semicolons, so "a;b" gives 2. Empty text has to be
            // handled apart, as the same sum would give 1.
            EXPECT_EQ(function.arity(), parameters.isEmpty() ? 0 : int(parameters.count(QLatin1Char(';'))) + 1);
            EXPECT_EQ(function.visible(), node.attribute(QStringLiteral("visible")).compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0);
            // Relies on Calculation being the first child of each function in these files, and on
            // its text being the first child of that.
            EXPECT_EQ(function.Calculation(), node.firstChild().firstChild().value());
            EXPECT_FALSE(function.Calculation().isEmpty());
            EXPECT_EQ(function.clipInfo, parameters.isEmpty() ? name : name + QStringLiteral(" ( ") + parameters + QStringLiteral(" )"));
        }
    }
    // The exact total catches elements the query no longer finds, which the checks inside the loop
    // could not notice.
    EXPECT_EQ(functions, 176); // every CustomFunction element of the custom-function clips
}

TEST(CustomFunctionObject, EditOfACorpusClipChangesOnlyWhatWasEdited)
{
    QB_REQUIRE_CORPUS();
    const QString file = corpusFiles(QStringLiteral("XMFN")).first();
    const auto clip = clipOf(QString::fromUtf8(qbtest::readFile(file)));
    // Has to be taken before the edit, because the reference further down is built from it.
    const QString before = clip->clipBoardAsClipBoardString();
    // A handle on the element inside the clip's document, not a copy, which is why an edit through
    // the object shows up in the clip's text.
    const XmlNode element = select(clip->clipBoard(), QStringLiteral("//CustomFunction"));
    auto function = std::make_shared<Function>(element);
    // Ties the object to its clip, so that the edit can mark the clip as changed.
    function->clip = clip;
    const QString calculation = function->Calculation();

    function->setName(QStringLiteral("Renamed"));
    EXPECT_TRUE(clip->isDirty());

    // The same text with the new name and an "arity" attribute after the others.
    const int arity = function->arity();
    // Makes the same change by hand on a second document and compares the whole texts, so an
    // unwanted change anywhere in the clip would show. The name attribute exists and keeps its
    // place; arity is new and goes to the end.
    XmlDocument reference(before);
    XmlNode referenceElement = select(reference, QStringLiteral("//CustomFunction"));
    referenceElement.setAttribute(QStringLiteral("name"), QStringLiteral("Renamed"));
    referenceElement.setAttribute(QStringLiteral("arity"), QString::number(arity));
    EXPECT_EQ(clip->clipBoardAsClipBoardString(), ClipTools::XmlText(reference));
    // Read through a new object, so the answer comes from the element and not from a value the
    // edited object still holds.
    EXPECT_EQ(Function(element).Calculation(), calculation);
}

TEST(CustomFunctionObject, ParametersAndSummary)
{
    struct Case { const char *name; const char *parameters; int arity; const char *info; };
    // Parameters are split at each semicolon, with blanks and empty pieces kept, so "a;;b" counts
    // as 3. The summary puts a blank inside each bracket, which is why " a ; b" shows two blanks
    // after the opening one. Without parameters it is the name alone.
    const Case cases[] = {
        {"none", "", 0, "F"},
        {"absent", nullptr, 0, "F"},
        {"three", "a;b;c", 3, "F ( a;b;c )"},
        {"untrimmed", " a ; b", 2, "F (  a ; b )"},
        {"empty pieces", "a;;b", 3, "F ( a;;b )"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A null entry leaves the attribute out altogether, which has to read the same as an empty
        // one.
        const QString attribute = c.parameters ? QStringLiteral(" parameters=\"%1\"").arg(QString::fromUtf8(c.parameters)) : QString();
        XmlDocument document(QStringLiteral("<CustomFunction name=\"F\"%1><Calculation>1</Calculation></CustomFunction>").arg(attribute));
        Function function(document.documentElement());
        EXPECT_EQ(function.arity(), c.arity);
        EXPECT_EQ(function.ParameterString(), QString::fromUtf8(c.parameters ? c.parameters : ""));
        EXPECT_EQ(function.clipInfo, QString::fromUtf8(c.info));
    }
}

// Case is ignored, but no other word counts: "yes" and a missing attribute both read as not
// visible.
TEST(CustomFunctionObject, VisibleIsTrueOnlyForTheWordTrue)
{
    struct Case { const char *value; bool visible; };
    const Case cases[] = {{"true", true}, {"TRUE", true}, {"False", false}, {"yes", false}, {nullptr, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(none)");
        const QString attribute = c.value ? QStringLiteral(" visible=\"%1\"").arg(QString::fromUtf8(c.value)) : QString();
        XmlDocument document(QStringLiteral("<CustomFunction name=\"F\"%1><Calculation>1</Calculation></CustomFunction>").arg(attribute));
        EXPECT_EQ(Function(document.documentElement()).visible(), c.visible);
    }
}

// A self-closed function has its attributes all the same, and its edits reach the element.
TEST(CustomFunctionObject, ASelfClosedFunctionIsReadAndWritten)
{
    XmlDocument document("<CustomFunction name=\"F\" parameters=\"a\" visible=\"True\"/>");
    Function function(document.documentElement());
    EXPECT_EQ(function.name(), QStringLiteral("F"));
    EXPECT_TRUE(function.visible());
    EXPECT_EQ(function.parameters, QStringList{QStringLiteral("a")});
    EXPECT_EQ(function.Calculation(), QString());
    EXPECT_EQ(function.clipInfo, QStringLiteral("F ( a )"));
    function.setVisible(false);
    // Changing one attribute also writes the arity, here 1 for the single parameter, after the
    // attributes already there. With no calculation set, the element stays self-closed.
    EXPECT_EQ(text(document), QStringLiteral("<CustomFunction name=\"F\" parameters=\"a\" visible=\"False\" arity=\"1\"/>\n"));
    // There is no Calculation element yet, so the edit has to create one. The new object in the
    // next check shows that it reached the document.
    function.setCalculation(QStringLiteral("a * 2"));
    EXPECT_EQ(Function(document.documentElement()).Calculation(), QStringLiteral("a * 2"));
}

TEST(CustomFunctionObject, MissingCalculationTextReadsEmptyAndAnEditFillsIt)
{
    struct Case { const char *name; const char *xml; };
    // The second case holds a comment, so the function does have a child, just not the one the
    // calculation is read from.
    const Case cases[] = {
        {"empty Calculation", "<CustomFunction name=\"F\"><Calculation></Calculation></CustomFunction>"},
        {"no Calculation element", "<CustomFunction name=\"F\"><!--note--></CustomFunction>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        XmlDocument document(c.xml);
        Function function(document.documentElement());
        EXPECT_EQ(function.name(), QStringLiteral("F"));
        EXPECT_EQ(function.Calculation(), QString());
        function.setCalculation(QStringLiteral("Let ( x = 1 ; x )"));
        // Asks the edited object only; what an edit leaves in the document is checked after the
        // loop.
        EXPECT_EQ(function.Calculation(), QStringLiteral("Let ( x = 1 ; x )"));
    }
    // Parsed anew, since the loop has already edited its own documents.
    XmlDocument document(cases[0].xml);
    Function function(document.documentElement());
    function.setCalculation(QStringLiteral("a < b"));
    // A single edit writes out the other values too: arity 0, empty parameters and visible False,
    // none of which the input had. The calculation goes into CDATA, so its angle bracket stands
    // unescaped.
    EXPECT_EQ(text(document), QStringLiteral("<CustomFunction name=\"F\" arity=\"0\" parameters=\"\" visible=\"False\">"
                                             "<Calculation><![CDATA[a < b]]></Calculation></CustomFunction>\n"));
    EXPECT_EQ(Function(document.documentElement()).Calculation(), QStringLiteral("a < b"));
}

// A setter given an empty value, or one that differs from the present value in case alone, does
// nothing. It follows that setName cannot be used to change only the capitals of a name.
TEST(CustomFunctionObject, SettersIgnoreEmptyAndCaseOnlyChanges)
{
    const auto clip = clipOf(QString::fromUtf8(kFunctions));
    auto function = functionOf(clip->clipBoard(), QStringLiteral("Sum"));
    function->clip = clip;
    const QString before = clip->clipBoardAsClipBoardString();

    function->setName(QString());
    function->setName(QStringLiteral("SUM"));
    function->setCalculation(QString());
    function->setCalculation(QStringLiteral("A + B"));
    function->setVisible(true);
    // The list is compared with the present parameters a and b in the same way, without regard to
    // case.
    function->saveParameters({QStringLiteral("A"), QStringLiteral("B")});

    // Both are checked, because an ignored edit must neither raise the change flag nor alter the
    // text.
    EXPECT_FALSE(clip->isDirty());
    EXPECT_EQ(clip->clipBoardAsClipBoardString(), before);
    EXPECT_EQ(function->name(), QStringLiteral("Sum"));
    EXPECT_EQ(function->parameters, (QStringList{"a", "b"}));
}

TEST(CustomFunctionObject, EditsAreWrittenIntoTheClip)
{
    const auto clip = clipOf(QString::fromUtf8(kFunctions));
    auto function = functionOf(clip->clipBoard(), QStringLiteral("Sum"));
    function->clip = clip;

    // The first edit is checked for the change flag by itself, since the flag would hide a setter
    // that fails to raise it once another has.
    function->saveParameters({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    EXPECT_TRUE(clip->isDirty());
    function->setCalculation(QStringLiteral("a + b + c"));
    function->setName(QStringLiteral("Sum3"));
    function->setVisible(false);

    QString expected = QString::fromUtf8(kFunctions);
    // The attributes already there keep their order and only arity is added at the end. The
    // pattern includes the name Sum, so the other function has to come out unchanged.
    expected.replace(QStringLiteral("visible=\"True\" parameters=\"a;b\" name=\"Sum\">"),
                     QStringLiteral("visible=\"False\" parameters=\"a;b;c\" name=\"Sum3\" arity=\"3\">"));
    // The closing brackets of the CDATA section are part of the pattern, which ties the
    // replacement to the end of the calculation.
    expected.replace(QStringLiteral("a + b]]"), QStringLiteral("a + b + c]]"));
    EXPECT_EQ(clip->clipBoardAsClipBoardString(), fmText(expected));
    // functionArity keeps what it had.
    EXPECT_EQ(function->node.attribute(QStringLiteral("functionArity")), QStringLiteral("2"));

    // A new reading finds what was written.
    Function reread(function->node);
    EXPECT_EQ(reread.name(), QStringLiteral("Sum3"));
    EXPECT_EQ(reread.Calculation(), QStringLiteral("a + b + c"));
    EXPECT_EQ(reread.parameters, (QStringList{"a", "b", "c"}));
    EXPECT_FALSE(reread.visible());
}

// Unlike saveParameters, this setter leaves the element alone: the object counts two parameters
// for "x;y", while the attribute stays empty and the clip unchanged.
TEST(CustomFunctionObject, SetParameterStringChangesTheObjectOnly)
{
    const auto clip = clipOf(QString::fromUtf8(kFunctions));
    auto function = functionOf(clip->clipBoard(), QStringLiteral("Pi2"));
    function->clip = clip;
    function->setParameterString(QStringLiteral("x;y"));
    EXPECT_EQ(function->arity(), 2);
    EXPECT_FALSE(clip->isDirty());
    EXPECT_EQ(function->node.attribute(QStringLiteral("parameters")), QString());
}

TEST(CustomFunctionObject, SnippetBecomesACustomFunctionClip)
{
    XmlDocument document(kFunctions);
    // Listed in the opposite order to the document, so the checks below show that the new clip
    // follows the list. The functions come from a plain document and belong to no clip.
    const QBClipObjectList functions{functionOf(document, QStringLiteral("Pi2")), functionOf(document, QStringLiteral("Sum"))};
    const std::shared_ptr<QBClip> clip = QBClipObject::getAsClip(functions);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->clipType(), QBClip::clipTypes::XMFN);
    // The path starts at the root, so the copies must be direct children of the new snippet and
    // not nested any deeper.
    const toolkit::XmlNodeList copied = clip->clipBoard().xpath(QStringLiteral("/fmxmlsnippet/CustomFunction/@name"));
    ASSERT_EQ(copied.size(), 2);
    EXPECT_EQ(copied.item(0).value(), QStringLiteral("Pi2"));
    EXPECT_EQ(copied.item(1).value(), QStringLiteral("Sum"));
}
