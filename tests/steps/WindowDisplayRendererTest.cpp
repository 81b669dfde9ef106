// Show/Hide Toolbars, Text Ruler and Menubar, View As and Adjust Window.
#include "StepsTestSupport.h"

using namespace stepstest;

namespace {

// Checks the window display steps 29, 92, 166, 30 and 31 in one table, each row rendering a small
// Step element and comparing its text and error mark. Their values are keywords that are
// translated into captions, and a value outside the known set shows nothing.
class WindowDisplay : public StepsTest {};

// The Lock part comes first and brings its own separator, so a locked menubar without an action
// reads "Lock: On ;  ]". The toolbar part appears only when its state is True. The last element
// decides even when it has no value: Hide followed by an empty WindowState shows nothing.
TEST_F(WindowDisplay, Lines)
{
    // Only three rows list runs; the others leave the list empty, which makes checkCases skip that
    // comparison. View As without children expects an empty run between the brackets. Captions are
    // not accepted as input: "ResizeToFit" becomes "Resize to Fit", but "Resize to Fit" itself is
    // unknown.
    checkCases({
        {"toolbars with everything",
         step(29, "<Lock state=\"False\"/><IncludeEditRecordToolbar state=\"True\"/><ShowHide value=\"Hide\"/>"),
         QStringLiteral("Show/Hide Toolbars [ Lock: Off ; Include Edit Record Toolbar ; Hide ]"), false,
         {run("Show/Hide Toolbars"), run(" [ "), run("Lock: "), run("Off"), run(" ; "), run("Include Edit Record Toolbar"),
          run(" ; "), run("Hide"), run(" ]")}},
        {"include off", step(29, "<Lock state=\"False\"/><IncludeEditRecordToolbar state=\"False\"/><ShowHide value=\"Hide\"/>"),
         QStringLiteral("Show/Hide Toolbars [ Lock: Off ; Hide ]")},
        {"ruler toggle", step(92, "<ShowHide value=\"Toggle\"/>"), QStringLiteral("Show/Hide Text Ruler [ Toggle ]")},
        {"menubar locked, shown", step(166, "<Lock state=\"True\"/><ShowHide value=\"Show\"/>"),
         QStringLiteral("Show/Hide Menubar [ Lock: On ; Show ]")},
        {"menubar locked, no action", step(166, "<Lock state=\"True\"/>"), QStringLiteral("Show/Hide Menubar [ Lock: On ;  ]")},
        {"hide in small letters", step(92, "<ShowHide value=\"hide\"/>"), QStringLiteral("Show/Hide Text Ruler [ Hide ]")},
        {"an unknown action", step(92, "<ShowHide value=\"Flash\"/>"), QStringLiteral("Show/Hide Text Ruler [  ]")},
        {"the last action counts", step(92, "<ShowHide value=\"Show\"/><ShowHide value=\"Hide\"/>"),
         QStringLiteral("Show/Hide Text Ruler [ Hide ]")},
        {"View as List", step(30, "<View value=\"List\"/>"), QStringLiteral("View As [ View as List ]"), false,
         {run("View As"), run(" [ "), run("View as List"), run(" ]")}},
        {"View as Form", step(30, "<View value=\"Form\"/>"), QStringLiteral("View As [ View as Form ]")},
        {"View as Table", step(30, "<View value=\"Table\"/>"), QStringLiteral("View As [ View as Table ]")},
        {"Cycle", step(30, "<View value=\"Cycle\"/>"), QStringLiteral("View As [ Cycle ]")},
        {"View As without children", step(30), QStringLiteral("View As [  ]"), false,
         {run("View As"), run(" [ "), run(""), run(" ]")}},
        {"Resize to Fit", step(31, "<WindowState value=\"ResizeToFit\"/>"), QStringLiteral("Adjust Window [ Resize to Fit ]")},
        {"Minimize", step(31, "<WindowState value=\"Minimize\"/>"), QStringLiteral("Adjust Window [ Minimize ]")},
        {"Maximize", step(31, "<WindowState value=\"Maximize\"/>"), QStringLiteral("Adjust Window [ Maximize ]")},
        {"Restore", step(31, "<WindowState value=\"Restore\"/>"), QStringLiteral("Adjust Window [ Restore ]")},
        {"Hide", step(31, "<WindowState value=\"Hide\"/>"), QStringLiteral("Adjust Window [ Hide ]")},
        {"the English words are no value", step(31, "<WindowState value=\"Resize to Fit\"/>"), QStringLiteral("Adjust Window [  ]")},
        {"a later state without value", step(31, "<WindowState value=\"Hide\"/><WindowState/>"), QStringLiteral("Adjust Window [  ]")},
    });
}

} // namespace
