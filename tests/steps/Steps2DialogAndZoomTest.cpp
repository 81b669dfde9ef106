// Show Custom Dialog, Set Use System Formats, Recover File and Set Zoom Level.
#include "StepsTestSupport.h"

using namespace stepstest;

namespace {

// Renders steps 87, 94, 95 and 97 from small pieces of XML and compares the result with the
// expected line. A row of a case table holds a case name, the step built from its id and child
// elements, and the full text; some rows add a flag and the runs of the drawn line. Text and runs
// are stated separately because they can differ, as they do for a long title.
class DialogAndZoom : public StepsTest {};

// CDATA lets callers pass quotes and & unescaped, but the calculation must not contain the closing
// mark ]]>. Both places are filled by one arg() call, so a %1 inside the calculation would stay as
// it is.
QString calculationIn(const char *element, const QString &calculation)
{
    return QStringLiteral("<%1><Calculation><![CDATA[%2]]></Calculation></%1>").arg(QLatin1String(element), calculation);
}

// The separator " ; " appears when both title and message have text. With neither, the opening " [
// " and the closing " ]" meet, which gives the two spaces in "[  ]".
TEST_F(DialogAndZoom, ShowCustomDialogLines)
{
    // The OK button has a Calculation of its own, one level deeper. No expected line shows it, so
    // a renderer that took any Calculation below the step would fail here.
    const QString buttons = QStringLiteral(
        "<Buttons><Button CommitState=\"True\"><Calculation><![CDATA[\"OK\"]]></Calculation></Button>"
        "<Button CommitState=\"False\"></Button></Buttons>");
    // One character more than the 25 that the drawn run keeps: the text shows the whole title, the
    // run loses the final s.
    const QString longTitle = QStringLiteral("\"Really delete \" & $counts"); // 26 characters
    ASSERT_EQ(longTitle.size(), 26);
    // The line break is written as &#13; because an XML parser turns a literal carriage return
    // into a line feed. The text keeps the return, while the run has a space in its place.
    checkCases({
        {"title and message", step(87, calculationIn("Title", "\"Error\"") + calculationIn("Message", "$message") + buttons),
         QStringLiteral("Show Custom Dialog [ \"Error\" ; $message ]"), false,
         {run("Show Custom Dialog"), run(" [ "), run("\"Error\"", calc), run(" ; "), run("$message", calc), run(" ]")}},
        {"title only", step(87, calculationIn("Title", "\"T\"")), QStringLiteral("Show Custom Dialog [ \"T\" ]")},
        {"message only", step(87, calculationIn("Message", "$m") + buttons), QStringLiteral("Show Custom Dialog [ $m ]")},
        {"no children", step(87), QStringLiteral("Show Custom Dialog [  ]"), false,
         {run("Show Custom Dialog"), run(" [ "), run(" ]")}},
        {"title and message without calculation text", step(87, "<Title></Title><Message><Calculation/></Message>"),
         QStringLiteral("Show Custom Dialog [  ]")},
        {"a long title", step(87, calculationIn("Title", longTitle)), QStringLiteral("Show Custom Dialog [ ") + longTitle + QStringLiteral(" ]"),
         false, {run("Show Custom Dialog"), run(" [ "), cutRun(longTitle.left(25), calc), run(" ]")}},
        {"a message of two lines", step(87, "<Message><Calculation>&quot;a&quot; &amp; \xC2\xB6&#13;&quot;b&quot;</Calculation></Message>"),
         QStringLiteral("Show Custom Dialog [ \"a\" & \u00B6\r\"b\" ]"), false,
         {run("Show Custom Dialog"), run(" [ "), run("\"a\" & \u00B6 \"b\"", calc), run(" ]")}},
    });
}

// NoInteract is the reverse of what the line shows: True gives "With dialog: Off", and a missing
// element counts as On.
TEST_F(DialogAndZoom, SetUseSystemFormatsAndRecoverFileLines)
{
    checkCases({
        {"system formats on", step(94, "<Set state=\"True\"/>"), QStringLiteral("Set Use System Formats [ On ]"), false,
         {run("Set Use System Formats"), run(" [ "), run("On"), run(" ]")}},
        {"system formats off", step(94, "<Set state=\"False\"/>"), QStringLiteral("Set Use System Formats [ Off ]")},
        {"another state shows itself", step(94, "<Set state=\"Sometimes\"/>"), QStringLiteral("Set Use System Formats [ Sometimes ]")},
        {"no Set", step(94), QStringLiteral("Set Use System Formats [  ]")},
        {"the last Set decides", step(94, "<Set state=\"True\"/><Set state=\"False\"/>"), QStringLiteral("Set Use System Formats [ Off ]")},
        {"chosen by id, not by content", step(94, "<Lock state=\"True\"/>"), QStringLiteral("Set Use System Formats [  ]")},
        {"recover without dialog", step(95, "<NoInteract state=\"True\"/>"), QStringLiteral("Recover File [ With dialog: Off ]"), false,
         {run("Recover File"), run(" [ "), run("With dialog: "), run("Off"), run(" ]")}},
        {"recover with dialog", step(95, "<NoInteract state=\"False\"/>"), QStringLiteral("Recover File [ With dialog: On ]")},
        {"recover without children", step(95), QStringLiteral("Recover File [ With dialog: On ]")},
    });
}

// Zoom In and Zoom Out are matched in any case; a number gets a percent sign. Unlike Set in step
// 94, where the last element decides, a Lock once True stays On.
TEST_F(DialogAndZoom, SetZoomLevelLines)
{
    // A missing Zoom and a Zoom without value differ: the first leaves an empty run, the second
    // still gets its sign and shows "%".
    checkCases({
        {"locked zoom in", step(97, "<Lock state=\"True\"/><Zoom value=\"ZoomIn\"/>"), QStringLiteral("Set Zoom Level [ Lock: On ; Zoom In ]"),
         false, {run("Set Zoom Level"), run(" [ "), run("Lock: "), run("On"), run(" ; "), run("Zoom In"), run(" ]")}},
        {"unlocked 100", step(97, "<Zoom value=\"100\"/>"), QStringLiteral("Set Zoom Level [ Lock: Off ; 100% ]")},
        {"zoom out in small letters", step(97, "<Zoom value=\"zoomout\"/>"), QStringLiteral("Set Zoom Level [ Lock: Off ; Zoom Out ]")},
        {"no Zoom", step(97), QStringLiteral("Set Zoom Level [ Lock: Off ;  ]"), false,
         {run("Set Zoom Level"), run(" [ "), run("Lock: "), run("Off"), run(" ; "), run(""), run(" ]")}},
        {"Zoom without value", step(97, "<Zoom/>"), QStringLiteral("Set Zoom Level [ Lock: Off ; % ]")},
        {"a lock True is never cleared", step(97, "<Lock state=\"True\"/><Lock state=\"False\"/><Zoom value=\"400\"/>"),
         QStringLiteral("Set Zoom Level [ Lock: On ; 400% ]")},
    });
}

} // namespace
