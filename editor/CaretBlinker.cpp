/*
 * Sets the period and the repeating mode at construction; each tick then reaches the field through
 * the weak pointer.
 */
#include "CaretBlinker.h"

#include "CodeEditField.h"

CaretBlinker::CaretBlinker(CodeEditField *owner)
    : toolkit::Timer(owner)
    , Reference(owner)
{
    setPeriod(PeriodMs);
    setMode(Mode::Multiple);
}

CodeEditField *CaretBlinker::owner() const
{
    return Reference.data();
}

void CaretBlinker::Event_Action()
{
    if (CodeEditField *field = owner())
        field->RedrawCaret();
}
