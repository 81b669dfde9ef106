// Open File and Close File.
#include "StepsTestSupport.h"

using namespace stepstest;

namespace {

// Covers steps 33 and 34, which both show the name from FileReference in quotes but treat a
// missing one differently. Step 33 leads with the Open hidden setting, Off when there is no
// Option, and marks the absent file as unknown. Step 34 can mean the current file instead.
class FileSteps : public StepsTest {};

TEST_F(FileSteps, Lines)
{
    // For step 34 the Option decides what an absent reference means: with no Option or state False
    // the line reads Current File, with True alone it is an error. A reference with an empty name
    // is an error too, even without an Option. Of two references, A then B, B is shown.
    checkCases({
        {"Open File, shown", step(33, "<Option state=\"False\"/><FileReference id=\"1\" name=\"Sales\"/>"),
         QStringLiteral("Open File [ Open hidden: Off ; \"Sales\" ]"), false,
         {run("Open File"), run(" [ "), run("Open hidden: "), run("Off"), run(" ; "), run("\"Sales\""), run(" ]")}},
        {"Open File hidden without reference", step(33, "<Option state=\"True\"/>"),
         QStringLiteral("Open File [ Open hidden: On ; <unknown> ]"), true,
         {run("Open File"), run(" [ "), run("Open hidden: "), run("On"), run(" ; "), run("<unknown>", error), run(" ]")}},
        {"Open File without children", step(33), QStringLiteral("Open File [ Open hidden: Off ; <unknown> ]"), true},
        {"the second reference counts", step(33, "<Option state=\"False\"/><FileReference name=\"A\"/><FileReference name=\"B\"/>"),
         QStringLiteral("Open File [ Open hidden: Off ; \"B\" ]")},
        {"Close File without children", step(34), QStringLiteral("Close File [ Current File ]"), false,
         {run("Close File"), run(" [ "), run("Current File"), run(" ]")}},
        {"Close File with option false", step(34, "<Option state=\"False\"/>"), QStringLiteral("Close File [ Current File ]")},
        {"Close File named", step(34, "<FileReference name=\"Sales\"/>"), QStringLiteral("Close File [ \"Sales\" ]")},
        {"Close File with option true alone", step(34, "<Option state=\"True\"/>"), QStringLiteral("Close File [ <unknown> ]"), true},
        {"Close File with an empty reference", step(34, "<FileReference name=\"\"/>"), QStringLiteral("Close File [ <unknown> ]"),
         true},
        {"a quote in the name is shown as it is", step(34, "<FileReference name=\"a&quot;b\"/>"),
         QStringLiteral("Close File [ \"a\"b\" ]")},
    });
}

} // namespace
