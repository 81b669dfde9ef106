/*
 * Hands the fill straight on to QBXLAT and keeps nothing itself.
 */
#include "strings/ScriptStepRowsDictionary.h"

#include "strings/QBXLAT.h"

toolkit::Dictionary ScriptStepRowsDictionary::Fill()
{
    return QBXLAT::GetScriptStepDictionary();
}
