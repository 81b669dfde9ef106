// Perform Script.
#include "StepsTestSupport.h"

using namespace stepstest;

namespace {

// An empty fixture: its setup is that of StepsTest, and the class only gives the tests below their
// group name.
class PerformScript : public StepsTest {};

// Exactly 40 characters, so 15 more than the 25 that a calculation run keeps when drawn. Its
// quotes are why one case wraps it in CDATA and another escapes it.
const QString forty = QStringLiteral("JSONSetElement ( \"{}\" ; \"id\" ; $id ; 1 )");

TEST_F(PerformScript, Lines)
{
    // Stops the test if the text is edited: the two cut cases expect left(25) and an ellipsis,
    // which needs a text longer than 25.
    ASSERT_EQ(forty.size(), 40);
    const QString ps = QStringLiteral("Perform Script [ ");
    // Each row gives a name, the step's XML, the whole text line, a flag and the drawn runs; the
    // flag is true in the rows whose line shows <unknown>. Text and runs differ on purpose: the
    // text keeps all 40 characters and the line end in "1\n2", while the runs are cut to 25 and
    // show "1 2". The order of the children does not matter, the last Script wins, and a
    // Calculated element replaces the script name even when it is empty. A missing parameter still
    // gives an empty run, hence the two blanks before the closing bracket.
    checkCases({
        {"a named script only", step(1, "<Script id=\"7\" name=\"Main\"/>"), ps + "\"Main\" ; Parameter :  ]", false,
         {run("Perform Script", flow), run(" [ "), run("\"Main\""), run(" ; Parameter : "), run("", calc), run(" ]")}},
        {"parameter, file and script in any order",
         step(1, "<Calculation><![CDATA[$id]]></Calculation><FileReference id=\"1\" name=\"Other\"/><Script name=\"Main\"/>"),
         ps + "\"Main\" from file: \"Other\" ; Parameter : $id ]", false,
         {run("Perform Script", flow), run(" [ "), run("\"Main\""), run(" from file: \"Other\""), run(" ; Parameter : "),
          run("$id", calc), run(" ]")}},
        {"the same, script first", step(1, "<Script name=\"Main\"/><FileReference name=\"Other\"/><Calculation>$id</Calculation>"),
         ps + "\"Main\" from file: \"Other\" ; Parameter : $id ]"},
        {"a file without script", step(1, "<FileReference name=\"Other\"/>"), ps + "<unknown> ; Parameter :  ]", true,
         {run("Perform Script", flow), run(" [ "), run("<unknown>", error), run(" ; Parameter : "), run("", calc), run(" ]")}},
        {"a script with an empty name", step(1, "<Script name=\"\"/>"), ps + "<unknown> ; Parameter :  ]", true},
        {"no children", step(1), ps + "<unknown> ; Parameter :  ]", true},
        {"by calculation: the script name is ignored",
         step(1, "<Calculated><Calculation><![CDATA[$script]]></Calculation></Calculated><Script name=\"Main\"/>"),
         ps + "$script ; Parameter :  ]", false,
         {run("Perform Script", flow), run(" [ "), run("$script", calc), run(" ; Parameter : "), run("", calc), run(" ]")}},
        {"an empty Calculated", step(1, "<Calculated/>"), ps + " ; Parameter :  ]"},
        {"two scripts: the second", step(1, "<Script name=\"A\"/><Script name=\"B\"/>"), ps + "\"B\" ; Parameter :  ]"},
        {"a long parameter", step(1, "<Script name=\"A\"/><Calculation><![CDATA[" + forty + "]]></Calculation>"),
         ps + "\"A\" ; Parameter : " + forty + " ]", false,
         {run("Perform Script", flow), run(" [ "), run("\"A\""), run(" ; Parameter : "), cutRun(forty.left(25), calc), run(" ]")}},
        {"a long calculated name", step(1, "<Calculated><Calculation>" + forty.toHtmlEscaped() + "</Calculation></Calculated>"),
         ps + forty + " ; Parameter :  ]", false,
         {run("Perform Script", flow), run(" [ "), cutRun(forty.left(25), calc), run(" ; Parameter : "), run("", calc), run(" ]")}},
        {"a parameter of two lines", step(1, "<Script name=\"A\"/><Calculation><![CDATA[1\n2]]></Calculation>"),
         ps + "\"A\" ; Parameter : 1\n2 ]", false,
         {run("Perform Script", flow), run(" [ "), run("\"A\""), run(" ; Parameter : "), run("1 2", calc), run(" ]")}},
        {"element names in capitals", step(1, "<SCRIPT name=\"Main\"/>"), ps + "\"Main\" ; Parameter :  ]"},
        {"an empty Calculation", step(1, "<Script name=\"A\"/><Calculation/>"), ps + "\"A\" ; Parameter :  ]"},
    });
}

} // namespace
