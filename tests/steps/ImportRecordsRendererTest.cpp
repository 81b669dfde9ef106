// Import Records.
#include "StepsTestSupport.h"

using namespace stepstest;

namespace {

// Checks step 35, whose line has the dialog setting in every row, with the certificate option
// before it and Restore after it when they are set. Other children, such as the path list, leave
// the line unchanged.
class ImportRecords : public StepsTest {};

TEST_F(ImportRecords, Lines)
{
    // Shared by two rows that list the same three children in different order, to show that the
    // order in the line is fixed.
    const QString all = QStringLiteral("Import Records [ Verify SSL Certificates ; With dialog: Off ; Restore ]");
    // The optional runs carry their own separators, "Verify SSL Certificates ; " and " ; Restore",
    // so dropping either leaves a well-formed line. An option once set stays set: NoInteract TRUE
    // followed by False still gives Off. Element names and states match in any case, and a
    // NoInteract without state counts as not set, hence On.
    checkCases({
        {"no children", step(35), QStringLiteral("Import Records [ With dialog: On ]")},
        {"no dialog", step(35, "<NoInteract state=\"True\"/>"), QStringLiteral("Import Records [ With dialog: Off ]")},
        {"all three", step(35, "<Restore state=\"True\"/><NoInteract state=\"True\"/><VerifySSLCertificates state=\"True\"/>"), all,
         false,
         {run("Import Records"), run(" [ "), run("Verify SSL Certificates ; "), run("With dialog: "), run("Off"),
          run(" ; Restore"), run(" ]")}},
        {"all three, other order", step(35, "<VerifySSLCertificates state=\"True\"/><Restore state=\"True\"/><NoInteract state=\"True\"/>"),
         all},
        {"false states", step(35, "<VerifySSLCertificates state=\"False\"/><Restore state=\"False\"/>"),
         QStringLiteral("Import Records [ With dialog: On ]")},
        {"a later false does not undo", step(35, "<NoInteract state=\"TRUE\"/><NoInteract state=\"False\"/>"),
         QStringLiteral("Import Records [ With dialog: Off ]")},
        {"small letters", step(35, "<restore state=\"true\"/>"), QStringLiteral("Import Records [ With dialog: On ; Restore ]")},
        {"NoInteract without state", step(35, "<NoInteract/>"), QStringLiteral("Import Records [ With dialog: On ]")},
        {"other children", step(35, "<UniversalPathList>file:x.csv</UniversalPathList><ImportOptions/>"),
         QStringLiteral("Import Records [ With dialog: On ]")},
        {"disabled", step(35, {}, false), QStringLiteral("Import Records [ With dialog: On ]"), false,
         {run("// Import Records", disabled), run(" [ ", disabled), run("With dialog: ", disabled), run("On", disabled),
          run(" ]", disabled)}},
    });
}

} // namespace
