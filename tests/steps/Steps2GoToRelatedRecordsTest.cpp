// Go to Related Record: related-records options, source table, target layout, new window or
// animation.
#include "StepsTestSupport.h"

using namespace stepstest;

namespace {

// Renders step 74 with different sets of child elements and compares the text and, in some rows,
// the drawn runs. The line goes from the related-records options over the source table and the
// target layout to either the new window or the animation. Some options depend on others, and a
// missing table or layout name is drawn as an error, so the cases pair elements that influence
// each other. A second test goes through the animation words.
class GoToRelatedRecords : public StepsTest {};

// Shared by most rows. The id must not be 0, since a table with id 0 is left out of the line.
const QString table = QStringLiteral("<Table id=\"1065090\" name=\"Invoices\"/>");
const QString layout = QStringLiteral("<Layout id=\"12\" name=\"Invoice Detail\"/>");

// Absent and incomplete elements are told apart. No Table gives the error <Table Missing>, while
// id 0 drops the entry. No Layout means <Current Layout>, which is no error, but a Layout with an
// empty name is one. Id 0 does not matter for a layout that has a name.
TEST_F(GoToRelatedRecords, Lines)
{
    // Match found set needs Restore True beside it, and the animation needs ShowInNewWindow not to
    // be True, so this combination shows as many options as one line can hold.
    const QString all = QStringLiteral("<Restore state=\"True\"/><MatchAllRecords state=\"True\"/><ShowInNewWindow state=\"False\"/>") +
                        table + layout + QStringLiteral("<Animation value=\"SlideFromLeft\"/>");
    // The flag before the runs is true in just the rows that expect an error run. Repeated
    // elements follow different rules: a Restore once True is not cleared by a later False, but
    // the later of two tables replaces the earlier.
    checkCases({
        {"every option with an animation", step(74, all),
         QStringLiteral("Go to Related Record [ Show only related records ; Match found set ; From table: Invoices ; "
                        "Using layout: \"Invoice Detail\" ; Animation: Slide in from Left ]"),
         false,
         {run("Go to Related Record"), run(" [ "), run("Show only related records ; "), run("Match found set ; "), run("From table: "),
          run("Invoices", tableField), run(" ; "), run("Using layout: "), run("\"Invoice Detail\""),
          run(" ; Animation: Slide in from Left"), run(" ]")}},
        {"a new window instead of the animation",
         step(74, "<ShowInNewWindow state=\"True\"/>" + table + layout + "<Animation value=\"SlideFromLeft\"/>"),
         QStringLiteral("Go to Related Record [ From table: Invoices ; Using layout: \"Invoice Detail\" ; New window ]")},
        {"match found set needs related only", step(74, "<MatchAllRecords state=\"True\"/>" + table + layout),
         QStringLiteral("Go to Related Record [ From table: Invoices ; Using layout: \"Invoice Detail\" ]")},
        {"table id 0 leaves the table out", step(74, "<Table id=\"0\" name=\"\"/>"),
         QStringLiteral("Go to Related Record [ Using layout: <Current Layout> ]"), false,
         {run("Go to Related Record"), run(" [ "), run("Using layout: "), run("<Current Layout>"), run(" ]")}},
        {"no children", step(74), QStringLiteral("Go to Related Record [ From table: <Table Missing> ; Using layout: <Current Layout> ]"),
         true,
         {run("Go to Related Record"), run(" [ "), run("From table: "), run("<Table Missing>", error), run(" ; "), run("Using layout: "),
          run("<Current Layout>"), run(" ]")}},
        {"a layout without name", step(74, table + "<Layout id=\"12\" name=\"\"/>"),
         QStringLiteral("Go to Related Record [ From table: Invoices ; Using layout: <Layout Missing> ]"), true,
         {run("Go to Related Record"), run(" [ "), run("From table: "), run("Invoices", tableField), run(" ; "), run("Using layout: "),
          run("<Layout Missing>", error), run(" ]")}},
        {"layout id 0 with a name", step(74, table + "<Layout id=\"0\" name=\"Main\"/>"),
         QStringLiteral("Go to Related Record [ From table: Invoices ; Using layout: \"Main\" ]")},
        {"an unknown animation shows its value", step(74, table + "<Animation value=\"Dissolve\"/>"),
         QStringLiteral("Go to Related Record [ From table: Invoices ; Using layout: <Current Layout> ; Animation: Dissolve ]")},
        {"an animation without value", step(74, table + "<Animation/>"),
         QStringLiteral("Go to Related Record [ From table: Invoices ; Using layout: <Current Layout> ; Animation:  ]")},
        {"Restore true in small letters, then False", step(74, "<Restore state=\"true\"/><Restore state=\"False\"/>" + table),
         QStringLiteral("Go to Related Record [ Show only related records ; From table: Invoices ; Using layout: <Current Layout> ]")},
        {"the later of two tables", step(74, "<Table id=\"1\" name=\"Old\"/>" + table),
         QStringLiteral("Go to Related Record [ From table: Invoices ; Using layout: <Current Layout> ]")},
        {"Option and LayoutDestination change nothing",
         step(74, "<Option state=\"True\"/><LayoutDestination value=\"SelectedLayout\"/>" + table + layout),
         QStringLiteral("Go to Related Record [ From table: Invoices ; Using layout: \"Invoice Detail\" ]")},
    });
}

// An unknown value is shown as it stands, so a word missing from the renderer would not leave a
// gap but show, for example, FlipFromLeft in place of "Flip from Left".
TEST_F(GoToRelatedRecords, EveryAnimationHasItsWord)
{
    // Left the value in the XML, right the word in the line. The value zoomin is in small letters
    // to check that case is ignored.
    const std::pair<const char *, const char *> animations[] = {
        {"CrossDissolve", "Cross Dissolve"},       {"FlipFromLeft", "Flip from Left"},
        {"FlipFromRight", "Flip from Right"},      {"SlideFromBottom", "Slide in from Bottom"},
        {"SlideFromLeft", "Slide in from Left"},   {"SlideFromRight", "Slide in from Right"},
        {"SlideToBottom", "Slide out to Bottom"},  {"SlideToLeft", "Slide out to Left"},
        {"SlideToRight", "Slide out to Right"},    {"zoomin", "Zoom In"},
        {"ZoomOut", "Zoom Out"},
    };
    for (const auto &[value, word] : animations) {
        SCOPED_TRACE(value);
        // arg() binds before the plus sign, so it fills the Animation element alone and leaves the
        // table text untouched.
        const Rendered r = render(step(74, table + QStringLiteral("<Animation value=\"%1\"/>").arg(QLatin1String(value))));
        // The animation is the last option, so comparing the end is enough. With the label and the
        // bracket around it, the word must match as a whole.
        EXPECT_TRUE(r.text.endsWith(QStringLiteral(" ; Animation: ") + QLatin1String(word) + QStringLiteral(" ]"))) << r.text.toStdString();
    }
}

} // namespace
