/*
 * Supplies menu paths, the role path of the graph's scroll bars and a paste for themes.
 * AutoPasteXMTH hands listSequence a window test and an opener that call virtual methods, so a
 * subclass that overrides OpenManageThemes changes the menu pressed without touching the paste.
 */
#include "filemaker/FileMaker13Automator.h"

namespace {

// Shared by the read and the write, so values are put back to bars found by the same roles.
const QStringList kGraphScrollBars = {QStringLiteral("AXTabGroup"), QStringLiteral("AXScrollbar")};

} // namespace

QList<float> FileMaker13Automator::GetFRGScrollbarValues()
{
    return readGraphScrollbars(kGraphScrollBars);
}

void FileMaker13Automator::SetFRGScrollBarValues(const QList<float> &values)
{
    writeGraphScrollbars(values, kGraphScrollBars, true);
}

bool FileMaker13Automator::OpenManageCustomFunctions()
{
    return driver->PressMenuItem({3, 11, 8});
}

bool FileMaker13Automator::OpenManageDatabase()
{
    return driver->PressMenuItem({3, 10, 1});
}

bool FileMaker13Automator::OpenScriptWorkSpace()
{
    return driver->PressMenuItem({3, 11, 5});
}

bool FileMaker13Automator::OpenManageThemes()
{
    return driver->PressMenuItem({3, 11, 10});
}

bool FileMaker13Automator::isManageThemes()
{
    return isWindowFrontwithFunction(QStringLiteral("IDD_DEFINE_THEMES"));
}

void FileMaker13Automator::AutoPasteXMTH(toolkit::Thread &)
{
    listSequence([this] { return isManageThemes(); }, [this] { return OpenManageThemes(); },
                 {QStringLiteral("AXScrollArea"), QStringLiteral("AXTable")});
}
