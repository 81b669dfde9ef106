/*
 * Both forms of show end in one restart of a single-shot timer, whose Action reads the public
 * fields when it fires, not when show was called.
 */
#include "ui/UITooltipTimer.h"

#include "toolkit/HelpTag.h"

UITooltipTimer::UITooltipTimer(QObject *parent) : toolkit::Timer(parent) {}

void UITooltipTimer::hide()
{
    setMode(Mode::Off);
    toolkit::HelpTag::Hide();
}

void UITooltipTimer::show()
{
    setMode(Mode::Off); // a pending run is dropped
    toolkit::HelpTag::Hide();
    setPeriod(kDelayMs);
    setMode(Mode::Single);
}

void UITooltipTimer::show(const QString &helpTag, int x, int y, bool autoHide)
{
    this->helpTag = helpTag;
    this->x = x;
    this->y = y;
    this->autoHide = autoHide;
    // The fields must be set by now; this overload only starts the delay.
    show();
}

void UITooltipTimer::Event_Action()
{
    if (!helpTag.isEmpty())
        toolkit::HelpTag::Show(helpTag, x, y, autoHide);
}
