/*
 * Builds an empty in-memory clip whose behaviour all comes from QBClip.
 */
#include "clips/QBGetClip.h"

QBGetClip::QBGetClip() = default;
