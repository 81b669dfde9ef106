/*
 * Keeps a model of one running application process from the reports sent about it. New builds the
 * object with its bundle data, automator and timer; after that, reports on windows, menus, tabs,
 * layouts and evaluations arrive as dictionaries, change shared state such as contextFile and
 * frontMostWindow, and notify listeners unless refused early. A document window coming to the
 * front sets the context file, and layout reports then fill that file's context window, so they
 * keep nothing before one exists. The same window report can bring the plug-in version, which may
 * lead to an update question and a copy of the installer in Downloads.
 */
#include "filemaker/FileMakerApp.h"

#include "app/QBNotification.h"
#include "clips/FileManagerBase.h"
#include "filemaker/AXElementInterface.h"
#include "filemaker/AXObserverInterface.h"
#include "filemaker/FileMakerAutomation.h"
#include "filemaker/FileMakerAutomatorInterface.h"
#include "filemaker/FileMakerDocWindow.h"
#include "filemaker/FileMakerFile.h"
#include "filemaker/ReportEntries.h"
#include "filemaker/VEX.h"
#include "macos/Process.h"
#include "platform/Bundle.h"
#include "strings/LocStrings.h"
#include "toolkit/Beep.h"
#include "toolkit/FileSystemSteps.h"
#include "toolkit/MadeFile.h"
#include "toolkit/MessageBoxService.h"
#include "toolkit/RuntimeException.h"
#include "toolkit/SpecialFolder.h"
#include "toolkit/Text.h"
#include "ui/UIMsgBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWidget>
#include <algorithm>

using ReportEntries::has;
using ReportEntries::integer;
using ReportEntries::text;

// The resource file of this library; a static library must name it to keep it.
static void initFileMakerResources()
{
    // Q_INIT_RESOURCE declares a function, so it has to be expanded outside any namespace; that is
    // why this stands at file scope and not in the unnamed namespace below.
    Q_INIT_RESOURCE(filemaker);
}

namespace {

const QString kDocWindowClass = QStringLiteral("FMDocWindowCocoa");

QString &installerResourceOverride()
{
    // A static inside a function is made at its first use, and the returned reference lets the
    // setter and installerResource share the one text.
    static QString resource;
    return resource;
}

// "ContextFileChanged" with the entry "file" (a null file when there is none).
void postContextFileChanged(const FileMakerFilePtr &file)
{
    auto details = std::make_shared<toolkit::Dictionary>();
    // The entry is set for a null file too, so a listener has to test the pointer it finds there.
    details->setValue(QStringLiteral("file"), QVariant::fromValue(file));
    QBNotification::postNotification(QBNotification::kContextFileChanged, QString(), details);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and the process

std::shared_ptr<FileMakerApp> FileMakerApp::New(const platform::RunningApplication &record)
{
    // Owned by a shared_ptr from the first line, because the automator is handed that pointer
    // below and later calls to shared_from_this need such an owner. When the bundle does not open,
    // the throw releases the half-built object again.
    std::shared_ptr<FileMakerApp> app(new FileMakerApp);
    app->applicationProperties = record;
    app->PID = record.pid;
    const std::optional<platform::Bundle> bundle = platform::Bundle::open(record.bundle.path);
    if (!bundle)
        throw toolkit::NilObjectException(QStringLiteral("FileMakerApp: the application bundle does not open: ")
                                          + record.bundle.path);
    app->bundleDict = bundle->infoDictionary;
    // Four empty entries, so positions 0 to 3 can be assigned without growing the list first.
    app->searchStrings = QStringList{QString(), QString(), QString(), QString()};
    // The automator reads the version from the Info.plist, so it comes after it.
    app->automator = FileMakerAutomation::instance().NewFileMakerAutomator(app);
    app->FRGScrollBarTimer = std::make_unique<TimerWithDelegate>();
    app->FRGScrollBarTimer->setPeriod(300);
    app->FRGScrollBarTimer->setMode(toolkit::Timer::Mode::Off);
    return app;
}

FileMakerApp::~FileMakerApp() = default;

// Cuts the object off from a process that is gone: the timer is stopped before its handler is
// dropped, and the observer is released. axObserved goes back to false with it, because
// becomeMainWindow registers notifications only while that flag is false; left true, it would keep
// a new observer from being registered.
void FileMakerApp::processEnded()
{
    if (FRGScrollBarTimer) {
        FRGScrollBarTimer->setMode(toolkit::Timer::Mode::Off);
        FRGScrollBarTimer->actionHandler = nullptr;
    }
    accessibiltyObserver.reset();
    axObserved = false;
}

bool FileMakerApp::ActivateProcess(qint64 pid)
{
    return Process::ActivateProcess(pid);
}

bool FileMakerApp::isFrontProcess()
{
    return Process::GetFrontProcessID() == PID;
}

// Takes the keyboard focus from our own widget, activates this program and then the driven
// application, so the application is the last one activated. Only that last step decides the
// answer; a failed activation of this program is ignored.
bool FileMakerApp::Refocus()
{
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    (void)Process::ActivateSelf();
    return ActivateProcess(PID);
}

std::shared_ptr<AXElementInterface> FileMakerApp::AXApplicationElement()
{
    if (mAXApplication)
        return mAXApplication;
    // The element comes from whatever application has the focus, so it is accepted only when its
    // pid equals PID. Keeping it without that test would tie this object to another program, since
    // a kept element is returned from then on without asking again.
    std::shared_ptr<AXElementInterface> focused = FileMakerAutomation::instance().focusedApplicationElement();
    if (!focused || focused->pid() != PID)
        return nullptr; // another application has the focus: ask again next time
    mAXApplication = std::move(focused);
    return mAXApplication;
}

void FileMakerApp::axObservedSomething(const std::shared_ptr<AXElementInterface> &, const QString &)
{
}

void FileMakerApp::becameSelectedApplication()
{
    QBNotification::postNotification(QBNotification::kBecameSelectedFileMaker);
}

void FileMakerApp::becameUnSelectedApplication()
{
    QBNotification::postNotification(QBNotification::kMovedAwayFromFileMakerAction);
}

// ---------------------------------------------------------------------------------------------
// Files

FileMakerFilePtr FileMakerApp::fileAtPath(const QString &path) const
{
    for (const FileMakerFilePtr &file : m_files) {
        if (toolkit::sameText(file->path, path))
            return file;
    }
    return nullptr;
}

// Replaces the entry in place or appends one, so a path gets no second entry. The path passed must
// be the file's own: later lookups compare with file->path, not with this argument.
void FileMakerApp::setFile(const QString &path, const FileMakerFilePtr &file)
{
    for (FileMakerFilePtr &held : m_files) {
        if (toolkit::sameText(held->path, path)) {
            held = file;
            return;
        }
    }
    m_files.append(file);
}

// Answers false and leaves the list alone when no file has the path; otherwise the first match is
// taken out.
bool FileMakerApp::removeFile(const QString &path)
{
    const auto it = std::find_if(m_files.begin(), m_files.end(),
                                 [&path](const FileMakerFilePtr &file) { return toolkit::sameText(file->path, path); });
    if (it == m_files.end())
        return false;
    m_files.erase(it);
    return true;
}

// Makes the file named in the report the context file, creating its model on first sight. An empty
// path answers false before anything has changed, so the earlier context stays.
bool FileMakerApp::SetContextFile(const toolkit::DictionaryPtr &message, bool becameContextQuietly)
{
    const QString path = text(message, QStringLiteral("FilePath"));
    if (path.isEmpty())
        return false;
    if (!fileAtPath(path))
        (void)FileMakerFile::New(shared_from_this(), message); // enters itself under the path
    const FileMakerFilePtr file = fileAtPath(path);
    // Saved before contextFile is overwritten, even when both are the same file: two reports in a
    // row for one file leave contextFilePrevious equal to contextFile.
    contextFilePrevious = contextFile;
    contextFile = file;
    file->becameContext(becameContextQuietly);
    postContextFileChanged(file);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Window reports

void FileMakerApp::AnalyseWindowNotification(const toolkit::DictionaryPtr &message)
{
    // A report without a command says nothing.
    if (!has(message, QStringLiteral("command")))
        return;
    const std::shared_ptr<FileMakerApp> self = shared_from_this(); // lives to the end of the report
    // The first report that brings a language settles it; later ones are not read for it while the
    // text is not empty.
    if (language.isEmpty() && has(message, QStringLiteral("language")))
        language = text(message, QStringLiteral("language"));

    // A refused report returns at once and posts nothing: a failed becomeMainWindow or
    // flushWindow, a close of an unknown window, a bounds change without a window number. An
    // unknown command beeps but still reaches the notification at the end.
    const QString command = text(message, QStringLiteral("command"));
    const bool hasWindowID = has(message, QStringLiteral("windowID"));
    const qint64 windowID = integer(message, QStringLiteral("windowID"));
    if (toolkit::sameText(command, QStringLiteral("becomeMainWindow"))) {
        if (!becomeMainWindow(message))
            return;
    } else if (toolkit::sameText(command, QStringLiteral("becomeKeyWindow"))) {
        // Only the number is kept; flushWindow compares it with its own report to tell whether
        // that one is about the key window.
        if (hasWindowID)
            lastKeyWIndowID = windowID;
    } else if (toolkit::sameText(command, QStringLiteral("setTitle:"))) {
        if (const FileMakerWindowPtr window = VEX::vexFindWindow(self, windowID))
            window->SetTtitle(message);
    } else if (toolkit::sameText(command, QStringLiteral("close"))) {
        const FileMakerWindowPtr window = hasWindowID ? VEX::vexFindWindow(self, windowID) : nullptr;
        if (!window)
            return;
        window->Close();
        // A closed window is no longer anyone's: no other file's map keeps a stale entry of it
        // (a Manage Database dialog is bound to every context file it was opened for).
        for (const FileMakerFilePtr &file : std::as_const(m_files)) {
            // Compared by pointer and not just by number, so another window that has taken the
            // same number in a file keeps its entry. A file without the number yields a null
            // pointer, which does not match.
            if (file->FMWindows.value(window->windowID) == window)
                file->FMWindows.remove(window->windowID);
        }
        if (frontMostWindow && frontMostWindow->windowID == windowID)
            frontMostWindow.reset();
    } else if (toolkit::sameText(command, QStringLiteral("flushWindow"))) {
        if (!flushWindow(message))
            return;
    } else if (toolkit::sameText(command, QStringLiteral("windowBoundsChanged"))) {
        if (!hasWindowID)
            return;
        if (const FileMakerWindowPtr window = VEX::vexFindWindow(self, windowID)) {
            window->SetWindowProperties(message);
            if (window == frontMostWindow)
                QBNotification::postNotification(QBNotification::kFileMakerWindowBoundsChanged);
        }
    } else {
        toolkit::beep();
    }
    QBNotification::postNotification(QBNotification::kAnalyseWindowNotification);
}

bool FileMakerApp::becomeMainWindow(const toolkit::DictionaryPtr &message)
{
    // Registration is tried again at each such report until AddAllNotifications answers true;
    // after that the flag prevents a second one.
    if (accessibiltyObserver && !axObserved)
        axObserved = accessibiltyObserver->AddAllNotifications();
    if (!has(message, QStringLiteral("class")) || !has(message, QStringLiteral("windowID"))) {
        toolkit::beep();
        return false;
    }
    const qint64 windowID = integer(message, QStringLiteral("windowID"));
    if (toolkit::sameText(text(message, QStringLiteral("class")), kDocWindowClass))
        return becomeMainDocWindow(message, windowID);

    // A dialog, palette or other window.
    const std::shared_ptr<FileMakerApp> self = shared_from_this();
    FileMakerWindowPtr window = VEX::vexFindWindow(self, windowID);
    // A window seen for the first time gets its properties from the report before
    // SetWindowFunction is called, and is entered in the current context file, if there is one, so
    // the search for a holder below can find it there. A known window is only put in front; its
    // properties are not read from this report.
    if (!window) {
        window = std::make_shared<FileMakerWindow>();
        frontMostWindow = window;
        window->SetWindowProperties(message);
        window->SetWindowFunction();
        if (contextFile)
            contextFile->FMWindows.insert(windowID, window);
    } else {
        frontMostWindow = window;
    }
    window->becameFrontMost();

    // The context file: the file that holds the window, else the file named in its title.
    if (const FileMakerFilePtr holder = VEX::vexFindFile(self, windowID)) {
        // Unlike SetContextFile, the switches here leave contextFilePrevious as it was. Listeners
        // are told even when the holder already was the context file.
        contextFile = holder;
        holder->becameContext(true);
        postContextFileChanged(holder);
    } else if (const QString name = window->GetFileName(); !name.isEmpty()) {
        if (const FileMakerFilePtr named = VEX::vexFindFile(self, name)) {
            contextFile = named;
            named->becameContext(true);
            named->FMWindows.insert(windowID, window);
            postContextFileChanged(named);
        } else {
            // The title names a file that has no model yet, so the context is cleared, listeners
            // get a null file and the occurrences of that name are requested. The window's tasks
            // are checked here because the test after the branches needs a contextFile, which has
            // just been cleared.
            contextFile.reset();
            postContextFileChanged(nullptr);
            QBNotification::postDebugMessage(QStringLiteral("file not detected yet"));
            VEX::vexRequestOccurrences(name, self);
            window->CheckWindowTasks();
        }
    }
    if (contextFile && contextFile->contextDocWindow)
        window->CheckWindowTasks();
    QBNotification::postNotification(QBNotification::kFileMakerBecameMainWIndow);
    return true;
}

bool FileMakerApp::becomeMainDocWindow(const toolkit::DictionaryPtr &message, qint64 windowID)
{
    // Until the start-up activation has gone through every FileMaker, versions wait: the
    // question would otherwise come up while the program is still being brought forward.
    if (!FileMakerAutomation::delayVersionPluginCheck) {
        // A report without a version counts as kAssumedPluginVersion and goes through the same
        // comparison as a reported one.
        setPluginVersion(has(message, QStringLiteral("PluginVersion")) ? integer(message, QStringLiteral("PluginVersion"))
                                                                       : kAssumedPluginVersion);
    }
    if (!SetContextFile(message, true) || !contextFile) {
        QBNotification::postDebugMessage(QStringLiteral("AnalyseWindowNotification: no FilePath!"));
        return false;
    }
    const std::shared_ptr<FileMakerApp> self = shared_from_this();
    // A copy of the pointer, so the rest works on one file even if a call below changes
    // contextFile.
    const FileMakerFilePtr file = contextFile;

    // The file's own map is asked first, then the wider search. A match that belongs to another
    // file is closed, not moved, and a new model is made in this file from the report.
    FileMakerDocWindowPtr window = file->FMDocWindows.value(windowID);
    if (!window) {
        const FileMakerDocWindowPtr found = VEX::vexFindDocWindow(self, windowID);
        if (found && found->file() == file) {
            window = found;
        } else {
            if (found) {
                // A window of that number in another file is a model that outlived its window.
                QBNotification::postDebugMessage(QStringLiteral("becomeMainwWindow: wrong file for window"));
                found->Close();
            }
            window = file->AddFMDocWindow(message);
        }
    }
    // Runs for a found model as well as a new one, and before becameFrontMost and
    // SetContextWindow, so both act on the state in this report.
    window->SetWindowProperties(message);
    window->SetDocWindowProperties(message);
    frontMostWindow = window;
    window->becameFrontMost();
    file->SetContextWindow(windowID);
    QBNotification::postNotification(QBNotification::kFileMakerBecameMainWIndow);
    return true;
}

bool FileMakerApp::flushWindow(const toolkit::DictionaryPtr &message)
{
    // Needs a context file, a front window and a window number; the answer false makes the caller
    // skip its own notification.
    if (!contextFile || !frontMostWindow || !has(message, QStringLiteral("windowID")))
        return false;
    const std::shared_ptr<FileMakerApp> self = shared_from_this();
    const FileMakerFilePtr file = contextFile;
    const qint64 windowID = integer(message, QStringLiteral("windowID"));
    // The front window decides only whether this is done: when it is a document window of the
    // context file, the report goes to that file's context window.
    if (file->FMDocWindows.contains(frontMostWindow->windowID) && file->contextDocWindow) {
        const FileMakerDocWindowPtr context = file->contextDocWindow;
        ++context->debugFlushCount;
        context->SetDocWindowProperties(message);
    }
    // For the key window the model's file is compared with the context file. On a mismatch the
    // model is closed, and one made in the context file from the same report becomes the front
    // window.
    if (windowID == lastKeyWIndowID) {
        if (const FileMakerDocWindowPtr window = VEX::vexFindDocWindow(self, windowID)) {
            ++window->debugFlushCount;
            if (window->file() != file) {
                QBNotification::postDebugMessage(QStringLiteral("flushwindow: wrong file for window"));
                window->Close();
                frontMostWindow = file->AddFMDocWindow(message);
            }
        }
    }
    QBNotification::postNotification(QBNotification::kFileMakerFlushWindow);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Menu and tab reports

void FileMakerApp::AnalyseMenuNotification(const toolkit::DictionaryPtr &message, qint64)
{
    if (!has(message, QStringLiteral("command")))
        return;
    const QString command = text(message, QStringLiteral("command"));
    if (toolkit::sameText(command, QStringLiteral("performActionForItemAtIndex:"))) {
        // A choice by title and one by key replace each other: this branch sets the key code to -1
        // and clears all four modifiers, the key branch clears the title. After key code 8 with
        // Command held the state is 8, command true and no title; after a title it is -1 and all
        // modifiers false.
        if (has(message, QStringLiteral("menuTitle"))) {
            lastMenuTitleSelected = text(message, QStringLiteral("menuTitle"));
            lastMenuKeyCode = -1;
            lastMenuKeyCommand = lastMenuKeyShift = lastMenuKeyOption = lastMenuKeyControl = false;
            // With no front window the earlier number stays, so lastMenuWindowID may belong to an
            // older choice.
            if (frontMostWindow)
                lastMenuWindowID = frontMostWindow->windowID;
        } else {
            toolkit::beep();
        }
    } else if (toolkit::sameText(command, QStringLiteral("performKeyEquivalent:"))) {
        if (has(message, QStringLiteral("keyCode"))) {
            lastMenuKeyCode = integer(message, QStringLiteral("keyCode"));
            // A modifier the report leaves out counts as not held.
            lastMenuKeyCommand = integer(message, QStringLiteral("commandKey")) > 0;
            lastMenuKeyShift = integer(message, QStringLiteral("shiftKey")) > 0;
            lastMenuKeyOption = integer(message, QStringLiteral("optionKey")) > 0;
            lastMenuKeyControl = integer(message, QStringLiteral("controlKey")) > 0;
            if (frontMostWindow)
                lastMenuWindowID = frontMostWindow->windowID;
            lastMenuTitleSelected.clear();
        } else {
            toolkit::beep();
        }
    }
    // Also posted for a command this method does not know and for one whose entry was missing;
    // only a report without a command stays silent.
    QBNotification::postNotification(QBNotification::kAnalyseMenuNotification);
}

void FileMakerApp::AnalyseTabViewNotification(const toolkit::DictionaryPtr &message, qint64)
{
    if (!has(message, QStringLiteral("command")))
        return;
    if (!toolkit::sameText(text(message, QStringLiteral("command")), QStringLiteral("selectTabViewItem:"))) {
        toolkit::beep();
    } else if (has(message, QStringLiteral("tabIndex"))) {
        // Without a front window the index is dropped, but the notification still goes out.
        if (frontMostWindow)
            frontMostWindow->tabIndex = integer(message, QStringLiteral("tabIndex"));
    } else {
        toolkit::beep();
    }
    QBNotification::postNotification(QBNotification::kAnalyseTabViewNotification);
}

// ---------------------------------------------------------------------------------------------
// Evaluations and layouts

void FileMakerApp::AnalyseApplicationEvaluations(const toolkit::DictionaryPtr &message, qint64 pid)
{
    // Reports about another process are dropped before any of their entries can touch this one's
    // files.
    if (pid != PID) {
        QBNotification::postDebugMessage(
            QStringLiteral("AnalyseApplicationEvaluations: observation PID and current PID do not match"));
        return;
    }
    // The plug-in sends seven entries at least; fewer is not its report.
    if (!message || message->count() < 7) {
        QBNotification::postDebugMessage(QStringLiteral("AnalyseApplicationEvaluations: infoDictionary invalid"));
        return;
    }
    // Only a file that already has a model is accepted; unlike SetContextFile, this report creates
    // none.
    const FileMakerFilePtr file =
        has(message, QStringLiteral("filePath")) ? fileAtPath(text(message, QStringLiteral("filePath"))) : nullptr;
    if (!file) {
        QBNotification::postDebugMessage(QStringLiteral("AnalyseApplicationEvaluations: file reference invalid"));
        return;
    }
    // The first name in the list picks the context window. When it is found, becameContext
    // finishes the work and the method returns; the notification below is left for reports with no
    // names or with a first name that no window has.
    const QStringList names = ReportEntries::anyLines(text(message, QStringLiteral("FileWindowNames")));
    if (!names.isEmpty()) {
        if (const FileMakerDocWindowPtr window = file->FindWindowGivenName(names.first())) {
            file->contextDocWindow = window;
            window->becameContext();
            return;
        }
    }
    QBNotification::postNotification(QBNotification::kAnalyseApplicationEvaluations);
}

void FileMakerApp::AnalyzeLayoutFieldsNotification(const toolkit::DictionaryPtr &message, qint64)
{
    if (!has(message, QStringLiteral("LayoutFields")))
        return;
    // The lists belong to the context file's context window; without one there is nowhere to
    // keep them.
    const FileMakerDocWindowPtr window = contextFile ? contextFile->contextDocWindow : nullptr;
    if (!window)
        return;
    // With the table Contacts, the lines Phone, Orders::ID and Phone first lose the repeat, then
    // become Contacts::Phone and Orders::ID. Sorting comes last so that the prefix counts in the
    // order: sorted before it, Orders::ID would stand ahead of Phone.
    QStringList fields = ReportEntries::crLines(text(message, QStringLiteral("LayoutFields")));
    fields.removeDuplicates(); // before the prefix: "Name" and "Contacts::Name" both stay
    const QString prefix = window->layoutTableName() + QStringLiteral("::");
    for (QString &field : fields) {
        if (!field.contains(QLatin1String("::")))
            field.prepend(prefix);
    }
    std::sort(fields.begin(), fields.end());
    window->layoutFields = fields;
    QBNotification::postNotification(QBNotification::kAnalyzeLayoutFieldsNotification);
}

void FileMakerApp::AnalyzeLayoutObjectsNotification(const toolkit::DictionaryPtr &message, qint64)
{
    if (!has(message, QStringLiteral("LayoutObjectNames")))
        return;
    const FileMakerDocWindowPtr window = contextFile ? contextFile->contextDocWindow : nullptr;
    if (!window)
        return;
    // Blank lines and lines holding just one angle bracket are left out, while repeats stay: the
    // lines b, a, b become a, b, b.
    QStringList objects;
    for (const QString &line : ReportEntries::crLines(text(message, QStringLiteral("LayoutObjectNames")))) {
        if (!line.isEmpty() && line != QLatin1String("<") && line != QLatin1String(">"))
            objects.append(line);
    }
    std::sort(objects.begin(), objects.end());
    window->layoutObjects = objects;
    QBNotification::postNotification(QBNotification::kAnalyzeLayoutObjectsNotification);
}

// ---------------------------------------------------------------------------------------------
// The plug-in's version

void FileMakerApp::setPluginVersion(qint64 version)
{
    // The new version is stored before the check, which reads it back, and is checked only when it
    // differs. So the same old version arriving with each window asks the user once, and a repeat
    // that comes in while the question is open does not ask again.
    const qint64 previous = mpluginVersion;
    mpluginVersion = version;
    if (version != previous)
        checkPluginVersion();
}

void FileMakerApp::checkPluginVersion()
{
    // The lowest version itself passes; only one below it leads to the question.
    if (pluginVersion() >= kLowestPluginVersion)
        return;
    // A bundle without this entry gives an empty text, and the question is asked all the same.
    const QString fileMakerVersion = bundleDict.value(QStringLiteral("CFBundleShortVersionString")).toString();
    if (!AskToUpdatePlugin(fileMakerVersion))
        return;
    downloadInstaller();
}

bool FileMakerApp::AskToUpdatePlugin(const QString &fileMakerVersion)
{
    toolkit::MessageBoxRequest request;
    request.icon = toolkit::MessageBoxIcon::Caution;
    request.message = locBridge::kPluginOutdated.text().replace(QLatin1String("<version>"), fileMakerVersion);
    request.explanation = locBridge::kAskToUpdatePlugin.text();
    request.actionButton = locBridge::kInstallButtonCaption.text();
    request.cancelButton = locBridge::kCancelButtonCaption.text();
    // Any answer but the action button counts as a no.
    return toolkit::MessageBoxService::instance().show(request) == toolkit::MessageBoxAnswer::Action;
}

void FileMakerApp::downloadInstaller()
{
    const QString resource = installerResource();
    // The installer travels inside the program; a copy under its own name is made in a folder
    // of our own so the file system's copy (with its replace question) can take it from there.
    // The folder and the copy are in the program's record: the question may wait for the user
    // as long as they like, and a run that ends meanwhile leaves them to the next start's sweep.
    QFile installer(resource);
    int error = 0;
    toolkit::MadeFolder staging;
    // The folder is made only after the resource was read without error, so a failed read leaves
    // staging invalid and shares the message below with a folder or file that could not be made.
    const bool read = installer.open(QIODevice::ReadOnly);
    const QByteArray bytes = read ? installer.readAll() : QByteArray();
    if (read && installer.error() == QFileDevice::NoError)
        staging = toolkit::MadeFolder::create(toolkit::SpecialFolder::Temporary().encodedPath(), QByteArrayLiteral("quillbox-"),
                                              &error);
    const QString staged = toolkit::FolderItem::decodeName(staging.path()) + u'/' + kInstallerName;
    const QByteArray stagedName = toolkit::FolderItem::encodeName(kInstallerName);
    // The name is recorded before the file exists, so a run that ends between the two steps leaves
    // no file the record does not know.
    if (staging.isValid())
        staging.recordFile(stagedName);
    // The order of the two tests matters: without a valid folder the staged path names no folder
    // of ours, and the short circuit keeps a file from being written there.
    if (!staging.isValid() || toolkit::FileSystemSteps::createFileExclusively(staged, bytes) != 0) {
        UIMsgBox::ShowMessageBox(locBridge::kExtensionNotInstalled.text());
        return;
    }
    staging.recordFile(stagedName);
    // Permissions as the resource's, and writable by its owner (a resource's are read only).
    QFile::setPermissions(staged, installer.permissions() | QFileDevice::WriteOwner);

    const toolkit::FolderItem downloads = toolkit::SpecialFolder::Downloads();
    // A Linux home need not have a Downloads folder yet; the user asked for the download.
    if (!downloads.exists())
        (void)QDir().mkpath(downloads.nativePath());
    if (FileManagerBase::copyFolderItem(toolkit::FolderItem(staged), downloads, true, true) != 0)
        return; // the copy has said why, or the user kept the file that was there
    UIMsgBox::ShowMessageBox(locBridge::kExtensionInstalled.text().replace(QLatin1String("<path>"), downloads.nativePath())
                             + u'\n');
}

void FileMakerApp::setInstallerResourceForTests(const QString &resource)
{
    installerResourceOverride() = resource;
}

QString FileMakerApp::installerResource()
{
    // The initialiser of a static runs once, at the first call, so the resource is registered
    // before a path into it is handed out and not again later.
    static const bool initialised = [] {
        initFileMakerResources();
        return true;
    }();
    (void)initialised;
    // An empty override stands for none, so setting an empty text brings back the built-in
    // resource.
    const QString &override = installerResourceOverride();
    return override.isEmpty() ? QStringLiteral(":/filemaker/") + kInstallerName : override;
}
