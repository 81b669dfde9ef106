// QBClipManipulatorInterface: how the scripting commands replace text in a clip.
//
// The clip text manipulator (QBClipManipulator) belongs to the clip viewer, which is built above
// this layer, so the scripting interface reaches it through this interface: the viewer installs a
// factory that makes its manipulator (installFactory); until one is installed, create() makes a
// stand-in that replaces nothing and answers 0, as a manipulator bound to no clip would.
//
// A manipulator holds its clip weakly: it never keeps a clip alive, and a clip that every owner
// has dropped reads as absent.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QBClip;

class QBClipManipulatorInterface {
public:
    using Factory = std::function<std::shared_ptr<QBClipManipulatorInterface>()>;

    virtual ~QBClipManipulatorInterface() = default;

    // Binds the manipulator to a clip (weakly); a null clip leaves the previous binding.
    virtual void setClip(const std::shared_ptr<QBClip> &clip) = 0;
    // Replaces every occurrence in the bound clip's XML: the number replaced, 0 for nothing
    // replaced (no clip, empty texts, no occurrence), -1 when the clip refused the result.
    virtual int replaceAll(const QString &findString, const QString &replaceString, bool regExSearch, bool ignoreCase,
                           bool dotmatch, bool greedy, bool targetasoneline, bool sourceText) = 0;

    // A new manipulator from the installed factory, or the stand-in.
    [[nodiscard]] static std::shared_ptr<QBClipManipulatorInterface> create();
    // Installs the factory of the real manipulator (an empty one restores the stand-in); returns
    // the previous factory.
    static Factory installFactory(Factory factory);
};
