// Replace Field Contents and Go to Portal Row. Both texts end with a blank after the bracket,
// which the picture does not draw.
#include "StepsTestSupport.h"

#include "strings/FMStringsDictionary.h"

using namespace stepstest;

namespace {

// Checks the lines shown for steps 91 and 99 by rendering small Step elements and comparing the
// full text, the error mark and, where a row lists them, the coloured runs. The step() helper
// writes the same name attribute for each id, so the expected step names can only come from the
// id. StepsTest fills the shared dictionaries once per run and puts the language back to English
// after a test that left it changed.
class ReplaceAndPortalRow : public StepsTest {};

// The dialog part is inverted: NoInteract True gives Off, and one True among several elements is
// enough, while a missing element gives On. For With the last element decides, so SerialNumbers
// followed by Other shows no fill at all. An absent Field is no error, but an empty table replaces
// the whole reference with the error text, and an empty name keeps "Contacts::" in front of it.
// Field needs no id here, unlike in step 40.
TEST_F(ReplaceAndPortalRow, ReplaceFieldContentsLines)
{
    // The length matters because a calculation run is cut after 25 characters. These 30 become
    // "Upper ( Contacts::LastNam" in the runs and stay whole in the text, while the 24 characters
    // of "Upper ( Contacts::Name )" in an earlier row stay uncut.
    const QString thirty = QStringLiteral("Upper ( Contacts::LastName ) &"); // 30 characters
    ASSERT_EQ(thirty.size(), 30);
    // A Calculation fill writes its separator even when the calculation is missing, which leaves
    // two blanks before the bracket. The long row has no CDATA section, so its ampersand must be
    // escaped for the XML to load.
    checkCases({
        {"serial numbers without dialog",
         step(91, "<NoInteract state=\"True\"/><With value=\"SerialNumbers\"/><Field table=\"Invoices\" id=\"3\" name=\"Number\"/>"),
         QStringLiteral("Replace Field Contents [ Off ; Invoices::Number ; Serial numbers ] "), false,
         {run("Replace Field Contents"), run(" [ "), run("Off"), run(" ; "), run("Invoices::Number", tableField), run(" ; "),
          run("Serial numbers"), run(" ]")}},
        {"a calculation with dialog",
         step(91, "<NoInteract state=\"False\"/><With value=\"Calculation\"/><Calculation><![CDATA[Upper ( Contacts::Name )]]>"
                  "</Calculation><Field table=\"Contacts\" id=\"2\" name=\"Name\"/>"),
         QStringLiteral("Replace Field Contents [ On ; Contacts::Name ; Upper ( Contacts::Name ) ] "), false,
         {run("Replace Field Contents"), run(" [ "), run("On"), run(" ; "), run("Contacts::Name", tableField), run(" ; "),
          run("Upper ( Contacts::Name )", calc), run(" ]")}},
        {"a field without name", step(91, "<Field table=\"Contacts\" name=\"\"/>"),
         QStringLiteral("Replace Field Contents [ On ; Contacts::<Field Missing> ] "), true,
         {run("Replace Field Contents"), run(" [ "), run("On"), run(" ; "), run("Contacts::", tableField), run("<Field Missing>", error),
          run(" ]")}},
        {"a field without table", step(91, "<Field table=\"\" name=\"Name\"/>"),
         QStringLiteral("Replace Field Contents [ On ; <Table Missing> ] "), true,
         {run("Replace Field Contents"), run(" [ "), run("On"), run(" ; "), run("<Table Missing>", error), run(" ]")}},
        {"no children", step(91), QStringLiteral("Replace Field Contents [ On ] "), false,
         {run("Replace Field Contents"), run(" [ "), run("On"), run(" ]")}},
        {"a calculation fill without calculation", step(91, "<With value=\"Calculation\"/>"),
         QStringLiteral("Replace Field Contents [ On ;  ] ")},
        {"a long calculation", step(91, "<With value=\"Calculation\"/><Calculation>" + thirty.toHtmlEscaped() + "</Calculation>"),
         QStringLiteral("Replace Field Contents [ On ; ") + thirty + QStringLiteral(" ] "), false,
         {run("Replace Field Contents"), run(" [ "), run("On"), run(" ; "), cutRun(thirty.left(25), calc), run(" ]")}},
        {"serial numbers in small letters", step(91, "<With value=\"serialnumbers\"/>"),
         QStringLiteral("Replace Field Contents [ On ; Serial numbers ] ")},
        {"the last With decides", step(91, "<With value=\"SerialNumbers\"/><With value=\"Other\"/>"),
         QStringLiteral("Replace Field Contents [ On ] ")},
        {"True and False in any order", step(91, "<NoInteract state=\"False\"/><NoInteract state=\"True\"/>"),
         QStringLiteral("Replace Field Contents [ Off ] ")},
    });
}

// The location decides which other parts appear: the exit part only with Next and Previous, the
// dialog part only with ByCalculation. First and Last therefore show neither, even when the
// elements are present. A missing or unknown location leaves an empty place after "Select: Off ;
// ".
TEST_F(ReplaceAndPortalRow, GoToPortalRowLines)
{
    // Runs are compared piece by piece, so the split matters as well as the characters: "Off ; "
    // is one run after "Select: ", but "Off" and " ; " are two after "With dialog: ".
    checkCases({
        {"first, selected", step(99, "<SelectAll state=\"True\"/><RowPageLocation value=\"First\"/>"),
         QStringLiteral("Go to Portal Row [ Select: On ; First ] "), false,
         {run("Go to Portal Row"), run(" [ "), run("Select: "), run("On ; "), run("First"), run(" ]")}},
        {"next with exit after last", step(99, "<RowPageLocation value=\"Next\"/><Exit state=\"True\"/>"),
         QStringLiteral("Go to Portal Row [ Select: Off ; Next ; Exit after last : On ] "), false,
         {run("Go to Portal Row"), run(" [ "), run("Select: "), run("Off ; "), run("Next ; Exit after last : "), run("On"), run(" ]")}},
        {"previous without exit", step(99, "<RowPageLocation value=\"previous\"/>"),
         QStringLiteral("Go to Portal Row [ Select: Off ; Previous ; Exit after last : Off ] ")},
        {"by calculation without dialog",
         step(99, "<SelectAll state=\"True\"/><NoInteract state=\"True\"/><RowPageLocation value=\"ByCalculation\"/>"
                  "<Calculation><![CDATA[$row]]></Calculation>"),
         QStringLiteral("Go to Portal Row [ Select: On ; With dialog: Off ; $row ] "), false,
         {run("Go to Portal Row"), run(" [ "), run("Select: "), run("On ; "), run("With dialog: "), run("Off"), run(" ; "),
          run("$row", calc), run(" ]")}},
        {"by calculation with dialog", step(99, "<RowPageLocation value=\"ByCalculation\"/><Calculation>2</Calculation>"),
         QStringLiteral("Go to Portal Row [ Select: Off ; With dialog: On ; 2 ] ")},
        {"last ignores exit and dialog", step(99, "<RowPageLocation value=\"Last\"/><Exit state=\"True\"/><NoInteract state=\"True\"/>"),
         QStringLiteral("Go to Portal Row [ Select: Off ; Last ] ")},
        {"no children", step(99), QStringLiteral("Go to Portal Row [ Select: Off ;  ] "), false,
         {run("Go to Portal Row"), run(" [ "), run("Select: "), run("Off ; "), run(" ]")}},
        {"an unknown location", step(99, "<RowPageLocation value=\"Middle\"/>"), QStringLiteral("Go to Portal Row [ Select: Off ;  ] ")},
        {"chosen by id, not by content", step(99, "<With value=\"SerialNumbers\"/><Field table=\"T\" name=\"F\"/>"),
         QStringLiteral("Go to Portal Row [ Select: Off ;  ] ")},
    });
}

// "Serial numbers" is FileMaker's interface string, looked up in the preference language.
TEST_F(ReplaceAndPortalRow, SerialNumbersFollowTheLanguage)
{
    setLanguage(QStringLiteral("de"));
    // setLanguage refills only the step name and engine dictionaries. This one has to be filled
    // separately, after the language has changed, or the expected and rendered fill would both
    // still come from the earlier content.
    FMStringsDictionary::RePopulateDictionary();
    const Rendered r = render(step(91, "<With value=\"SerialNumbers\"/>"));
    // The expected text is put together from the dictionaries, so no German wording is fixed here.
    // EXPECT lets the test go on after a mismatch; an ASSERT would return before the two lines
    // that restore English.
    EXPECT_EQ(r.text, ScriptStepRowsDictionary::GetString(91) + QStringLiteral(" [ ") + DBEngineDictionary::GetString(290) +
                          QStringLiteral(" ; ") + FMStringsDictionary::GetString(283) + QStringLiteral(" ] "));
    setLanguage(QStringLiteral("en"));
    // TearDown does not refill this dictionary, so without this line later tests in the same run
    // would find it as the German pass left it.
    FMStringsDictionary::RePopulateDictionary();
}

} // namespace
