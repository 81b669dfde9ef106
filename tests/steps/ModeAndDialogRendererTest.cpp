// The mode, find, sort, omit, print setup, revert, commit and password steps.
#include "StepsTestSupport.h"

using namespace stepstest;

namespace {

// Checks steps that share three optional settings: Pause, Restore and the dialog. They appear in
// that order, joined by semicolons, whatever the order of the children. The rows spread the
// combinations over seven step numbers, so a change to the shared wording shows up in several of
// them.
class ModeAndDialog : public StepsTest {};

TEST_F(ModeAndDialog, Lines)
{
    // Pause and NoInteract are shown whenever their element is present, with On or Off, whereas
    // Restore is shown only when True. Without children the brackets are therefore empty, unlike
    // Import Records, which shows its dialog setting even then. NoInteract is inverted: True gives
    // "With dialog: Off", and False or a missing state gives On. A second Pause does not undo the
    // first: True then False stays On. In a disabled step the slashes appear in the first run but
    // not in the text.
    checkCases({
        {"Browse with Pause off", step(55, "<Pause state=\"False\"/>"), QStringLiteral("Enter Browse Mode [ Pause: Off ]"), false,
         {run("Enter Browse Mode"), run(" [ "), run("Pause: "), run("Off"), run(" ]")}},
        {"Preview with Pause on", step(41, "<Pause state=\"True\"/>"), QStringLiteral("Enter Preview Mode [ Pause: On ]")},
        {"fixed order, not document order", step(22, "<Restore state=\"True\"/><Pause state=\"True\"/>"),
         QStringLiteral("Enter Find Mode [ Pause: On ; Restore ]")},
        {"all three", step(22, "<Pause state=\"False\"/><Restore state=\"True\"/><NoInteract state=\"False\"/>"),
         QStringLiteral("Enter Find Mode [ Pause: Off ; Restore ; With dialog: On ]")},
        {"Sort without dialog", step(39, "<NoInteract state=\"True\"/><Restore state=\"True\"/>"),
         QStringLiteral("Sort Records [ Restore ; With dialog: Off ]"), false,
         {run("Sort Records"), run(" [ "), run("Restore"), run(" ; "), run("With dialog: "), run("Off"), run(" ]")}},
        {"Sort with nothing set", step(39, "<NoInteract state=\"False\"/><Restore state=\"False\"/>"),
         QStringLiteral("Sort Records [ With dialog: On ]")},
        {"Pause and no dialog", step(28, "<Pause state=\"True\"/><NoInteract state=\"True\"/>"),
         QStringLiteral("Perform Find [ Pause: On ; With dialog: Off ]")},
        {"Restore false", step(28, "<Restore state=\"False\"/>"), QStringLiteral("Perform Find [  ]")},
        {"no children", step(28), QStringLiteral("Perform Find [  ]")},
        {"TRUE in capitals", step(75, "<NoInteract state=\"TRUE\"/>"), QStringLiteral("Commit Records/Requests [ With dialog: Off ]")},
        {"NoInteract without state", step(75, "<NoInteract/>"), QStringLiteral("Commit Records/Requests [ With dialog: On ]")},
        {"the first Pause is not undone", step(55, "<Pause state=\"True\"/><Pause state=\"False\"/>"),
         QStringLiteral("Enter Browse Mode [ Pause: On ]")},
        {"disabled", step(26, "<NoInteract state=\"True\"/>", false), QStringLiteral("Omit Multiple Records [ With dialog: Off ]"),
         false,
         {run("// Omit Multiple Records", disabled), run(" [ ", disabled), run("With dialog: ", disabled), run("Off", disabled),
          run(" ]", disabled)}},
    });
}

} // namespace
