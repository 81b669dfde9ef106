// Pause/Resume Script and Send Mail.
#include "StepsTestSupport.h"

using namespace stepstest;

namespace {

// Renders steps 62 and 63, where one element decides which form the line takes and which other
// elements count. PauseTime switches between the word Indefinitely and a duration with its
// calculation; SendViaSMTP switches between the server and the mail client with its dialog option.
// The cases place the deciding element before and after the ones it overrules.
class PauseAndMail : public StepsTest {};

// Duration is the default form, so a step without PauseTime shows it even with no calculation. Of
// several calculations the last one that has text is used: 1 then 2 gives 2, 1 then an empty
// element stays 1.
TEST_F(PauseAndMail, PauseResumeScriptLines)
{
    // The text has 41 characters. The line shows them all, the expected run is built from the
    // first 25.
    const QString forty = QStringLiteral("Let ( [ a = 1 ; b = 2 ; c = 3 ] ; a + b )");
    // Stops the test if the calculation is ever shortened so far that nothing would be cut.
    ASSERT_GT(forty.size(), 25);
    checkCases({
        {"indefinitely", step(62, "<PauseTime value=\"Indefinitely\"/>"), QStringLiteral("Pause/Resume Script [ Indefinitely ]"),
         false, {run("Pause/Resume Script", flow), run(" [ "), run("Indefinitely"), run(" ]")}},
        {"a duration", step(62, "<PauseTime value=\"ForDuration\"/><Calculation>5</Calculation>"),
         QStringLiteral("Pause/Resume Script [ Duration (seconds): 5 ]"), false,
         {run("Pause/Resume Script", flow), run(" [ "), run("Duration (seconds): "), run("5", calc), run(" ]")}},
        {"a long duration calculation", step(62, "<Calculation><![CDATA[" + forty + "]]></Calculation>"),
         QStringLiteral("Pause/Resume Script [ Duration (seconds): ") + forty + QStringLiteral(" ]"), false,
         {run("Pause/Resume Script", flow), run(" [ "), run("Duration (seconds): "), cutRun(forty.left(25), calc), run(" ]")}},
        {"no children", step(62), QStringLiteral("Pause/Resume Script [ Duration (seconds):  ]")},
        {"indefinitely hides the calculation", step(62, "<Calculation>5</Calculation><PauseTime value=\"Indefinitely\"/>"),
         QStringLiteral("Pause/Resume Script [ Indefinitely ]")},
        {"Indefinitely in capitals", step(62, "<PauseTime value=\"INDEFINITELY\"/>"), QStringLiteral("Pause/Resume Script [ Indefinitely ]")},
        {"the second of two calculations", step(62, "<Calculation>1</Calculation><Calculation>2</Calculation>"),
         QStringLiteral("Pause/Resume Script [ Duration (seconds): 2 ]")},
        {"an empty calculation keeps the earlier", step(62, "<Calculation>1</Calculation><Calculation/>"),
         QStringLiteral("Pause/Resume Script [ Duration (seconds): 1 ]")},
    });
}

// With SMTP the line says "No dialog" whatever NoInteract holds. For the mail client NoInteract is
// reversed: True gives "With dialog: Off", False or a missing element gives On.
TEST_F(PauseAndMail, SendMailLines)
{
    // SendViaSMTP is matched in any case, and False has the same effect as leaving it out.
    checkCases({
        {"via SMTP", step(63, "<SendViaSMTP state=\"True\"/>"), QStringLiteral("Send Mail [ Send via SMTP Server ; No dialog ]"), false,
         {run("Send Mail"), run(" [ "), run("Send via SMTP Server"), run(" ; No dialog"), run(" ]")}},
        {"via SMTP ignores NoInteract False", step(63, "<NoInteract state=\"False\"/><SendViaSMTP state=\"True\"/>"),
         QStringLiteral("Send Mail [ Send via SMTP Server ; No dialog ]")},
        {"via SMTP ignores NoInteract True", step(63, "<NoInteract state=\"True\"/><SendViaSMTP state=\"TRUE\"/>"),
         QStringLiteral("Send Mail [ Send via SMTP Server ; No dialog ]")},
        {"SMTP False is the mail client", step(63, "<SendViaSMTP state=\"False\"/>"),
         QStringLiteral("Send Mail [ Send via E-mail Client ; With dialog: On ]")},
        {"mail client without dialog", step(63, "<NoInteract state=\"True\"/>"),
         QStringLiteral("Send Mail [ Send via E-mail Client ; With dialog: Off ]"), false,
         {run("Send Mail"), run(" [ "), run("Send via E-mail Client"), run(" ; With dialog: "), run("Off"), run(" ]")}},
        {"no children", step(63), QStringLiteral("Send Mail [ Send via E-mail Client ; With dialog: On ]")},
    });
}

} // namespace
