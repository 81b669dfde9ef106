#include "clips/GetSetControllerInterface.h"

#include "clips/QBClip.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// Puts nothing on the pasteboard: every set is reported as failed, from the event loop.
class StandInController : public GetSetControllerInterface {
public:
    void setAutopaste(bool) override {}
    void setSetHandler(handleSetDelegate handler) override { m_handler = std::move(handler); }
    void set(const std::shared_ptr<QBClip> &clip) override
    {
        if (!clip || !m_handler)
            return;
        // The lambda holds copies of the handler and flavour, so the controller and clip may be
        // gone, or the handler replaced, before it runs.
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [handler = m_handler, flavor = clip->clipFlavor()] { handler(false, flavor); });
    }

private:
    handleSetDelegate m_handler;
};

GetSetControllerInterface::Factory &installedFactory()
{
    static GetSetControllerInterface::Factory factory;
    return factory;
}

} // namespace

std::shared_ptr<GetSetControllerInterface> GetSetControllerInterface::create()
{
    const Factory &factory = installedFactory();
    if (factory) {
        if (std::shared_ptr<GetSetControllerInterface> controller = factory())
            return controller;
    }
    return std::make_shared<StandInController>();
}

GetSetControllerInterface::Factory GetSetControllerInterface::installFactory(Factory factory)
{
    // Moving leaves the stored function in an unspecified state; the assignment that follows makes
    // it definite again.
    Factory previous = std::move(installedFactory());
    installedFactory() = std::move(factory);
    return previous;
}
