// Reading FileMaker's custom function list, and rewriting functions through FileMaker's edit
// dialog, against the simulated FileMaker.
#include "AutomationTestSupport.h"
#include "clips/QBCustomFunctionObject.h"
#include "toolkit/Xml.h"

using namespace fmtest;
using Function = SimulatedFileMaker::CustomFunction;

namespace {

// Sets up a function list in the simulated FileMaker, opens Manage Custom Functions and checks
// both directions of traffic: the list read into the automator's dictionary, and clip functions
// typed into the edit dialog. Reads are judged by the dictionary and the posted notifications,
// writes by the resulting functions and the ordered log of clicks and key steps. The tests call
// start before they touch the automator. The open window keeps the rows it was built with, so a
// changed function list is seen only after closing and reopening it.
class CustomFunctionsTest : public AutomationTest {
protected:
    // A function of a custom-functions clip.
    std::shared_ptr<QBCustomFunctionObject> clipFunction(const QString &name, const QString &parameters,
                                                         const QString &calculation, const QString &visible)
    {
        // The order of the arguments differs from the method's own: visible fills %1 and the
        // calculation %4. The multi-argument arg replaces in one pass, so a "%1" inside a
        // calculation stays as it is. Only the calculation is escaped; names and parameters must
        // not contain quotes, ampersands or angle brackets. The id and functionArity stay 1 even
        // for "value;low;high", which still gives three parameters.
        documents.append(toolkit::XmlDocument(
            QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><CustomFunction id=\"1\" functionArity=\"1\" "
                           "visible=\"%1\" parameters=\"%2\" name=\"%3\"><Calculation>%4</Calculation>"
                           "</CustomFunction></fmxmlsnippet>")
                .arg(visible, parameters, name, calculation.toHtmlEscaped())));
        // The snippet is written without white space before CustomFunction, so the root's first
        // child is that element and not a text node.
        return std::make_shared<QBCustomFunctionObject>(documents.last().documentElement().firstChild());
    }
    // Set the functions before calling this, because opening the window already makes the model
    // read them. The clearing comes last, so that the log and the notifications hold only what the
    // test does next.
    void openManageCustomFunctions()
    {
        fileMaker->open(SimulatedFileMaker::Kind::ManageCustomFunctions);
        apps->bringToFront(kPid);
        fileMaker->log.clear();
        recorder.clear();
        waits.clear();
    }

    // Kept in the fixture so that each parsed document outlives clipFunction, which hands out an
    // object built on one of its nodes.
    QList<toolkit::XmlDocument> documents;
};

} // namespace

TEST_F(CustomFunctionsTest, ReadingTheListPostsOncePerChange)
{
    start(16);
    fileMaker->functions = {{QStringLiteral("Clamp"), {QStringLiteral("value"), QStringLiteral("low")}, QStringLiteral("x")},
                            {QStringLiteral("Pad"), {}, QStringLiteral("y")}};
    // Opening the window is enough: the model has the automator read it.
    fileMaker->open(SimulatedFileMaker::Kind::ManageCustomFunctions);
    EXPECT_EQ(recorder.count(QBNotification::kXMFNUpdated), 1);
    ASSERT_TRUE(automator->FileMakerCustomFunctions);
    // Held on to so that later checks can tell whether the automator kept this dictionary or
    // replaced it.
    const toolkit::DictionaryPtr first = automator->FileMakerCustomFunctions;
    EXPECT_EQ(first->count(), 2);
    // Lookup ignores case, and the parameters are joined with "; ".
    EXPECT_EQ(first->lookup(QStringLiteral("clamp")).toString(), QStringLiteral("value; low"));
    // A missing key would give an empty string too; the count of 2 above is what shows that Pad
    // has an entry.
    EXPECT_EQ(first->lookup(QStringLiteral("Pad")).toString(), QString());

    recorder.clear();
    automator->UpdateCustomFunctionsFromFileMaker();
    EXPECT_EQ(recorder.count(QBNotification::kXMFNUpdated), 0) << "the same list";
    // This compares pointers, so an unchanged list must leave the very same dictionary in place,
    // not an equal copy.
    EXPECT_EQ(automator->FileMakerCustomFunctions, first);

    // The names stay as they were, so the change is noticed only if the parameter texts are
    // compared as well.
    fileMaker->functions[1].parameters = {QStringLiteral("text")};
    fileMaker->closeFront();
    fileMaker->open(SimulatedFileMaker::Kind::ManageCustomFunctions);
    EXPECT_EQ(recorder.count(QBNotification::kXMFNUpdated), 1) << "only the parameters changed";
    EXPECT_EQ(automator->FileMakerCustomFunctions->lookup(QStringLiteral("Pad")).toString(), QStringLiteral("text"));
    EXPECT_EQ(first->lookup(QStringLiteral("Pad")).toString(), QString()) << "the old list is never edited";

    // Names that differ only in case make one entry, with the later row's text.
    recorder.clear();
    fileMaker->functions = {{QStringLiteral("Max"), {QStringLiteral("a")}, {}}, {QStringLiteral("MAX"), {QStringLiteral("b")}, {}}};
    automator->UpdateCustomFunctionsFromFileMaker();
    // The open window still shows Clamp and Pad, so this read finds the list it already has.
    EXPECT_EQ(recorder.count(QBNotification::kXMFNUpdated), 0) << "the window was not rebuilt yet";
    fileMaker->closeFront();
    fileMaker->open(SimulatedFileMaker::Kind::ManageCustomFunctions);
    EXPECT_EQ(automator->FileMakerCustomFunctions->count(), 1);
    EXPECT_EQ(automator->FileMakerCustomFunctions->lookup(QStringLiteral("max")).toString(), QStringLiteral("b"));

    // Another window in front: nothing read, nothing posted.
    recorder.clear();
    fileMaker->closeFront();
    // Emptied so that a mistaken read would show: the count below would drop from 1 to 0.
    fileMaker->functions.clear();
    automator->UpdateCustomFunctionsFromFileMaker();
    EXPECT_EQ(recorder.count(QBNotification::kXMFNUpdated), 0);
    EXPECT_EQ(automator->FileMakerCustomFunctions->count(), 1);
}

TEST_F(CustomFunctionsTest, AFileWithoutFunctionsStoresAnEmptyListQuietly)
{
    start(12);
    // Null means that no list was read yet; after the read the dictionary exists and is empty.
    // Going from null to empty posts nothing.
    EXPECT_FALSE(automator->FileMakerCustomFunctions);
    fileMaker->open(SimulatedFileMaker::Kind::ManageCustomFunctions);
    ASSERT_TRUE(automator->FileMakerCustomFunctions);
    EXPECT_TRUE(automator->FileMakerCustomFunctions->isEmpty());
    EXPECT_EQ(recorder.count(QBNotification::kXMFNUpdated), 0);
}

TEST_F(CustomFunctionsTest, UpdatingAFunctionWithThreeParameters)
{
    for (const int version : {13, 14}) {
        SCOPED_TRACE(version);
        // GoogleTest calls SetUp and TearDown once per test, so each round ends the previous
        // set-up itself and begins a new one. The last round is closed by GoogleTest's own
        // TearDown. The fixture's members are not built anew between rounds.
        TearDown();
        SetUp();
        start(version);
        fileMaker->functions = {{QStringLiteral("Before"), {QStringLiteral("x")}, QStringLiteral("x")},
                                {QStringLiteral("clamp"), {QStringLiteral("v"), QStringLiteral("lo"), QStringLiteral("hi")},
                                 QStringLiteral("old"), true}};
        openManageCustomFunctions();
        // Three spellings are in play: the list has clamp, the key is CLAMP and the clip says
        // Clamp. The match ignores case, and the clip's spelling is the one written.
        automator->UpdateCustomFunctions(
            {{QStringLiteral("CLAMP"), clipFunction(QStringLiteral("Clamp"), QStringLiteral("value;low;high"),
                                                    QStringLiteral("Min ( high ; Max ( low ; value ) )\nand more"),
                                                    QStringLiteral("False"))}});
        ASSERT_EQ(fileMaker->functions.size(), 2);
        const Function &edited = fileMaker->functions.at(1);
        EXPECT_EQ(edited.name, QStringLiteral("Clamp")) << "the clip's name, as the clip writes it";
        EXPECT_EQ(edited.parameters, (QStringList{QStringLiteral("value"), QStringLiteral("low"), QStringLiteral("high")}));
        EXPECT_EQ(edited.calculation, QStringLiteral("Min ( high ; Max ( low ; value ) )\nand more"));
        EXPECT_FALSE(edited.visible);
        EXPECT_EQ(fileMaker->functions.at(0).name, QStringLiteral("Before")) << "not in the dictionary: untouched";
        // The old parameters v, lo and hi go first: one selection of v, then one Delete for each
        // of the three. Then each new parameter is typed and added before the next. The clip's
        // visible value "False" becomes "check full access only", and OK comes last because it
        // commits the dialog.
        EXPECT_EQ(fileMaker->log,
                  lines({"select function clamp", "click Edit", "select parameter v", "press Delete", "press Delete",
                         "press Delete", "set name \"Clamp\"", "set parameter \"value\"", "press Add",
                         "set parameter \"low\"", "press Add", "set parameter \"high\"", "press Add",
                         "set calculation \"Min ( high ; Max ( low ; value ) )\nand more\"", "check full access only",
                         "press OK"}));
        EXPECT_EQ(fileMaker->front(), SimulatedFileMaker::Kind::ManageCustomFunctions);
        // The model read the changed list again when Manage Custom Functions came back.
        EXPECT_EQ(automator->FileMakerCustomFunctions->lookup(QStringLiteral("clamp")).toString(),
                  QStringLiteral("value; low; high"));
    }
}

TEST_F(CustomFunctionsTest, EveryListedFunctionOfTheDictionaryIsUpdatedOnce)
{
    start(16);
    fileMaker->functions = {{QStringLiteral("A"), {}, QStringLiteral("1")}, {QStringLiteral("B"), {}, QStringLiteral("2")},
                            {QStringLiteral("C"), {}, QStringLiteral("3")}};
    openManageCustomFunctions();
    // The keys are lower case while the list has A, B and C, and B is left out to show that it
    // keeps its calculation.
    automator->UpdateCustomFunctions({{QStringLiteral("c"), clipFunction(QStringLiteral("c"), {}, QStringLiteral("30"), QStringLiteral("True"))},
                                      {QStringLiteral("a"), clipFunction(QStringLiteral("a"), {}, QStringLiteral("10"), QStringLiteral("True"))}});
    EXPECT_EQ(fileMaker->functions.at(0).calculation, QStringLiteral("10"));
    EXPECT_EQ(fileMaker->functions.at(1).calculation, QStringLiteral("2"));
    EXPECT_EQ(fileMaker->functions.at(2).calculation, QStringLiteral("30"));
    // Two edits for two matching rows: no function is opened a second time after the list comes
    // back.
    EXPECT_EQ(fileMaker->log.count(QStringLiteral("click Edit")), 2);
    EXPECT_EQ(fileMaker->log.count(QStringLiteral("press OK")), 2);
    // The visible value "True" selects all accounts, the counterpart of full access only.
    EXPECT_EQ(fileMaker->log.count(QStringLiteral("check all accounts")), 2);
    EXPECT_FALSE(fileMaker->log.contains(QStringLiteral("press Add"))) << "no parameters to add";
}

TEST_F(CustomFunctionsTest, WhenTheEditDialogDoesNotOpenNothingIsPressed)
{
    start(14);
    fileMaker->functions = {{QStringLiteral("Clamp"), {QStringLiteral("v")}, QStringLiteral("old")}};
    fileMaker->editDialogOpens = false;
    openManageCustomFunctions();
    automator->UpdateCustomFunctions({{QStringLiteral("Clamp"), clipFunction(QStringLiteral("Clamp"), QStringLiteral("a"),
                                                                             QStringLiteral("new"), QStringLiteral("True"))}});
    // The log ends at the click on Edit: with no dialog there, neither OK nor Cancel may be
    // pressed, since the press would reach some other window.
    EXPECT_EQ(fileMaker->log, lines({"select function Clamp", "click Edit"}));
    EXPECT_EQ(fileMaker->functions.at(0).calculation, QStringLiteral("old"));
}

TEST_F(CustomFunctionsTest, AnEditDialogWithOneTextFieldIsCancelled)
{
    start(11);
    fileMaker->functions = {{QStringLiteral("Clamp"), {QStringLiteral("v"), QStringLiteral("w")}, QStringLiteral("old")}};
    // The dialog needs more than one text field to take both a name and a parameter, so with a
    // single one the edit cannot be completed.
    fileMaker->editDialogTextFields = 1;
    openManageCustomFunctions();
    automator->UpdateCustomFunctions({{QStringLiteral("Clamp"), clipFunction(QStringLiteral("Clamp"), QStringLiteral("a"),
                                                                             QStringLiteral("new"), QStringLiteral("True"))}});
    // Both old parameters are already deleted in the dialog when the edit is given up, so it has
    // to end with Cancel; OK would store the function without v and w.
    EXPECT_EQ(fileMaker->log, lines({"select function Clamp", "click Edit", "select parameter v", "press Delete",
                                     "press Delete", "press Cancel"}));
    EXPECT_EQ(fileMaker->functions.at(0).parameters, (QStringList{QStringLiteral("v"), QStringLiteral("w")}));
}

TEST_F(CustomFunctionsTest, NothingIsPressedWithoutManageCustomFunctionsInFrontOrWithoutFunctions)
{
    start(16);
    fileMaker->functions = {{QStringLiteral("Clamp"), {}, QStringLiteral("old")}};
    apps->bringToFront(kPid);
    fileMaker->log.clear();
    const CustomFunctionDictionary one = {{QStringLiteral("Clamp"), clipFunction(QStringLiteral("Clamp"), {}, QStringLiteral("new"), QStringLiteral("True"))}};
    automator->UpdateCustomFunctions(one); // the document window is in front
    openManageCustomFunctions();
    // The right window is in front this time, but an empty dictionary matches no row, so not even
    // a selection is made.
    automator->UpdateCustomFunctions({});
    EXPECT_EQ(fileMaker->log, QStringList());
    EXPECT_EQ(fileMaker->functions.at(0).calculation, QStringLiteral("old"));
}

TEST_F(CustomFunctionsTest, CreatingAFunctionFromTheNewButton)
{
    start(13);
    openManageCustomFunctions();
    automator->CreateCustomFunction(QStringLiteral("Twice"), {QStringLiteral("n")}, QStringLiteral("n * 2"), true);
    ASSERT_EQ(fileMaker->functions.size(), 1);
    EXPECT_EQ(fileMaker->functions.at(0).name, QStringLiteral("Twice"));
    EXPECT_EQ(fileMaker->functions.at(0).parameters, QStringList{QStringLiteral("n")});
    // A new function starts from the New button, with no row selected and no Edit; as it has no
    // old parameters, there is nothing to delete either.
    EXPECT_EQ(fileMaker->log.first(), QStringLiteral("click New"));
    EXPECT_FALSE(fileMaker->log.contains(QStringLiteral("press Delete")));
}
