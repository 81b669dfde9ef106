// Set Field, the Insert steps and Set Next Serial Value.
#include "StepsTestSupport.h"

using namespace stepstest;

namespace {

// Checks the steps that put a value into a target: 13, 14, 61, 76, 77 and 116. Their line is built
// from up to three parts, the Select word, the target and the value, in that fixed order whatever
// the order of the children. A part that is absent takes its separator with it, so no stray
// semicolon is left. Text is shown in quotes and Calculation bare, both in the calculation colour.
class FieldValue : public StepsTest {};

TEST_F(FieldValue, Lines)
{
    const QString field = QStringLiteral("<Field table=\"Invoices\" id=\"4\" name=\"Total\"/>");
    // Longer than the 25 characters a calculation run keeps: its row expects all 40 in the line's
    // text but only the first 25 in the cut run.
    const QString forty = QStringLiteral("Sum ( Lines::Amount ) * ( 1 + $taxRate )");
    // Stops the test before the rows run if an edit changes the sample's length, since a sample of
    // 25 characters or fewer would no longer exercise the cut.
    ASSERT_EQ(forty.size(), 40);
    // Text and Calculation fill the same slot and the later one wins: Text a then Calculation b
    // gives b, the reverse order gives a in quotes. An empty Text leaves the slot out. A field
    // without id adds no target and no error, so step 76 shows just 1, while an empty table or
    // name gives a marker and sets the flag. A variable such as $time is a target here, in the
    // field colour, unlike in Go to Field. The state is matched without regard to case.
    checkCases({
        {"Set Field with a calculation", step(76, "<Calculation><![CDATA[1 + 1]]></Calculation>" + field),
         QStringLiteral("Set Field [ Invoices::Total ; 1 + 1 ]"), false,
         {run("Set Field"), run(" [ "), run("Invoices::Total", tableField), run(" ; "), run("1 + 1", calc), run(" ]")}},
        {"Insert Text with Select, text and field", step(61, "<SelectAll state=\"True\"/><Text>Hello</Text>" + field),
         QStringLiteral("Insert Text [ Select ; Invoices::Total ; \"Hello\" ]"), false,
         {run("Insert Text"), run(" [ "), run("Select"), run(" ; "), run("Invoices::Total", tableField), run(" ; "),
          run("\"Hello\"", calc), run(" ]")}},
        {"the same in another order", step(61, field + "<Text>Hello</Text><SelectAll state=\"True\"/>"),
         QStringLiteral("Insert Text [ Select ; Invoices::Total ; \"Hello\" ]")},
        {"Insert Current Date without children", step(13), QStringLiteral("Insert Current Date [  ]")},
        {"Select alone", step(13, "<SelectAll state=\"True\"/>"), QStringLiteral("Insert Current Date [ Select ]")},
        {"Select false", step(13, "<SelectAll state=\"False\"/>"), QStringLiteral("Insert Current Date [  ]")},
        {"Select TRUE in capitals", step(13, "<SelectAll state=\"TRUE\"/>"), QStringLiteral("Insert Current Date [ Select ]")},
        {"a variable as target", step(14, "<SelectAll state=\"True\"/><Field>$time</Field>"),
         QStringLiteral("Insert Current Time [ Select ; $time ]"), false,
         {run("Insert Current Time"), run(" [ "), run("Select"), run(" ; "), run("$time", tableField), run(" ]")}},
        {"missing table", step(76, "<Field table=\"\" id=\"4\" name=\"Total\"/><Calculation>1</Calculation>"),
         QStringLiteral("Set Field [ <Table Missing> ; 1 ]"), true,
         {run("Set Field"), run(" [ "), run("<Table Missing>", error), run(" ; "), run("1", calc), run(" ]")}},
        {"missing field", step(76, "<Field table=\"Invoices\" id=\"4\" name=\"\"/>"),
         QStringLiteral("Set Field [ Invoices::<Field Missing> ]"), true,
         {run("Set Field"), run(" [ "), run("Invoices::", tableField), run("<Field Missing>", error), run(" ]")}},
        {"a field without id shows no target", step(76, "<Field table=\"Invoices\" name=\"Total\"/><Calculation>1</Calculation>"),
         QStringLiteral("Set Field [ 1 ]")},
        {"a long calculation", step(76, field + "<Calculation><![CDATA[" + forty + "]]></Calculation>"),
         QStringLiteral("Set Field [ Invoices::Total ; ") + forty + " ]", false,
         {run("Set Field"), run(" [ "), run("Invoices::Total", tableField), run(" ; "), cutRun(forty.left(25), calc), run(" ]")}},
        {"an empty Text", step(61, "<SelectAll state=\"True\"/><Text/>" + field),
         QStringLiteral("Insert Text [ Select ; Invoices::Total ]")},
        {"Text then Calculation", step(61, "<Text>a</Text><Calculation>b</Calculation>"), QStringLiteral("Insert Text [ b ]")},
        {"Calculation then Text", step(77, "<Calculation>b</Calculation><Text>a</Text>"),
         QStringLiteral("Insert Calculated Result [ \"a\" ]")},
        {"Select and a value without target", step(61, "<SelectAll state=\"True\"/><Text>a</Text>"),
         QStringLiteral("Insert Text [ Select ; \"a\" ]")},
        {"Set Next Serial Value", step(116, field + "<Calculation>1000</Calculation>"),
         QStringLiteral("Set Next Serial Value [ Invoices::Total ; 1000 ]")},
    });
}

} // namespace
