/*
 * Overrides the value list paste with an empty body.
 */
#include "filemaker/FileMaker16Automator.h"

void FileMaker16Automator::AutoPasteXMVL(toolkit::Thread &)
{
}
