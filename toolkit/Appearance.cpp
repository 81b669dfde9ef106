/*
 * One static override, shared by both functions, is consulted before the palette's window colour.
 */
#include "toolkit/Appearance.h"

#include <QGuiApplication>
#include <QPalette>

namespace toolkit {

namespace {

std::optional<bool> &darkOverride()
{
    static std::optional<bool> value;
    return value;
}

} // namespace

bool IsDarkMode()
{
    if (const std::optional<bool> forced = darkOverride())
        return *forced;
    // With no application object, or only a plain QCoreApplication, the answer is light.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    // Lightness runs from 0 to 255: 127 is dark, 128 is not.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

std::optional<bool> setDarkModeOverride(std::optional<bool> dark)
{
    const std::optional<bool> previous = darkOverride();
    darkOverride() = dark;
    return previous;
}

} // namespace toolkit
