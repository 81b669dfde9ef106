/*
 * Routes message boxes through one replaceable service. Two slots decide who shows a box: the
 * installed service when there is one, otherwise the default, which starts as a logger. Replacing
 * the default leaves an installed service in charge. The test double swaps itself in through a
 * guard that puts the former service back.
 */
#include "toolkit/MessageBoxService.h"

#include <QDebug>

namespace toolkit {

namespace {

// The installed service; null means the default.
std::shared_ptr<MessageBoxService> &installedService()
{
    static std::shared_ptr<MessageBoxService> service;
    return service;
}

// The default service of a program without widgets: each box goes to the log, answered as
// Escape would answer it.
class LoggedMessageBoxes : public MessageBoxService {
public:
    MessageBoxAnswer show(const MessageBoxRequest &request) override
    {
        qWarning().noquote() << request.message << request.explanation;
        // Without a cancel button there is nothing to cancel, so the answer is Action; boxes from
        // showNotice fall in this case.
        return request.cancelButton.isEmpty() ? MessageBoxAnswer::Action : MessageBoxAnswer::Cancel;
    }
};

std::shared_ptr<MessageBoxService> &defaultService()
{
    static std::shared_ptr<MessageBoxService> service = std::make_shared<LoggedMessageBoxes>();
    return service;
}

} // namespace

MessageBoxService &MessageBoxService::instance()
{
    const std::shared_ptr<MessageBoxService> &service = installedService();
    return service ? *service : *defaultService();
}

void MessageBoxService::showNotice(MessageBoxIcon icon, const QString &message, const QString &explanation)
{
    MessageBoxRequest box;
    box.icon = icon;
    box.message = message;
    box.explanation = explanation;
    instance().show(box);
}

void MessageBoxService::setDefault(std::shared_ptr<MessageBoxService> service)
{
    if (service)
        defaultService() = std::move(service);
}

std::shared_ptr<MessageBoxService> MessageBoxService::install(std::shared_ptr<MessageBoxService> service)
{
    std::shared_ptr<MessageBoxService> previous = std::move(installedService());
    installedService() = std::move(service);
    return previous;
}

MessageBoxAnswer MessageBoxServiceDouble::show(const MessageBoxRequest &request)
{
    shown.append(request);
    // A script holding one Cancel answers the first box Cancel and the later ones Action.
    if (scriptedAnswers.isEmpty())
        return MessageBoxAnswer::Action;
    return scriptedAnswers.takeFirst();
}

MessageBoxServiceDouble::Guard::~Guard()
{
    // A null previous means no service was installed, and installing null brings the default back.
    // Nested guards have to end in reverse order, or a double whose guard is already gone is put
    // back.
    MessageBoxService::install(std::move(previous));
}

std::unique_ptr<MessageBoxServiceDouble::Guard> MessageBoxServiceDouble::installNew()
{
    auto guard = std::make_unique<Guard>();
    guard->box = std::make_shared<MessageBoxServiceDouble>();
    guard->previous = MessageBoxService::install(guard->box);
    return guard;
}

} // namespace toolkit
