/*
 * Names the program for the desktop and keeps one flag, set by apply and cleared by forget, that
 * decides which name identifier returns.
 */
#include "platform/ProgramIdentity.h"

#include <QGuiApplication>

namespace platform::ProgramIdentity {

namespace {

bool &applied()
{
    static bool named = false;
    return named;
}

} // namespace

void apply()
{
    QGuiApplication::setDesktopFileName(kDesktopFileName);
    applied() = true;
}

void forget()
{
    QGuiApplication::setDesktopFileName(QString());
    applied() = false;
}

QString identifier()
{
    return applied() ? kIdentifier : QCoreApplication::applicationName();
}

} // namespace platform::ProgramIdentity
