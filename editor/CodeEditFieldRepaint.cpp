// How the field asks for its paint pass: lines marked for repainting, requests that a batch of
// changes holds back, requests from the highlighter's thread carried to the main thread by a
// one-shot timer; and the caret's blinking and the loss of the focus.
#include "CodeEditField.h"

#include "CaretBlinker.h"
#include "LineManager.h"
#include "toolkit/Thread.h"
#include "toolkit/Timer.h"

void CodeEditField::setIgnoreRepaint(bool on)
{
    if (mIgnoreRepaintCount < 0)
        mIgnoreRepaintCount = 0;
    if (on)
        ++mIgnoreRepaintCount;
    else if (mIgnoreRepaintCount > 0)
        --mIgnoreRepaintCount;
}

void CodeEditField::InvalidateLine(LineIndex line)
{
    fullRefresh = fullRefresh || line < 0;
    invalidLines().insert(line, true);
}

void CodeEditField::Redraw(bool force)
{
    if (IgnoreRepaint() && !force)
        return;
    setIgnoreRepaint(false);
    mRedrawEverything = true;
    redrawThreadSafe();
}

void CodeEditField::redrawThreadSafe()
{
    // On the main thread the control is invalidated at once; from the highlighter's thread one
    // timer, made once, carries every request made before it fires to the main thread.
    if (!toolkit::Thread::current()) {
        update();
        return;
    }
    if (!mRedrawTimer)
        mRedrawTimer = new toolkit::Timer(0, toolkit::Timer::Mode::Off, [this] { update(); }, this);
    mRedrawTimer->setMode(toolkit::Timer::Mode::Single);
}

void CodeEditField::RedrawCaret()
{
    if (IgnoreRepaint() || mWindowIsClosing)
        return;
    const LineIndex first = firstShownLine();
    if (CaretLine() < first || first + VisibleLineRange().Length() < CaretLine())
        return;
    mRedrawCaret = true;
    redrawThreadSafe();
}

LineIndex CodeEditField::firstShownLine()
{
    return mEnablelinefoldings ? lines().getNumberOfLinesNeededToView(mscrollPosition) : mscrollPosition;
}

void CodeEditField::enableBlinker(bool on)
{
    if (!caretBlinker)
        return;
    if (on && !mReadOnly) {
        caretBlinker->setMode(toolkit::Timer::Mode::Multiple);
        CaretState = true;
    } else {
        caretBlinker->setMode(toolkit::Timer::Mode::Off);
        CaretState = false;
    }
}

void CodeEditField::loseFocus()
{
    CurrentEventID = 0;
    hasFocus = false;
    if (events.LostFocus)
        events.LostFocus();
    enableBlinker(false);
    Redraw(false);
}

void CodeEditField::ClearDirtyLines()
{
    lines().clearDirtyLines();
    repaintAll();
}
