/*
 * Gives one menu path of its own, sends AutoPasteXML2 through layoutSequence and makes
 * AutoPasteXMLO do nothing.
 */
#include "filemaker/FileMaker12Automator.h"

bool FileMaker12Automator::OpenManageCustomFunctions()
{
    return driver->PressMenuItem({3, 10, 8});
}

void FileMaker12Automator::AutoPasteXML2(toolkit::Thread &)
{
    layoutSequence();
}

void FileMaker12Automator::AutoPasteXMLO(toolkit::Thread &)
{
}
