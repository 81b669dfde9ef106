// FileMakerLink: what the clipboard code asks of the FileMaker side of Quillbox (the model of
// the running FileMakers and their automation), which is built after it. That side installs its
// own link; until then this base class answers as if no FileMaker were running: no file in
// context, nothing cached, nothing pasted.
//
// Main thread only (cooperative threads included).
#pragma once

#include <QString>
#include <memory>

class FileMakerLink {
public:
    virtual ~FileMakerLink() = default;

    // The name of the file that the FileMaker activated last has in context; empty when there is
    // no such FileMaker, no file in context, or a file without a name.
    [[nodiscard]] virtual QString contextFileName() { return {}; }
    // Notes the application that has the focus now; the automation later presses that
    // application's menus.
    virtual void cacheFocusedApplicationElement() {}
    // Has the automator of the FileMaker activated last paste the pasteboard's clip of the type
    // on a thread of its own, and returns at once. False (nothing started) when there is no such
    // FileMaker or it has no automator.
    virtual bool autoPaste(const QString &type) { return false; }

    // The installed link; the base class until one is installed.
    static FileMakerLink &instance();
    // Installs a link (nullptr restores the base class). Returns the previous one.
    static std::shared_ptr<FileMakerLink> install(std::shared_ptr<FileMakerLink> link);
};
