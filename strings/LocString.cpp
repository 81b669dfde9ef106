/*
 * Converts both literals anew per call and lets LocLookup::text choose.
 */
#include "strings/LocString.h"

#include "strings/LocLookup.h"

QString LocString::text(const QString &language) const
{
    return LocLookup::text(key(), english(), language);
}
