// FMStringsDictionary: FileMaker's texts of its user interface by id (field types and options,
// the column titles of Manage Database and Manage Custom Functions); 67 ids between 1 and 3109.
//
// Filled by QBXLAT::GetFMStringDictionary from the table FMStrings of the FileMaker strings
// database, for the preference `language`. FMStringTableDictionary has the lookup and lifecycle.
#pragma once

#include "strings/FMStringTableDictionary.h"

class FMStringsDictionary : public FMStringTableDictionary<FMStringsDictionary> {
public:
    // The rows of FMStrings for the current language (a new dictionary on each call).
    static toolkit::Dictionary Fill();

private:
    friend class FMStringTableDictionary<FMStringsDictionary>;
    FMStringsDictionary() { Instance_Populate(); }
};
