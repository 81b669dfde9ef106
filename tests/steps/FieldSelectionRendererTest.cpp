// Go to Field, Cut, Copy, Paste, Clear and Check Selection.
#include "StepsTestSupport.h"

using namespace stepstest;

namespace {

// Pins the line that steps 17, 18 and 46 to 49 give for a SelectAll child and a Field child. Each
// row pairs a step's XML with the expected text. The flag after the text is true in the rows that
// hold a missing marker, and the run list, where given, fixes how the line is split and coloured.
class FieldSelection : public StepsTest {};

TEST_F(FieldSelection, Lines)
{
    const QString field = QStringLiteral("<Field table=\"Contacts\" id=\"2\" name=\"Email\"/>");
    // Step 18 words the selection as Select, while 17 and 46 say Select/perform. An empty table
    // leaves just the table marker, but an empty name keeps the Contacts:: prefix in front of the
    // field marker. In the last row the second Field replaces the first and, having no id, shows
    // nothing, so two spaces remain between the brackets.
    checkCases({
        {"Go to Field with Select", step(17, "<SelectAll state=\"True\"/>" + field),
         QStringLiteral("Go to Field [ Select/perform ; Contacts::Email ]"), false,
         {run("Go to Field"), run(" [ "), run("Select/perform"), run(" ; "), run("Contacts::Email", tableField), run(" ]")}},
        {"Check Selection with Select", step(18, "<SelectAll state=\"True\"/>" + field),
         QStringLiteral("Check Selection [ Select ; Contacts::Email ]")},
        {"Paste with a field only", step(48, field), QStringLiteral("Paste [ Contacts::Email ]")},
        {"Cut with Select only", step(46, "<SelectAll state=\"True\"/>"), QStringLiteral("Cut [ Select/perform ]")},
        {"Clear without children", step(49), QStringLiteral("Clear [  ]")},
        {"Clear with Select false", step(49, "<SelectAll state=\"False\"/>"), QStringLiteral("Clear [  ]")},
        {"Copy with a missing table", step(47, "<Field table=\"\" id=\"2\" name=\"Email\"/>"),
         QStringLiteral("Copy [ <Table Missing> ]"), true, {run("Copy"), run(" [ "), run("<Table Missing>", error), run(" ]")}},
        {"Copy with a missing field", step(47, "<Field table=\"Contacts\" id=\"2\" name=\"\"/>"),
         QStringLiteral("Copy [ Contacts::<Field Missing> ]"), true,
         {run("Copy"), run(" [ "), run("Contacts::", tableField), run("<Field Missing>", error), run(" ]")}},
        {"a variable target is not shown", step(17, "<SelectAll state=\"True\"/><Field>$f</Field>"),
         QStringLiteral("Go to Field [ Select/perform ]")},
        {"the last Field counts", step(17, field + "<Field table=\"T\" name=\"x\"/>"), QStringLiteral("Go to Field [  ]")},
    });
}

} // namespace
