// FileMakerApp: the model of one running FileMaker process.
//
// The process tracker (VEX) makes one per FileMaker process from the platform's running
// application record, keeps it in VEX::vexFileMakers() under its process id and names the one
// activated last VEX::vexCurrentApp(). The model carries the process's identity and its
// application bundle's Info.plist, the automator that drives this FileMaker, the Accessibility
// observer the tracker attaches, and what the companion plug-in's reports build up: the open
// files, the context file (the file FileMaker's commands act on), the front windows, the last
// menu event, FileMaker's interface language and the plug-in's version.
//
// Ownership: VEX owns the models. A model owns its automator, observer, scroll timer, files and
// Info.plist dictionary; files and windows refer back to it weakly, so a model that the tracker
// drops is freed with everything it holds. contextFilePrevious keeps the file it names alive,
// also after that file closed.
//
// The report handlers (Analyse...) run one report at a time from the plug-in channel (VEX).
// Every in-process notification they post is delivered synchronously, so observers see the
// model as it is at that step. Only the plug-in version check talks to the user (modal).
//
// Main thread only.
#pragma once

#include "toolkit/Runtime.h"

#include "platform/RunningApplications.h"
#include "toolkit/Dictionary.h"
#include "ui/TimerWithDelegate.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

class AXElementInterface;
class AXObserverInterface;
class FileMakerAutomatorInterface;
class FileMakerDocWindow;
class FileMakerFile;
class FileMakerWindow;

using FileMakerFilePtr = std::shared_ptr<FileMakerFile>;
using FileMakerWindowPtr = std::shared_ptr<FileMakerWindow>;
using FileMakerDocWindowPtr = std::shared_ptr<FileMakerDocWindow>;

class FileMakerApp : public toolkit::SharedLiveObject<FileMakerApp> {
public:
    // The lowest version of the companion plug-in that needs no update.
    static constexpr qint64 kLowestPluginVersion = 3000024;
    // The version taken for a document-window report that tells none (an old plug-in).
    static constexpr qint64 kAssumedPluginVersion = 2000000;
    // The installer of the plug-in among the program's resources.
    static inline const QString kInstallerName = QStringLiteral("Orvenna Quillbox Helper installer.fmp12");

    // Builds the model of a running FileMaker, in this order: the record and its process id;
    // the Info.plist of the record's bundle (empty when the bundle does not open: the tracker
    // opens it first and skips FileMakers whose bundle does not); four empty search strings;
    // the automator for its version (FileMakerAutomation); the 300 ms scroll timer, off.
    [[nodiscard]] static std::shared_ptr<FileMakerApp> New(const platform::RunningApplication &record);
    virtual ~FileMakerApp();
    FileMakerApp(const FileMakerApp &) = delete;
    FileMakerApp &operator=(const FileMakerApp &) = delete;

    // -- the plug-in's reports (the dispatcher hands them to the current FileMaker)
    // Window events: main, key, title, close, flush and bounds of FileMaker's windows.
    virtual void AnalyseWindowNotification(const toolkit::DictionaryPtr &message);
    // Menu events: the last menu item chosen or key equivalent pressed.
    virtual void AnalyseMenuNotification(const toolkit::DictionaryPtr &message, qint64 pid);
    // Tab events: the tab of the front window.
    virtual void AnalyseTabViewNotification(const toolkit::DictionaryPtr &message, qint64 pid);
    // The names of a file's windows; the first becomes the file's context window.
    virtual void AnalyseApplicationEvaluations(const toolkit::DictionaryPtr &message, qint64 pid);
    // The fields and the named objects of the context window's layout.
    virtual void AnalyzeLayoutFieldsNotification(const toolkit::DictionaryPtr &message, qint64 pid);
    virtual void AnalyzeLayoutObjectsNotification(const toolkit::DictionaryPtr &message, qint64 pid);

    // Makes the file of the message's "FilePath" the context file, creating its model on first
    // sight; posts "ContextFileChanged" with it. False, and nothing changed, without a FilePath.
    // becameContextQuietly goes to FileMakerFile::becameContext.
    bool SetContextFile(const toolkit::DictionaryPtr &message, bool becameContextQuietly);

    // -- the workspace (called by the tracker)
    virtual void becameSelectedApplication();   // posts "becameSelectedFileMaker"
    virtual void becameUnSelectedApplication(); // posts "movedAwayFromFileMakerAction"
    // The handler of the Accessibility observer: takes no action.
    virtual void axObservedSomething(const std::shared_ptr<AXElementInterface> &element, const QString &notification);
    // The process ended: the scroll timer stops and the observer is dropped, so nothing of a
    // FileMaker that is gone keeps running. Called by the tracker when it drops the model.
    void processEnded();

    // -- the process
    // Whether this FileMaker is the front process.
    [[nodiscard]] virtual bool isFrontProcess();
    // Takes the keyboard focus from the program's windows, brings the program to the front and
    // then this FileMaker; true when FileMaker is in front afterwards.
    virtual bool Refocus();
    // This FileMaker's Accessibility application element: cached once read while FileMaker had
    // the focus; null (and nothing cached) while another application has it.
    [[nodiscard]] std::shared_ptr<AXElementInterface> AXApplicationElement();

    // -- the plug-in's version; setting a different value runs the version check (it may ask
    // the user, modally, to install the new plug-in).
    [[nodiscard]] qint64 pluginVersion() const { return mpluginVersion; }
    void setPluginVersion(qint64 version);

    // -- the open files, keyed by their path (compared without regard to case), in the order
    // they were opened
    [[nodiscard]] const QList<FileMakerFilePtr> &files() const { return m_files; }
    [[nodiscard]] FileMakerFilePtr fileAtPath(const QString &path) const;
    // Enters file under path, in the place of a file held there already.
    void setFile(const QString &path, const FileMakerFilePtr &file);
    // False when no file is held under path.
    bool removeFile(const QString &path);

    // -- the process (fixed at construction)
    qint64 PID = 0;
    platform::RunningApplication applicationProperties;
    QVariantMap bundleDict;                                  // the bundle's Info.plist
    std::shared_ptr<FileMakerAutomatorInterface> automator;  // null: none for this FileMaker
    // -- Accessibility (the tracker attaches and drops the observer)
    std::shared_ptr<AXObserverInterface> accessibiltyObserver;
    bool axObserved = false; // the observer's notifications are registered
    // -- what the reports built up
    FileMakerFilePtr contextFile;
    FileMakerFilePtr contextFilePrevious; // the context file the last change replaced
    FileMakerWindowPtr frontMostWindow;
    FileMakerDocWindowPtr frontMostDocWindow; // set by the document window itself
    qint64 lastKeyWIndowID = 0;
    QString language; // FileMaker's interface language, from the first report that tells it
    QString lastMenuTitleSelected;
    qint64 lastMenuKeyCode = -1;
    bool lastMenuKeyCommand = false;
    bool lastMenuKeyControl = false;
    bool lastMenuKeyOption = false;
    bool lastMenuKeyShift = false;
    qint64 lastMenuWindowID = 0;
    // Repeating, 300 ms, off and without a handler until a file's relationship-graph scroll
    // memory takes it.
    std::unique_ptr<TimerWithDelegate> FRGScrollBarTimer;
    // -- the diagnostic windows' state
    QStringList searchStrings; // one per tab of the occurrence selector
    bool debugAppExpanded = true;
    bool debugAppPropertiesExpanded = false;
    bool debugFilesExpanded = true;
    bool debugFrontWindowExpanded = false;
    bool debugMenuExpanded = false;

    // Where the plug-in's installer is read from (a Qt resource path). Tests name another
    // (or a missing) resource; the empty text restores the program's own.
    static void setInstallerResourceForTests(const QString &resource);
    [[nodiscard]] static QString installerResource();

protected:
    FileMakerApp() = default;

private:
    // Brings the process to the front; true when it is the front process afterwards, false when
    // no process has that id.
    bool ActivateProcess(qint64 pid);
    // The plug-in version check: an outdated plug-in makes the program offer its installer.
    void checkPluginVersion();
    // The question "outdated ... Please update it." with Install and Cancel; true for Install.
    bool AskToUpdatePlugin(const QString &fileMakerVersion);
    // Copies the installer into the user's Downloads folder and says where it is.
    void downloadInstaller();

    // The window-report commands that can end quietly: false when they did (nothing posted).
    bool becomeMainWindow(const toolkit::DictionaryPtr &message);
    bool becomeMainDocWindow(const toolkit::DictionaryPtr &message, qint64 windowID);
    bool flushWindow(const toolkit::DictionaryPtr &message);

    qint64 mpluginVersion = 0;
    std::shared_ptr<AXElementInterface> mAXApplication; // cached application element
    QList<FileMakerFilePtr> m_files;                    // see files()
};

Q_DECLARE_METATYPE(std::shared_ptr<FileMakerApp>)
