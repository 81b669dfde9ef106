// Go to Record/Request/Page.
#include "StepsTestSupport.h"

using namespace stepstest;

namespace {

// Checks step 16, where RowPageLocation decides which other children matter. Next and Previous add
// the Exit setting, ByCalculation adds the dialog setting and the calculation, and First ignores
// both Exit and Calculation. A missing or unknown location leaves the brackets empty without an
// error.
class GotoRecord : public StepsTest {};

TEST_F(GotoRecord, Lines)
{
    const QString gr = QStringLiteral("Go to Record/Request/Page [ ");
    const QString forty = QStringLiteral("Get ( FoundCount ) - $offset + $pageSize");
    // Keeps the sample above the 25 characters of a calculation run, which the last row needs to
    // see a cut.
    ASSERT_EQ(forty.size(), 40);
    // The text ends in a space after the bracket but the last run does not, unlike in the If
    // steps, where both do. NoInteract is shown inverted: True gives "With dialog: Off", and its
    // absence gives On. Exit counts as Off when absent. With ByCalculation and no Calculation the
    // separator stays, so the line reads "With dialog: On ;" and then two spaces before the
    // bracket.
    checkCases({
        {"First", step(16, "<RowPageLocation value=\"First\"/>"), gr + "First ] ", false,
         {run("Go to Record/Request/Page"), run(" [ "), run("First"), run(" ]")}},
        {"Last", step(16, "<RowPageLocation value=\"Last\"/>"), gr + "Last ] "},
        {"Next with Exit after last", step(16, "<Exit state=\"True\"/><RowPageLocation value=\"Next\"/>"),
         gr + "Next ; Exit after last : On ] ", false,
         {run("Go to Record/Request/Page"), run(" [ "), run("Next ; Exit after last : "), run("On"), run(" ]")}},
        {"Previous without Exit", step(16, "<RowPageLocation value=\"Previous\"/>"), gr + "Previous ; Exit after last : Off ] "},
        {"by calculation without dialog",
         step(16, "<NoInteract state=\"True\"/><RowPageLocation value=\"ByCalculation\"/><Calculation><![CDATA[$rn]]></Calculation>"),
         gr + "With dialog: Off ; $rn ] ", false,
         {run("Go to Record/Request/Page"), run(" [ "), run("With dialog: "), run("Off"), run(" ; "), run("$rn", calc), run(" ]")}},
        {"by calculation, nothing else", step(16, "<RowPageLocation value=\"ByCalculation\"/>"), gr + "With dialog: On ;  ] "},
        {"next in small letters", step(16, "<RowPageLocation value=\"next\"/>"), gr + "Next ; Exit after last : Off ] "},
        {"no children", step(16), gr + " ] "},
        {"an unknown location", step(16, "<RowPageLocation value=\"Middle\"/>"), gr + " ] "},
        {"First ignores the other options",
         step(16, "<RowPageLocation value=\"First\"/><Exit state=\"True\"/><Calculation>1</Calculation>"), gr + "First ] "},
        {"a long calculation", step(16, "<RowPageLocation value=\"ByCalculation\"/><Calculation><![CDATA[" + forty + "]]></Calculation>"),
         gr + "With dialog: On ; " + forty + " ] ", false,
         {run("Go to Record/Request/Page"), run(" [ "), run("With dialog: "), run("On"), run(" ; "), cutRun(forty.left(25), calc),
          run(" ]")}},
    });
}

} // namespace
