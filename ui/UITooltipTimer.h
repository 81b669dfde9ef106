// UITooltipTimer: shows a help tag one second after it is asked to, and drops it on request (the
// palette beside Manage Database describes the occurrence under the pointer with it).
//
// show stops the timer, hides any tag on screen, keeps the four values (show without arguments
// keeps the last ones) and runs once after 1000 ms; the Action then shows the kept text at the
// kept place, nothing when the text is empty. A new show within the second restarts the whole
// second with its own text; hide stops the timer and hides the tag. Main thread only.
#pragma once

#include "toolkit/Timer.h"

#include <QString>

class UITooltipTimer : public toolkit::Timer {
    Q_OBJECT
public:
    static constexpr int kDelayMs = 1000;

    explicit UITooltipTimer(QObject *parent = nullptr);

    virtual void hide();
    virtual void show();
    virtual void show(const QString &helpTag, int x, int y, bool autoHide);

    QString helpTag;                   // the text of the tag
    int x = 0;                         // where it shows, in global screen coordinates
    int y = 0;
    bool autoHide = true;              // whether the shown tag goes by itself

protected:
    void Event_Action() override;
};
