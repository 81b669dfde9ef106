// The default, flow-control and comment renderers.
#include "StepsTestSupport.h"

using namespace stepstest;

namespace {

// Checks three kinds of line: a step shown by its name alone whatever its children, flow-control
// steps with an optional calculation in brackets, and comments. The rows compare the full text
// separately from the coloured runs, because the two differ on purpose: runs are shortened, and a
// disabled step gets its slashes only in the runs.
class FlowAndComment : public StepsTest {};

const QString forty = QStringLiteral("Let ( [ a = 1 ; b = 2 ; c = 3 ] ; a + b)"); // 40 characters
const QString fifty = forty + QStringLiteral("0123456789");

TEST_F(FlowAndComment, Lines)
{
    // The long If row relies on this length exceeding 25; the row beside it uses exactly 25
    // characters and expects an uncut run, so the limit itself still fits.
    ASSERT_EQ(forty.size(), 40);
    // Exceeds the 120 characters a comment run may hold. The leading "# " counts towards them, so
    // 118 of the 150 remain in the run while the text keeps them all.
    const QString hundredFifty = QString(QStringLiteral("x")).repeated(150);
    // The bracketed flow lines end in a space, in the text and in the last run alike. A carriage
    // return stays in the text but becomes a space in the run. An empty Calculation does not clear
    // an earlier one: x followed by an empty element still gives x. An empty comment has "#" as
    // its text but an empty run. When a step is disabled, the slashes join the first run and one
    // colour replaces the flow, calculation and comment colours.
    checkCases({
        {"default: Set Variable, whatever its children", step(141, "<Name>$x</Name><Value><Calculation>1</Calculation></Value>"),
         QStringLiteral("Set Variable"), false, {run("Set Variable")}},
        {"End If in the flow colour", step(70), QStringLiteral("End If"), false, {run("End If", flow)}},
        {"Else without children", step(69), QStringLiteral("Else"), false, {run("Else", flow)}},
        {"If with a long calculation", step(68, "<Calculation><![CDATA[" + forty + "]]></Calculation>"),
         QStringLiteral("If [ ") + forty + QStringLiteral(" ] "), false,
         {run("If", flow), run(" [ "), cutRun(forty.left(25), calc), run(" ] ")}},
        {"If with exactly 25 characters", step(68, "<Calculation>" + forty.left(25) + "</Calculation>"),
         QStringLiteral("If [ ") + forty.left(25) + QStringLiteral(" ] "), false,
         {run("If", flow), run(" [ "), run(forty.left(25), calc), run(" ] ")}},
        // FileMaker's return inside a calculation, kept as a carriage return by the reference.
        {"a calculation of two lines", step(72, "<Calculation>a&#13;b</Calculation>"),
         QStringLiteral("Exit Loop If [ a\rb ] "), false,
         {run("Exit Loop If", flow), run(" [ "), run("a b", calc), run(" ] ")}},
        {"Exit Script with an empty Calculation", step(103, "<Calculation></Calculation>"),
         QStringLiteral("Exit Script [  ] ")},
        {"an empty Calculation after a full one keeps the text", step(68, "<Calculation>x</Calculation><Calculation/>"),
         QStringLiteral("If [ x ] ")},
        {"Halt Script", step(90), QStringLiteral("Halt Script"), false, {run("Halt Script", flow)}},
        {"disabled If", step(68, "<Calculation>x</Calculation>", false), QStringLiteral("If [ x ] "), false,
         {run("// If", disabled), run(" [ ", disabled), run("x", disabled), run(" ] ", disabled)}},
        {"a comment", step(89, "<Text>PURPOSE: Do something</Text>"), QStringLiteral("# PURPOSE: Do something"), false,
         {run("# PURPOSE: Do something", comment)}},
        {"a long comment is cut after 120 characters", step(89, "<Text>" + hundredFifty + "</Text>"),
         QStringLiteral("# ") + hundredFifty, false, {cutRun(QStringLiteral("# ") + hundredFifty.left(118), comment)}},
        {"an empty comment element", step(89, "<Text></Text>"), QStringLiteral("#"), false, {run("", comment)}},
        {"a comment without Text", step(89), QStringLiteral("#"), false, {run("", comment)}},
        {"a disabled comment", step(89, "<Text>old</Text>", false), QStringLiteral("# old"), false,
         {run("// # old", disabled)}},
    });
    (void)fifty;
}

} // namespace
