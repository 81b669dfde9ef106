// GuardedApplication: the program's QApplication. It is the event boundary of the toolkit: an
// exception that leaves an event handler (paint, key, mouse, any QObject event) is caught here
// and handed to the registered Application's unhandled-exception path, never into Qt's event
// loop; QuitRequested (the end of a quit) is caught quietly. Once the application has been asked
// to quit, timer events are no longer delivered, so nothing of the program runs between the
// closing sequence and the end of the loop.
#pragma once

#include <QApplication>

namespace toolkit {

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace toolkit
