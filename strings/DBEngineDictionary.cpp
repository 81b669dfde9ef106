/*
 * Supplies the Fill step that Instance_Populate runs on each fill or refill.
 */
#include "strings/DBEngineDictionary.h"

#include "strings/QBXLAT.h"

toolkit::Dictionary DBEngineDictionary::Fill()
{
    return QBXLAT::GetDBEngineStringDictionary();
}
