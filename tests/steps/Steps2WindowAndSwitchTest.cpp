// Refresh Window, Scroll Window, Set Multi-User and Allow User Abort.
#include "StepsTestSupport.h"

using namespace stepstest;

namespace {

// Checks steps 80, 81, 84 and 85, whose brackets hold plain settings instead of fields or
// calculations. Each row goes through render() and is compared by checkCases. What differs between
// the steps is how repeated, missing and unknown values are treated, so a rule seen in one test
// must not be carried over to another.
class WindowAndSwitch : public StepsTest {};

// Each flag counts as set when one of its elements says True in any letter case, so a later False
// does not clear it. The separator appears only between two shown parts. With neither flag set,
// the brackets stay with two blanks between them, and the runs hold no empty piece for the missing
// content.
TEST_F(WindowAndSwitch, RefreshWindowLines)
{
    checkCases({
        {"both caches", step(80, "<Option state=\"True\"/><FlushSQLData state=\"True\"/>"),
         QStringLiteral("Refresh Window [ Flush cached join results ; Flush cached external data ]"), false,
         {run("Refresh Window"), run(" [ "), run("Flush cached join results"), run(" ; "), run("Flush cached external data"), run(" ]")}},
        {"external data only", step(80, "<FlushSQLData state=\"True\"/>"), QStringLiteral("Refresh Window [ Flush cached external data ]")},
        {"join results only", step(80, "<Option state=\"True\"/>"), QStringLiteral("Refresh Window [ Flush cached join results ]")},
        {"both False", step(80, "<Option state=\"False\"/><FlushSQLData state=\"False\"/>"), QStringLiteral("Refresh Window [  ]")},
        {"no children", step(80), QStringLiteral("Refresh Window [  ]"), false, {run("Refresh Window"), run(" [ "), run(" ]")}},
        {"True then False, True in capitals", step(80, "<Option state=\"TRUE\"/><Option state=\"False\"/>"),
         QStringLiteral("Refresh Window [ Flush cached join results ]")},
    });
}

// Known values are matched without regard to case and shown in their spaced form, so "pagedown"
// gives "Page Down". An unknown value is passed through as written instead of being dropped. Of
// several operations the last one counts: Home followed by End shows End.
TEST_F(WindowAndSwitch, ScrollWindowLines)
{
    checkCases({
        {"page down", step(81, "<ScrollOperation value=\"PageDown\"/>"), QStringLiteral("Scroll Window [ Page Down ]"), false,
         {run("Scroll Window"), run(" [ "), run("Page Down"), run(" ]")}},
        {"page down in small letters", step(81, "<ScrollOperation value=\"pagedown\"/>"), QStringLiteral("Scroll Window [ Page Down ]")},
        {"home", step(81, "<ScrollOperation value=\"Home\"/>"), QStringLiteral("Scroll Window [ Home ]")},
        {"page up", step(81, "<ScrollOperation value=\"PageUp\"/>"), QStringLiteral("Scroll Window [ Page Up ]")},
        {"to selection", step(81, "<ScrollOperation value=\"ToSelection\"/>"), QStringLiteral("Scroll Window [ To Selection ]")},
        {"an unknown value shows itself", step(81, "<ScrollOperation value=\"Sideways\"/>"), QStringLiteral("Scroll Window [ Sideways ]")},
        {"no operation", step(81), QStringLiteral("Scroll Window [  ]")},
        {"the last operation wins", step(81, "<ScrollOperation value=\"Home\"/><ScrollOperation value=\"End\"/>"),
         QStringLiteral("Scroll Window [ End ]")},
    });
}

// Both steps show one switch but read it from different places: 84 from the value of MultiUser, 85
// from the state of Set. Each ignores the other's element. Of two MultiUser elements the last
// decides, so True then False gives Off, unlike the flags of Refresh Window.
TEST_F(WindowAndSwitch, MultiUserAndUserAbortLines)
{
    // Without a Set element, step 85 still hands over an empty run between the brackets, so the
    // expected list has four runs, not three. Its name is drawn in the script flow colour, while
    // that of step 84 is black.
    checkCases({
        {"on hidden", step(84, "<MultiUser value=\"OnHidden\"/>"), QStringLiteral("Set Multi-User [ On (Hidden) ]"), false,
         {run("Set Multi-User"), run(" [ "), run("On (Hidden)"), run(" ]")}},
        {"on hidden in small letters", step(84, "<MultiUser value=\"onhidden\"/>"), QStringLiteral("Set Multi-User [ On (Hidden) ]")},
        {"multi-user True", step(84, "<MultiUser value=\"True\"/>"), QStringLiteral("Set Multi-User [ On ]")},
        {"the last MultiUser wins", step(84, "<MultiUser value=\"True\"/><MultiUser value=\"False\"/>"),
         QStringLiteral("Set Multi-User [ Off ]")},
        {"a Set element is not the multi-user setting", step(84, "<Set state=\"True\"/>"), QStringLiteral("Set Multi-User [  ]")},
        {"allow abort on", step(85, "<Set state=\"True\"/>"), QStringLiteral("Allow User Abort [ On ]"), false,
         {run("Allow User Abort", flow), run(" [ "), run("On"), run(" ]")}},
        {"allow abort off", step(85, "<Set state=\"False\"/>"), QStringLiteral("Allow User Abort [ Off ]")},
        {"another word shows itself", step(85, "<Set state=\"Maybe\"/>"), QStringLiteral("Allow User Abort [ Maybe ]")},
        {"Set without state", step(85, "<Set/>"), QStringLiteral("Allow User Abort [  ]")},
        {"no Set", step(85), QStringLiteral("Allow User Abort [  ]"), false,
         {run("Allow User Abort", flow), run(" [ "), run(""), run(" ]")}},
        {"a MultiUser element is not the abort setting", step(85, "<MultiUser value=\"True\"/>"), QStringLiteral("Allow User Abort [  ]")},
    });
}

} // namespace
