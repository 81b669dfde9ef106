// ScriptStepRowsDictionary: FileMaker's script-step names by script-step id; 168 ids between 1
// and 187 (162 and 186 have no name and give the empty text).
//
// Filled by QBXLAT::GetScriptStepDictionary from the table ScriptStepRows of the FileMaker strings
// database, for the preference `language`. FMStringTableDictionary has the lookup and lifecycle.
#pragma once

#include "strings/FMStringTableDictionary.h"

class ScriptStepRowsDictionary : public FMStringTableDictionary<ScriptStepRowsDictionary> {
public:
    // The rows of ScriptStepRows for the current language (a new dictionary on each call).
    static toolkit::Dictionary Fill();

private:
    friend class FMStringTableDictionary<ScriptStepRowsDictionary>;
    ScriptStepRowsDictionary() { Instance_Populate(); }
};
