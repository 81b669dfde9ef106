/*
 * Keeps one process-wide factory slot and builds manipulators from it, falling back to a
 * do-nothing object when the slot is empty.
 */
#include "macos/QBClipManipulatorInterface.h"

#include "clips/QBClip.h"

namespace {

// Replaces nothing: the clip viewer's manipulator has not been installed.
class StandInManipulator : public QBClipManipulatorInterface {
public:
    void setClip(const std::shared_ptr<QBClip> &) override {}
    int replaceAll(const QString &, const QString &, bool, bool, bool, bool, bool, bool) override { return 0; }
};

QBClipManipulatorInterface::Factory &installedFactory()
{
    static QBClipManipulatorInterface::Factory factory;
    return factory;
}

} // namespace

std::shared_ptr<QBClipManipulatorInterface> QBClipManipulatorInterface::create()
{
    if (const Factory &factory = installedFactory()) {
        if (std::shared_ptr<QBClipManipulatorInterface> manipulator = factory())
            return manipulator;
    }
    return std::make_shared<StandInManipulator>();
}

QBClipManipulatorInterface::Factory QBClipManipulatorInterface::installFactory(Factory factory)
{
    // The old factory is moved out before the slot is overwritten, so the caller can reinstall it
    // later.
    Factory previous = std::move(installedFactory());
    installedFactory() = std::move(factory);
    return previous;
}
