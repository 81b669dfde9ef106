// The with-dialog renderers: field steps (delete, relookup, formatting bar), calculation steps
// (Dial Phone, Speak, Open URL) and Perform AppleScript.
#include "StepsTestSupport.h"

using namespace stepstest;

namespace {

// Covers steps that can show a "With dialog" part, alone or followed by a field or a calculation,
// and Perform AppleScript, which shows a script text or a calculation. The tests are split along
// those lines because the groups disagree on what a missing NoInteract element means. The rows go
// through checkCases, which compares text and error mark each time and the runs where they are
// given.
class WithDialog : public StepsTest {};

// A complete reference, id included. The id is needed: Relookup leaves out a Field without one.
const QString field = QStringLiteral("<Field table=\"Contacts\" id=\"7\" name=\"Zip\"/>");

// These steps show the dialog part even without a NoInteract element, and then it reads On; one
// True in any letter case turns it Off, even before a later False. For Relookup the last Field
// decides: one without id hides a complete one before it and raises no error, whereas an empty
// table or name on a Field with id does raise one.
TEST_F(WithDialog, FieldStepLines)
{
    checkCases({
        {"Delete All Records without dialog", step(10, "<NoInteract state=\"True\"/>"),
         QStringLiteral("Delete All Records [ With dialog: Off ]"), false,
         {run("Delete All Records"), run(" [ "), run("With dialog: "), run("Off"), run(" ]")}},
        {"Delete Portal Row without children", step(104), QStringLiteral("Delete Portal Row [ With dialog: On ]")},
        {"Delete Record/Request", step(9, "<NoInteract state=\"False\"/>"), QStringLiteral("Delete Record/Request [ With dialog: On ]")},
        {"Relookup with a whole field", step(40, "<NoInteract state=\"False\"/>" + field),
         QStringLiteral("Relookup Field Contents [ With dialog: On ; Contacts::Zip ]"), false,
         {run("Relookup Field Contents"), run(" [ "), run("With dialog: "), run("On"), run(" ; "), run("Contacts::Zip", tableField),
          run(" ]")}},
        {"an empty table", step(40, "<Field table=\"\" id=\"7\" name=\"Zip\"/>"),
         QStringLiteral("Relookup Field Contents [ With dialog: On ; <Table Missing> ]"), true,
         {run("Relookup Field Contents"), run(" [ "), run("With dialog: "), run("On"), run(" ; "), run("<Table Missing>", error),
          run(" ]")}},
        {"an empty field name", step(40, "<Field table=\"Contacts\" id=\"7\" name=\"\"/>"),
         QStringLiteral("Relookup Field Contents [ With dialog: On ; Contacts::<Field Missing> ]"), true,
         {run("Relookup Field Contents"), run(" [ "), run("With dialog: "), run("On"), run(" ; "), run("Contacts::", tableField),
          run("<Field Missing>", error), run(" ]")}},
        {"a field without id", step(40, "<Field table=\"Contacts\" name=\"Zip\"/>"),
         QStringLiteral("Relookup Field Contents [ With dialog: On ]")},
        {"a later Field without id hides the reference", step(40, field + "<Field table=\"Contacts\" name=\"Zip\"/>"),
         QStringLiteral("Relookup Field Contents [ With dialog: On ]")},
        {"True in capitals, then False", step(9, "<NoInteract state=\"TRUE\"/><NoInteract state=\"False\"/>"),
         QStringLiteral("Delete Record/Request [ With dialog: Off ]")},
        {"Allow Formatting Bar reads nothing else", step(115, "<Set state=\"True\"/>"),
         QStringLiteral("Allow Formatting Bar [ With dialog: On ]")},
    });
}

// Here the dialog part depends on the element being present: a calculation alone gives "Open URL [
// a\rb ]", while a NoInteract without state gives On. Of several calculations the last one with
// content is shown, so x then y gives y, but x then an empty element keeps x.
TEST_F(WithDialog, CalculationStepLines)
{
    // With 16 characters this stays under the limit of 25 and must come back as an uncut run.
    const QString sixteen = QStringLiteral("Contacts::Phone1");
    // The 44 characters end in the run at "Contacts::Firs", and the full text keeps them all. The
    // expected run is taken with left(25), so the length check below guards against a shorter text
    // that would not be cut.
    const QString longCalc = QStringLiteral("\"Hello \" & Contacts::FirstName & \", welcome\"");
    ASSERT_EQ(sixteen.size(), 16);
    ASSERT_GT(longCalc.size(), 25);
    // A disabled step gets the "// " prefix in its first run only, not in the text. All its runs
    // take the disabled colour, and so does the ellipsis of the cut calculation, which is why that
    // row passes the colour twice to cutRun.
    checkCases({
        {"Dial Phone without dialog", step(65, "<NoInteract state=\"True\"/><Calculation><![CDATA[" + sixteen + "]]></Calculation>"),
         QStringLiteral("Dial Phone [ With dialog: Off ; Contacts::Phone1 ]"), false,
         {run("Dial Phone"), run(" [ "), run("With dialog: "), run("Off"), run(" ; "), run(sixteen, calc), run(" ]")}},
        {"Open URL without calculation", step(111, "<NoInteract state=\"False\"/>"), QStringLiteral("Open URL [ With dialog: On ]")},
        {"NoInteract without state", step(111, "<NoInteract/>"), QStringLiteral("Open URL [ With dialog: On ]")},
        {"one True is enough", step(111, "<NoInteract state=\"TRUE\"/><NoInteract state=\"False\"/>"),
         QStringLiteral("Open URL [ With dialog: Off ]")},
        {"Speak with a long calculation only", step(66, "<Calculation><![CDATA[" + longCalc + "]]></Calculation>"),
         QStringLiteral("Speak [ ") + longCalc + QStringLiteral(" ]"), false,
         {run("Speak"), run(" [ "), cutRun(longCalc.left(25), calc), run(" ]")}},
        {"Speak without children", step(66), QStringLiteral("Speak [  ]")},
        {"a calculation of two lines", step(111, "<Calculation>a&#13;b</Calculation>"), QStringLiteral("Open URL [ a\rb ]"),
         false, {run("Open URL"), run(" [ "), run("a b", calc), run(" ]")}},
        {"an empty Calculation keeps the earlier one", step(66, "<Calculation>x</Calculation><Calculation></Calculation>"),
         QStringLiteral("Speak [ x ]")},
        {"the later of two calculations", step(66, "<Calculation>x</Calculation><Calculation>y</Calculation>"),
         QStringLiteral("Speak [ y ]")},
        {"disabled Dial Phone", step(65, "<NoInteract state=\"True\"/><Calculation>" + longCalc.toHtmlEscaped() + "</Calculation>", false),
         QStringLiteral("Dial Phone [ With dialog: Off ; ") + longCalc + QStringLiteral(" ]"), false,
         {run("// Dial Phone", disabled), run(" [ ", disabled), run("With dialog: ", disabled), run("Off", disabled),
          run(" ; ", disabled), cutRun(longCalc.left(25), disabled, disabled), run(" ]", disabled)}},
    });
}

// ContentType chooses the source, and the other one is ignored: Text, in any letter case, shows
// the script text in quotes, while Calculation or no ContentType shows the calculation. Text
// content without a Text element leaves the brackets empty; it neither draws the quotes nor falls
// back to the calculation.
TEST_F(WithDialog, AppleScriptLines)
{
    // Of these 37 characters the first 25 end just after the closing quote of "Finder". The inner
    // quotes are shown as they are, without escaping.
    const QString script = QStringLiteral("tell application \"Finder\" to activate"); // holds quotes
    ASSERT_GT(script.size(), 25);
    // The surrounding quotes are runs of their own and do not count towards the 25 characters, so
    // the closing quote is still drawn after a cut script.
    checkCases({
        {"a short script text", step(67, "<ContentType value=\"Text\"/><Text>beep</Text>"),
         QStringLiteral("Perform AppleScript [ \"beep\" ]"), false,
         {run("Perform AppleScript"), run(" [ "), run("\"", calc), run("beep", calc), run("\"", calc), run(" ]")}},
        {"a long script text with quotes",
         step(67, "<ContentType value=\"Text\"/><Text><![CDATA[" + script + "]]></Text>"),
         QStringLiteral("Perform AppleScript [ \"") + script + QStringLiteral("\" ]"), false,
         {run("Perform AppleScript"), run(" [ "), run("\"", calc), cutRun(script.left(25), calc), run("\"", calc), run(" ]")}},
        {"calculation content", step(67, "<ContentType value=\"Calculation\"/><Calculation>$script</Calculation><Text>beep</Text>"),
         QStringLiteral("Perform AppleScript [ $script ]"), false,
         {run("Perform AppleScript"), run(" [ "), run("$script", calc), run(" ]")}},
        {"text content without text", step(67, "<ContentType value=\"text\"/><Calculation>$script</Calculation>"),
         QStringLiteral("Perform AppleScript [  ]")},
        {"no ContentType shows the calculation", step(67, "<Text>beep</Text><Calculation>$s</Calculation>"),
         QStringLiteral("Perform AppleScript [ $s ]")},
        {"a script of several lines", step(67, "<ContentType value=\"Text\"/><Text>beep&#13;beep</Text>"),
         QStringLiteral("Perform AppleScript [ \"beep\rbeep\" ]"), false,
         {run("Perform AppleScript"), run(" [ "), run("\"", calc), run("beep beep", calc), run("\"", calc), run(" ]")}},
    });
}

} // namespace
