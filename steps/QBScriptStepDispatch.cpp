// The dispatch table of the step renderers: which renderer draws which step id.
//
// Each id stands in one row only; an id that no row holds renders through ss000_ScriptStep
// (the step name alone). A new renderer is plugged in by adding its row here.
#include "steps/QBScriptStepRenderer.h"

#include <array>
#include <initializer_list>

namespace {

using R = QBScriptStepRenderer;

struct Row {
    std::initializer_list<int> ids;
    void (R::*renderer)();
};

} // namespace

QBScriptStepRenderer::Method QBScriptStepRenderer::rendererFor(qint64 stepId)
{
    // FileMaker's step ids lie well below this bound; any id beyond it (or below 0) renders
    // through the default.
    static constexpr int kIdBound = 256;
    static const std::array<Method, kIdBound> table = [] {
        const Row rows[] = {
            {{1}, &R::ss001_PerformScript16},
            {{89}, &R::ss089_Comment},
            {{6}, &R::ss006_GotoLayout},
            {{16}, &R::ss016_GotoRecord},
            {{30}, &R::ss030_ViewAs},
            {{31}, &R::ss031_AdjustWindow},
            {{33}, &R::ss033_OpenFile},
            {{34}, &R::ss034_CloseFile},
            {{35}, &R::ss035_ImportRecord},
            {{36}, &R::ss036_ExportRecord},
            {{37}, &R::ss037_SaveACopyAs},
            {{43}, &R::ss043_Print},
            {{62}, &R::ss062_PauseResumeScript},
            {{63}, &R::ss063_Mail},
            {{67}, &R::ss067_AppleScript},
            {{74}, &R::ss074_GoToRelatedRecords},
            {{147}, &R::ss147_SetFieldByName},
            {{80}, &R::ss080_RefreshWindow},
            {{81}, &R::ss081_ScrollWindow},
            {{84}, &R::ss084_SetMultiUser},
            {{85}, &R::ss085_AllowUserAbort},
            {{87}, &R::ss087_ShowCustomDialog},
            {{91}, &R::ss091_ReplaceFieldContents},
            {{95}, &R::ss095_RecoverFile},
            {{97}, &R::ss097_ZoomLevel},
            {{99}, &R::ss099_GotoPortalRow},
            {{11, 12, 13, 14, 60, 61, 77, 76, 116}, &R::ss01x_InsertFromSimple},
            {{17, 46, 47, 48, 49}, &R::ss01x_SelectField},
            {{18}, &R::ss018_CheckSelection},
            {{22, 55, 41, 39, 28, 126, 127, 26, 42, 51, 75, 83}, &R::ss01x_PauseRestoreDialogState},
            {{65, 66, 111}, &R::ss01x_WithDialogCalculation},
            {{40, 104, 10, 9, 115}, &R::ss01x_WithDialogField},
            {{29, 92, 166}, &R::ss01x_ShowHide},
            {{94}, &R::ss01x_Set},
            {{68, 70, 69, 125, 71, 73, 72, 103, 90}, &R::ss000_ScriptFlow},
        };
        std::array<Method, kIdBound> byId{};
        for (const Row &row : rows) {
            for (const int id : row.ids) {
                if (!byId[id]) // the first row that holds an id decides
                    byId[id] = row.renderer;
            }
        }
        for (Method &method : byId) {
            if (!method)
                method = &R::ss000_ScriptStep;
        }
        return byId;
    }();
    if (stepId < 0 || stepId >= kIdBound)
        return &R::ss000_ScriptStep;
    return table[std::size_t(stepId)];
}
