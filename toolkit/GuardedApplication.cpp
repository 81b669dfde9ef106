/*
 * Wraps Qt's event delivery so that timers stop after a quit request and exceptions end here.
 */
#include "toolkit/GuardedApplication.h"

#include "toolkit/Application.h"
#include "toolkit/MessageBoxService.h"

namespace toolkit {

GuardedApplication::GuardedApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    MessageBoxService::setDefault(std::make_shared<QtMessageBoxService>());
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    if (event->type() == QEvent::Timer) {
        if (const Application *app = Application::instance(); app && app->quitRequested())
            return true;
    }
    // QuitRequested needs its own handler ahead of the catch-all, or a quit would be delivered as
    // an unhandled exception.
    try {
        return QApplication::notify(receiver, event);
    } catch (const QuitRequested &) {
        return true;
    } catch (...) {
        Application::deliverException(std::current_exception());
        return true;
    }
}

} // namespace toolkit
