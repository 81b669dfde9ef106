// DBEngineDictionary: FileMaker's database-engine words by id (option words of script steps,
// missing-reference markers, privilege sets); 280 ids between 54 and 1834.
//
// Filled by QBXLAT::GetDBEngineStringDictionary from the table DBEngineStrings of the FileMaker strings
// database, for the preference `language`. FMStringTableDictionary has the lookup and lifecycle.
#pragma once

#include "strings/FMStringTableDictionary.h"

class DBEngineDictionary : public FMStringTableDictionary<DBEngineDictionary> {
public:
    // The rows of DBEngineStrings for the current language (a new dictionary on each call).
    static toolkit::Dictionary Fill();

private:
    friend class FMStringTableDictionary<DBEngineDictionary>;
    DBEngineDictionary() { Instance_Populate(); }
};
