// CaretBlinker: the timer that makes an editor field's caret blink: every 500 ms it asks its
// field to repaint the caret. It holds the field weakly: a tick after the field has gone does
// nothing. Made running (repeating) together with the field's text storage; the field switches
// it on and off with its focus and selection (CodeEditField::enableBlinker).
#pragma once

#include "toolkit/Timer.h"

#include <QPointer>

class CodeEditField;

class CaretBlinker : public toolkit::Timer {
    Q_OBJECT
public:
    static constexpr int PeriodMs = 500;

    explicit CaretBlinker(CodeEditField *owner);

    // The field, or null when it is gone.
    [[nodiscard]] CodeEditField *owner() const;

protected:
    void Event_Action() override;

private:
    QPointer<CodeEditField> Reference;
};
