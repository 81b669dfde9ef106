// GetSetControllerInterface: how the clip files put a clip on the pasteboard.
//
// The get/set controller (GetSetController) belongs to the pasteboard layer, which is built above
// the clip model, so the clip files reach it through this interface: the pasteboard layer
// installs a factory that makes its controller (installFactory); until one is installed, create()
// makes a stand-in that puts nothing on the pasteboard and reports that the clip could not be
// set (the handler hears false with the clip's flavour, from the event loop, as a real set
// reports).
//
// A controller keeps the auto-paste flag and the result handler that the latest calls gave it;
// set() starts putting the clip on the pasteboard under its FileMaker type (with plain text and
// Quillbox's marker type) and returns; the outcome reaches the handler on the main thread,
// followed, when auto-paste is on and the set succeeded, by the paste into FileMaker.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QBClip;

class GetSetControllerInterface {
public:
    // GetSetController.handleSetDelegate: the success flag and the clip's FileMaker type.
    using handleSetDelegate = std::function<void(bool success, const QString &flavor)>;
    using Factory = std::function<std::shared_ptr<GetSetControllerInterface>()>;

    virtual ~GetSetControllerInterface() = default;

    // GetSetController.autopaste: paste into the front FileMaker once the pasteboard is set.
    virtual void setAutopaste(bool value) = 0;
    // GetSetController.setHandler: told the outcome of every later set.
    virtual void setSetHandler(handleSetDelegate handler) = 0;
    // GetSetController.set: puts the clip on the pasteboard; a null clip does nothing.
    virtual void set(const std::shared_ptr<QBClip> &clip) = 0;

    // A new controller from the installed factory, or the stand-in.
    [[nodiscard]] static std::shared_ptr<GetSetControllerInterface> create();
    // Installs the factory of the real controller (an empty one restores the stand-in);
    // returns the previous factory.
    static Factory installFactory(Factory factory);
};
