// The dispatch table: every step kind that has a renderer of its own reaches it, and only ids
// outside the table fall to the default renderer (the step name alone).
#include "StepsTestSupport.h"

#include <set>

using namespace stepstest;

namespace {

// Opens the table lookup and the renderers' names to the test.
struct Probe : QBScriptStepRenderer {
    using QBScriptStepRenderer::Method;
    using QBScriptStepRenderer::rendererFor;
    using QBScriptStepRenderer::ss000_ScriptFlow;
    using QBScriptStepRenderer::ss000_ScriptStep;
    using QBScriptStepRenderer::ss001_PerformScript16;
    using QBScriptStepRenderer::ss006_GotoLayout;
    using QBScriptStepRenderer::ss016_GotoRecord;
    using QBScriptStepRenderer::ss018_CheckSelection;
    using QBScriptStepRenderer::ss01x_InsertFromSimple;
    using QBScriptStepRenderer::ss01x_PauseRestoreDialogState;
    using QBScriptStepRenderer::ss01x_SelectField;
    using QBScriptStepRenderer::ss01x_Set;
    using QBScriptStepRenderer::ss01x_ShowHide;
    using QBScriptStepRenderer::ss01x_WithDialogCalculation;
    using QBScriptStepRenderer::ss01x_WithDialogField;
    using QBScriptStepRenderer::ss030_ViewAs;
    using QBScriptStepRenderer::ss031_AdjustWindow;
    using QBScriptStepRenderer::ss033_OpenFile;
    using QBScriptStepRenderer::ss034_CloseFile;
    using QBScriptStepRenderer::ss035_ImportRecord;
    using QBScriptStepRenderer::ss036_ExportRecord;
    using QBScriptStepRenderer::ss037_SaveACopyAs;
    using QBScriptStepRenderer::ss043_Print;
    using QBScriptStepRenderer::ss062_PauseResumeScript;
    using QBScriptStepRenderer::ss063_Mail;
    using QBScriptStepRenderer::ss067_AppleScript;
    using QBScriptStepRenderer::ss074_GoToRelatedRecords;
    using QBScriptStepRenderer::ss080_RefreshWindow;
    using QBScriptStepRenderer::ss081_ScrollWindow;
    using QBScriptStepRenderer::ss084_SetMultiUser;
    using QBScriptStepRenderer::ss085_AllowUserAbort;
    using QBScriptStepRenderer::ss087_ShowCustomDialog;
    using QBScriptStepRenderer::ss089_Comment;
    using QBScriptStepRenderer::ss091_ReplaceFieldContents;
    using QBScriptStepRenderer::ss095_RecoverFile;
    using QBScriptStepRenderer::ss097_ZoomLevel;
    using QBScriptStepRenderer::ss099_GotoPortalRow;
    using QBScriptStepRenderer::ss147_SetFieldByName;
};

// One expected row of the dispatch table: the ids that share a renderer. The rows are written out
// here and not read from the program, so a step kind that gets a renderer, or moves to another
// one, must be changed here too.
struct Row {
    // An initializer_list does not own its numbers. They live as long as kRows because the rows
    // are initialised in place with braces; a Row filled from a local list would be left pointing
    // at dead storage.
    std::initializer_list<int> ids;
    // Compared by identity with what rendererFor returns; the table test does not call it.
    Probe::Method renderer;
    // Goes into the trace message, since a pointer to member has no readable form when a check
    // fails.
    const char *name;
};

// The step kinds FileMaker has and their renderers, as the program shows them.
const Row kRows[] = {
    {{1}, &Probe::ss001_PerformScript16, "ss001_PerformScript16"},
    {{89}, &Probe::ss089_Comment, "ss089_Comment"},
    {{6}, &Probe::ss006_GotoLayout, "ss006_GotoLayout"},
    {{16}, &Probe::ss016_GotoRecord, "ss016_GotoRecord"},
    {{30}, &Probe::ss030_ViewAs, "ss030_ViewAs"},
    {{31}, &Probe::ss031_AdjustWindow, "ss031_AdjustWindow"},
    {{33}, &Probe::ss033_OpenFile, "ss033_OpenFile"},
    {{34}, &Probe::ss034_CloseFile, "ss034_CloseFile"},
    {{35}, &Probe::ss035_ImportRecord, "ss035_ImportRecord"},
    {{36}, &Probe::ss036_ExportRecord, "ss036_ExportRecord"},
    {{37}, &Probe::ss037_SaveACopyAs, "ss037_SaveACopyAs"},
    {{43}, &Probe::ss043_Print, "ss043_Print"},
    {{62}, &Probe::ss062_PauseResumeScript, "ss062_PauseResumeScript"},
    {{63}, &Probe::ss063_Mail, "ss063_Mail"},
    {{67}, &Probe::ss067_AppleScript, "ss067_AppleScript"},
    {{74}, &Probe::ss074_GoToRelatedRecords, "ss074_GoToRelatedRecords"},
    {{147}, &Probe::ss147_SetFieldByName, "ss147_SetFieldByName"},
    {{80}, &Probe::ss080_RefreshWindow, "ss080_RefreshWindow"},
    {{81}, &Probe::ss081_ScrollWindow, "ss081_ScrollWindow"},
    {{84}, &Probe::ss084_SetMultiUser, "ss084_SetMultiUser"},
    {{85}, &Probe::ss085_AllowUserAbort, "ss085_AllowUserAbort"},
    {{87}, &Probe::ss087_ShowCustomDialog, "ss087_ShowCustomDialog"},
    {{91}, &Probe::ss091_ReplaceFieldContents, "ss091_ReplaceFieldContents"},
    {{95}, &Probe::ss095_RecoverFile, "ss095_RecoverFile"},
    {{97}, &Probe::ss097_ZoomLevel, "ss097_ZoomLevel"},
    {{99}, &Probe::ss099_GotoPortalRow, "ss099_GotoPortalRow"},
    {{11, 12, 13, 14, 60, 61, 77, 76, 116}, &Probe::ss01x_InsertFromSimple, "ss01x_InsertFromSimple"},
    {{17, 46, 47, 48, 49}, &Probe::ss01x_SelectField, "ss01x_SelectField"},
    {{18}, &Probe::ss018_CheckSelection, "ss018_CheckSelection"},
    {{22, 55, 41, 39, 28, 126, 127, 26, 42, 51, 75, 83}, &Probe::ss01x_PauseRestoreDialogState, "ss01x_PauseRestoreDialogState"},
    {{65, 66, 111}, &Probe::ss01x_WithDialogCalculation, "ss01x_WithDialogCalculation"},
    {{40, 104, 10, 9, 115}, &Probe::ss01x_WithDialogField, "ss01x_WithDialogField"},
    {{29, 92, 166}, &Probe::ss01x_ShowHide, "ss01x_ShowHide"},
    {{94}, &Probe::ss01x_Set, "ss01x_Set"},
    {{68, 70, 69, 125, 71, 73, 72, 103, 90}, &Probe::ss000_ScriptFlow, "ss000_ScriptFlow"},
};

class Dispatch : public StepsTest {};

// Works in two passes. The first takes the ids of kRows and expects their own renderer, the second
// takes the remaining ids of a range and expects the default. Id 94, for example, must give
// ss01x_Set, while id 2 stands in no row and must give ss000_ScriptStep.
TEST_F(Dispatch, EveryKindOfTheTableHasItsOwnRendererAndNoneFallsToTheDefault)
{
    // Filled by the first pass and read by the second, so the order of the two loops matters: with
    // an empty set the second loop would expect the default renderer for ids that have their own.
    std::set<int> inTable;
    for (const Row &row : kRows) {
        for (const int id : row.ids) {
            SCOPED_TRACE(testing::Message() << "step id " << id << ", " << row.name);
            // insert() reports false in second when the id was already there. An id in two rows
            // with different renderers could not satisfy both, and this message tells that mistake
            // in the rows from a wrong table in the program.
            EXPECT_TRUE(inTable.insert(id).second) << "the id stands in two rows";
            // Written as a comparison inside EXPECT_TRUE because EXPECT_EQ would print the two
            // member pointers as raw bytes.
            EXPECT_TRUE(Probe::rendererFor(id) == row.renderer);
            // When the check above holds, this one can fail only if a row of kRows itself names
            // the default renderer.
            EXPECT_FALSE(Probe::rendererFor(id) == &Probe::ss000_ScriptStep);
        }
    }
    // The range takes in negative ids, zero and numbers well beyond 166, the highest id in kRows,
    // so a lookup that indexes without checking its bounds is exercised at both ends.
    for (int id = -2; id < 400; ++id) {
        if (inTable.count(id) == 0) {
            SCOPED_TRACE(testing::Message() << "step id " << id);
            EXPECT_TRUE(Probe::rendererFor(id) == &Probe::ss000_ScriptStep);
        }
    }
}

// Each kind of the second half renders its option list in brackets after its name, even without
// options.
TEST_F(Dispatch, SecondHalfKindsRenderTheirOptionBrackets)
{
    // The names are the English ones and the test sets no language itself, so it relies on the
    // fixture rendering in English. Each id here also stands in kRows.
    const struct {
        int id;
        const char *name; // FileMaker's English name of the step
    } kinds[] = {
        {36, "Export Records"}, {37, "Save a Copy as"}, {43, "Print"}, {62, "Pause/Resume Script"},
        {63, "Send Mail"}, {67, "Perform AppleScript"}, {74, "Go to Related Record"}, {147, "Set Field By Name"},
        {80, "Refresh Window"}, {81, "Scroll Window"}, {84, "Set Multi-User"}, {85, "Allow User Abort"},
        {87, "Show Custom Dialog"}, {91, "Replace Field Contents"}, {95, "Recover File"}, {97, "Set Zoom Level"},
        {99, "Go to Portal Row"}, {65, "Dial Phone"}, {66, "Speak"}, {111, "Open URL"},
        {40, "Relookup Field Contents"}, {104, "Delete Portal Row"}, {10, "Delete All Records"},
        {9, "Delete Record/Request"}, {115, "Allow Formatting Bar"}, {94, "Set Use System Formats"},
    };
    for (const auto &kind : kinds) {
        const int id = kind.id;
        SCOPED_TRACE(testing::Message() << "step id " << id);
        // The step has no child elements, so the renderer has to manage with its defaults for each
        // option.
        const Rendered r = render(step(id));
        // The opening bracket is part of the prefix, so a line made of the step name alone, as the
        // default renderer gives, fails.
        EXPECT_TRUE(r.text.startsWith(QLatin1String(kind.name) + QStringLiteral(" [ "))) << r.text.toStdString();
        // Two endings are accepted, because the text of a kind may carry one more space after the
        // closing bracket.
        EXPECT_TRUE(r.text.endsWith(QStringLiteral(" ]")) || r.text.endsWith(QStringLiteral(" ] "))) << r.text.toStdString();
        // Name, opening bracket and closing bracket are the least a line can have. ASSERT leaves
        // the test here, which keeps last() from being called on an empty list but also skips the
        // kinds that follow.
        ASSERT_GE(r.runs.size(), 3);
        // Stricter than the check of the text: the last run must be the bracket without a trailing
        // space, even where the text has one.
        EXPECT_EQ(r.runs.last().text, QStringLiteral(" ]"));
    }
}

} // namespace
