// Go to Layout.
#include "StepsTestSupport.h"

using namespace stepstest;

namespace {

// Checks step 6, whose line has a layout part chosen by LayoutDestination and an animation part
// that is present in all rows. The destination decides how Layout is read: not at all for the
// original layout, by its name for a selected one, or through its Calculation when the layout is
// given by name or number. One test covers these combinations, the other the wording of the
// animations.
class GotoLayout : public StepsTest {};

TEST_F(GotoLayout, Lines)
{
    const QString gl = QStringLiteral("Go to Layout [ ");
    const QString forty = QStringLiteral("Case ( $mode = 1 ; \"Details\" ; \"Lists\" )");
    // Forty characters, so that the calculated layout name is cut to 25 in its run while the text
    // shows it whole.
    ASSERT_EQ(forty.size(), 40);
    // Only a selected layout without a usable name is an error; with no destination the layout
    // part is merely empty, even if a Layout is present. The two repeated elements follow opposite
    // rules: the first LayoutDestination counts, but the last Animation does. An absent Animation
    // reads None, one without a value leaves the word blank, and an unknown value such as Spin is
    // shown as it is. Known values match in any case, so zoomout gives Zoom Out.
    checkCases({
        {"original layout", step(6, "<LayoutDestination value=\"OriginalLayout\"/>"), gl + "original layout ; Animation : None ]",
         false, {run("Go to Layout"), run(" [ "), run("original layout"), run(" ; Animation : None"), run(" ]")}},
        {"a named layout", step(6, "<LayoutDestination value=\"SelectedLayout\"/><Layout id=\"3\" name=\"Detail\"/>"),
         gl + "\"Detail\" ; Animation : None ]"},
        {"a named layout with a slide", step(6, "<LayoutDestination value=\"SelectedLayout\"/><Layout name=\"Detail\"/><Animation value=\"SlideFromLeft\"/>"),
         gl + "\"Detail\" ; Animation : Slide in from Left ]"},
        {"the layout before its destination", step(6, "<Layout name=\"Detail\"/><LayoutDestination value=\"SelectedLayout\"/>"),
         gl + "\"Detail\" ; Animation : None ]"},
        {"a selected layout without Layout", step(6, "<LayoutDestination value=\"SelectedLayout\"/>"),
         gl + "<Layout Missing> ; Animation : None ]", true,
         {run("Go to Layout"), run(" [ "), run("<Layout Missing>", error), run(" ; Animation : None"), run(" ]")}},
        {"a selected layout with an empty name", step(6, "<LayoutDestination value=\"SelectedLayout\"/><Layout name=\"\"/>"),
         gl + "<Layout Missing> ; Animation : None ]", true},
        {"by name calculation", step(6, "<LayoutDestination value=\"LayoutNameByCalc\"/><Layout><Calculation><![CDATA[" + forty + "]]></Calculation></Layout>"),
         gl + forty + " ; Animation : None ]", false,
         {run("Go to Layout"), run(" [ "), cutRun(forty.left(25), calc), run(" ; Animation : None"), run(" ]")}},
        {"by number with an empty Layout", step(6, "<LayoutDestination value=\"LayoutNumberByCalc\"/><Layout/>"),
         gl + " ; Animation : None ]", false,
         {run("Go to Layout"), run(" [ "), run("", calc), run(" ; Animation : None"), run(" ]")}},
        {"no destination: the layout is not read", step(6, "<Layout name=\"Detail\"/>"), gl + " ; Animation : None ]"},
        {"no children", step(6), gl + " ; Animation : None ]"},
        {"only the first destination counts",
         step(6, "<LayoutDestination value=\"OriginalLayout\"/><LayoutDestination value=\"SelectedLayout\"/><Layout name=\"D\"/>"),
         gl + "original layout ; Animation : None ]"},
        {"a destination in small letters", step(6, "<LayoutDestination value=\"selectedlayout\"/><Layout name=\"D\"/>"),
         gl + "\"D\" ; Animation : None ]"},
        {"an unknown animation shows its value", step(6, "<LayoutDestination value=\"OriginalLayout\"/><Animation value=\"Spin\"/>"),
         gl + "original layout ; Animation : Spin ]"},
        {"an animation without value", step(6, "<LayoutDestination value=\"OriginalLayout\"/><Animation/>"),
         gl + "original layout ; Animation :  ]"},
        {"zoomout in small letters", step(6, "<Animation value=\"zoomout\"/>"), gl + " ; Animation : Zoom Out ]"},
        {"the last animation counts", step(6, "<Animation value=\"ZoomIn\"/><Animation value=\"CrossDissolve\"/>"),
         gl + " ; Animation : Cross Dissolve ]"},
    });
}

// Runs eleven animation values through the renderer one by one and compares only the text, since
// the runs are covered by the test above.
TEST_F(GotoLayout, EveryAnimationWord)
{
    // The words can't be had by splitting the value at its capitals: SlideFrom becomes "Slide in
    // from" and SlideTo "Slide out to", while FlipFrom gets no "in".
    const std::pair<const char *, const char *> words[] = {
        {"CrossDissolve", "Cross Dissolve"},       {"FlipFromLeft", "Flip from Left"},
        {"FlipFromRight", "Flip from Right"},      {"SlideFromBottom", "Slide in from Bottom"},
        {"SlideFromLeft", "Slide in from Left"},   {"SlideFromRight", "Slide in from Right"},
        {"SlideToBottom", "Slide out to Bottom"},  {"SlideToLeft", "Slide out to Left"},
        {"SlideToRight", "Slide out to Right"},    {"ZoomIn", "Zoom In"},
        {"ZoomOut", "Zoom Out"},
    };
    for (const auto &[value, word] : words) {
        // The rows share one assertion, so the trace is what names the failing value.
        SCOPED_TRACE(value);
        // No destination is given, so the layout part is empty and two spaces follow the bracket:
        // FlipFromLeft gives "Go to Layout [  ; Animation : Flip from Left ]".
        EXPECT_EQ(render(step(6, QStringLiteral("<Animation value=\"%1\"/>").arg(QLatin1String(value)))).text,
                  QStringLiteral("Go to Layout [  ; Animation : %1 ]").arg(QLatin1String(word)));
    }
}

} // namespace
