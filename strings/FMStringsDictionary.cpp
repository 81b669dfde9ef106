/*
 * Binds the shared dictionary template to the query for interface texts.
 */
#include "strings/FMStringsDictionary.h"

#include "strings/QBXLAT.h"

toolkit::Dictionary FMStringsDictionary::Fill()
{
    return QBXLAT::GetFMStringDictionary();
}
