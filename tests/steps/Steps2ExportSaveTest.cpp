// Export Records and Save a Copy as: their options and the file name of the output path list.
#include "StepsTestSupport.h"

using namespace stepstest;

namespace {

// Renders steps 36 and 37 and compares their option lists, both as text and as drawn runs. The
// child elements can come in any order, while the line has a fixed one, so the cases mix the order
// and repeat elements to show which value wins. Both steps get their file name from a
// UniversalPathList, built by a small helper. A last test renders step 36 in another language and
// takes the expected words from the dictionaries.
class ExportAndSave : public StepsTest {};

// The list goes into the XML as it is, neither escaped nor in CDATA, so it must not contain & or
// <. Line breaks and semicolons are allowed and serve to join several paths.
QString paths(const QString &list)
{
    return QStringLiteral("<UniversalPathList type=\"Embedded\">") + list + QStringLiteral("</UniversalPathList>");
}

// The shown file name is the last part of one path: file:/Volumes/Data/Exports/contacts.csv gives
// "contacts.csv". Of paths joined by a semicolon the first is used, of paths on separate lines the
// last. A variable such as $path is shown whole, in the same quotes.
TEST_F(ExportAndSave, ExportRecordsLines)
{
    // ExportOptions stands before Restore here, yet its character set is shown, and shown last.
    // The renderer therefore has to remember the value until it has seen the other elements, and
    // cannot write options as it meets them.
    const QString everything = QStringLiteral(
        "<ExportOptions CharacterSet=\"UTF-8\" FormatUsingCurrentLayout=\"False\"/>"
        "<Restore state=\"True\"/><AutoOpen state=\"True\"/>"
        "<UniversalPathList type=\"Embedded\">file:/Volumes/Data/Exports/contacts.csv</UniversalPathList>"
        "<CreateEmail state=\"True\"/><NoInteract state=\"True\"/><CreateDirectories state=\"True\"/>");
    // The character set depends on two elements. Without Restore True, or without any
    // ExportOptions, nothing is added; with both but no CharacterSet attribute, the separator
    // still appears with nothing after it. Paths have a similar fine line: one ending in / gives
    // empty quotes, one ending in : gives no entry at all. In the disabled row the // stands in
    // the first run but not in the text.
    checkCases({
        {"no children", step(36), QStringLiteral("Export Records [ With dialog: On ]"), false,
         {run("Export Records"), run(" [ "), run("With dialog: "), run("On"), run(" ]")}},
        {"every option, in any order", step(36, everything),
         QStringLiteral("Export Records [ With dialog: Off ; Create directories: On ; \"contacts.csv\" ; "
                        "Automatically open ; Create email ; UTF-8 ]"),
         false,
         {run("Export Records"), run(" [ "), run("With dialog: "), run("Off"), run(" ; Create directories: "), run("On"),
          run(" ; \"contacts.csv\""), run(" ; Automatically open"), run(" ; Create email"), run(" ; UTF-8"), run(" ]")}},
        {"Create directories False shows Off", step(36, "<CreateDirectories state=\"False\"/>"),
         QStringLiteral("Export Records [ With dialog: On ; Create directories: Off ]")},
        {"AutoOpen and CreateEmail False show nothing", step(36, "<AutoOpen state=\"False\"/><CreateEmail state=\"False\"/>"),
         QStringLiteral("Export Records [ With dialog: On ]")},
        {"Restore without export options", step(36, "<Restore state=\"True\"/>"), QStringLiteral("Export Records [ With dialog: On ]")},
        {"a character set without Restore True", step(36, "<Restore state=\"False\"/><ExportOptions CharacterSet=\"UTF-8\"/>"),
         QStringLiteral("Export Records [ With dialog: On ]")},
        {"Restore with options that have no character set", step(36, "<Restore state=\"True\"/><ExportOptions/>"),
         QStringLiteral("Export Records [ With dialog: On ;  ]")},
        {"a later ExportOptions without character set empties it",
         step(36, "<ExportOptions CharacterSet=\"Unicode\"/><ExportOptions/><Restore state=\"True\"/>"),
         QStringLiteral("Export Records [ With dialog: On ;  ]")},
        {"a variable as the path", step(36, paths("$path")), QStringLiteral("Export Records [ With dialog: On ; \"$path\" ]")},
        {"the first of paths joined by ;", step(36, paths("file:out.csv;file:/x/other.csv")),
         QStringLiteral("Export Records [ With dialog: On ; \"out.csv\" ]")},
        {"the last of paths on separate lines", step(36, paths("file:new.csv\nfile:/Backups/old.csv")),
         QStringLiteral("Export Records [ With dialog: On ; \"old.csv\" ]")},
        {"a path ending in / gives empty quotes", step(36, paths("file:/Exports/")),
         QStringLiteral("Export Records [ With dialog: On ; \"\" ]")},
        {"a path ending in : gives no file name", step(36, paths("file:")), QStringLiteral("Export Records [ With dialog: On ]")},
        {"an empty path list", step(36, "<UniversalPathList></UniversalPathList>"),
         QStringLiteral("Export Records [ With dialog: On ]")},
        {"a later empty path list keeps the earlier name", step(36, paths("file:a.csv") + "<UniversalPathList/>"),
         QStringLiteral("Export Records [ With dialog: On ; \"a.csv\" ]")},
        {"a later path list replaces the name", step(36, paths("file:a.csv") + paths("file:b.csv")),
         QStringLiteral("Export Records [ With dialog: On ; \"b.csv\" ]")},
        {"names and True in any case", step(36, "<noInteract state=\"TRUE\"/><autoopen state=\"true\"/>"),
         QStringLiteral("Export Records [ With dialog: Off ; Automatically open ]")},
        {"disabled: same text, grey runs", step(36, "<NoInteract state=\"True\"/>", false),
         QStringLiteral("Export Records [ With dialog: Off ]"), false,
         {run("// Export Records", disabled), run(" [ ", disabled), run("With dialog: ", disabled), run("Off", disabled),
          run(" ]", disabled)}},
    });
}

// The copy type has its place in the line even when it is unknown, which is why a step without
// children has an empty run between the brackets and a lone file name is followed by " ;  ]". The
// separator belongs to the run of the file name here, whereas in Export Records it leads the run
// of the next option. Create directories comes last, not before the file name.
TEST_F(ExportAndSave, SaveACopyAsLines)
{
    // A later SaveAsType replaces the word only if its value is known: Copy then Clone shows the
    // clone, Copy then Mirror keeps the copy. The file name follows the same rules as in step 36:
    // a path ending in / gives empty quotes, an empty list gives nothing, and of two lines, parted
    // by \r here, the last is taken.
    checkCases({
        {"no children: the empty copy type still stands", step(37), QStringLiteral("Save a Copy as [  ]"), false,
         {run("Save a Copy as"), run(" [ "), run(""), run(" ]")}},
        {"file, compacted copy, open and directories",
         step(37, paths("filemac:/Macintosh HD/Backups/Invoices backup.fmp12") +
                      "<SaveAsType value=\"CompactedCopy\"/><AutoOpen state=\"True\"/><CreateEmail state=\"False\"/>"
                      "<CreateDirectories state=\"True\"/>"),
         QStringLiteral("Save a Copy as [ \"Invoices backup.fmp12\" ; compacted copy (smaller) ; Automatically open ; "
                        "Create directories: On ]"),
         false,
         {run("Save a Copy as"), run(" [ "), run("\"Invoices backup.fmp12\" ; "), run("compacted copy (smaller)"),
          run(" ; Automatically open"), run(" ; Create directories: "), run("On"), run(" ]")}},
        {"clone", step(37, "<SaveAsType value=\"Clone\"/>"), QStringLiteral("Save a Copy as [ clone (no records) ]")},
        {"self-contained copy and email", step(37, "<SaveAsType value=\"SelfContainedCopy\"/><CreateEmail state=\"True\"/>"),
         QStringLiteral("Save a Copy as [ self-contained copy (single file) ; Create email ]")},
        {"a file without copy type", step(37, paths("file:copy.fmp12")), QStringLiteral("Save a Copy as [ \"copy.fmp12\" ;  ]")},
        {"copy in small letters", step(37, "<SaveAsType value=\"copy\"/>"), QStringLiteral("Save a Copy as [ copy of current file ]")},
        {"an unknown type keeps the earlier word", step(37, "<SaveAsType value=\"Copy\"/><SaveAsType value=\"Mirror\"/>"),
         QStringLiteral("Save a Copy as [ copy of current file ]")},
        {"a later known type replaces it", step(37, "<SaveAsType value=\"Copy\"/><SaveAsType value=\"Clone\"/>"),
         QStringLiteral("Save a Copy as [ clone (no records) ]")},
        {"directories Off", step(37, "<CreateDirectories state=\"False\"/><SaveAsType value=\"Copy\"/>"),
         QStringLiteral("Save a Copy as [ copy of current file ; Create directories: Off ]")},
        {"a variable as the path", step(37, paths("$target")), QStringLiteral("Save a Copy as [ \"$target\" ;  ]")},
        {"a path ending in /", step(37, paths("file:/Backups/") + "<SaveAsType value=\"Copy\"/>"),
         QStringLiteral("Save a Copy as [ \"\" ; copy of current file ]")},
        {"an empty path list", step(37, "<UniversalPathList></UniversalPathList><SaveAsType value=\"Copy\"/>"),
         QStringLiteral("Save a Copy as [ copy of current file ]")},
        {"paths on separate lines", step(37, paths("file:a.fmp12\rfile:b.fmp12")),
         QStringLiteral("Save a Copy as [ \"b.fmp12\" ;  ]")},
    });
}

// The words are looked up by key in the preference language (the German table holds FileMaker's
// English words for most of these keys).
TEST_F(ExportAndSave, WordsFollowTheLanguage)
{
    // Must come before render(), because the words are looked up while the line is built, and
    // before the GetString calls, which have to read the same language.
    setLanguage(QStringLiteral("de"));
    const Rendered r = render(step(36, "<NoInteract state=\"True\"/>"));
    // The expected line is built from dictionary keys and not from German literals, so a changed
    // translation does not break the test; a renderer with fixed English words fails wherever the
    // table differs. Key 1547 stands where the English line has "With dialog", key 292 where it
    // has "Off".
    EXPECT_EQ(r.text, ScriptStepRowsDictionary::GetString(36) + QStringLiteral(" [ ") + DBEngineDictionary::GetString(1547) +
                          QStringLiteral(": ") + DBEngineDictionary::GetString(292) + QStringLiteral(" ]"));
}

} // namespace
