// FileMakerWindow: one window of a running FileMaker as the companion plug-in's window events
// describe it: FileMaker's window number, class, interface file, title, frame and selected tab,
// and its window function (wFunction): the name by which the program tells Manage Database
// ("IDD_DEFINE_DATABASE"), Manage Custom Functions ("IDD_DEFINE_FUNCTIONS"), the script windows
// ("ManageScripts", "ScriptingWorkspace", "EditScripts"), the layout order dialog
// ("IDD_SET_LAYOUT_ORDER"), Manage Themes ("IDD_DEFINE_THEMES") and document windows
// ("DocWindow") apart; "unknown" when it cannot tell. Window functions compare without regard to
// case.
//
// Windows are held by their file (FMDocWindows for document windows, FMWindows for others) and,
// while in front, by their FileMaker; file and FMDocWindow refer back weakly. Every notification
// goes out with the window's wFunction and an empty flavour, synchronously.
//
// Main thread only.
#pragma once

#include "toolkit/Runtime.h"

#include "toolkit/Dictionary.h"

#include <QMap>
#include <QString>
#include <memory>

class FileMakerDocWindow;
class FileMakerFile;

class FileMakerWindow : public toolkit::SharedLiveObject<FileMakerWindow> {
public:
    // A new window: a fresh internalID, empty bounds, every other property at its start value.
    FileMakerWindow();
    virtual ~FileMakerWindow();
    FileMakerWindow(const FileMakerWindow &) = delete;
    FileMakerWindow &operator=(const FileMakerWindow &) = delete;

    // Applies a window report. Without "windowID" (or with 0) it is a full description: absent
    // entries reset their properties (texts empty, tabIndex -1, bounds 0); with a window number
    // absent entries leave them as they are. "x", "y", "w", "h" are decimal numbers with "."
    // as the point in every locale. Neither windowName nor wFunction change; nothing is posted.
    virtual void SetWindowProperties(const toolkit::DictionaryPtr &report);
    // Derives wFunction (nibName; else "DocWindow" for a document window's class; else the
    // FileMaker strings' identification of title and class without ".xib") and posts
    // "FileMakerwFunctionSet".
    virtual void SetWindowFunction();
    // A title change: title and windowName take "WindowTitle"; debugTitleChanges counts it.
    virtual void SetTtitle(const toolkit::DictionaryPtr &report);
    // Hands the report to the document window this window is (nothing for other windows).
    virtual void SetDocWindowProperties(const toolkit::DictionaryPtr &report);
    virtual void SetToFMDocWindow(const std::shared_ptr<FileMakerDocWindow> &docWindow);

    // The window came to the front: when its FileMaker is the front process, a document window
    // becomes its file's context window and "FileMakerWindowBecameFrontmost" is posted.
    virtual void becameFrontMost();
    // The tasks of a dialog that came forward: Manage Database binds itself to the context file
    // (and switches on the graph's scroll memory while Accessibility observes FileMaker);
    // Manage Custom Functions has the automator read the functions. Then "FileMakerWindowOpened".
    virtual void CheckWindowTasks();
    // The window closed: it leaves its file (a file's last document window closes the file;
    // otherwise the plug-in is asked which window is the file's context now), the closed window
    // stops being its file's context window or its FileMaker's front document window, and
    // "FileMakerWindowClosed" is posted.
    virtual void Close();

    // The FileMaker file name in the title, by wFunction: quoted for Manage Database and Manage
    // Custom Functions, parenthesised for the script and layout order windows; else empty.
    [[nodiscard]] virtual QString GetFileName() const;
    // The file name in the title by the rule "quotedFileName" or "parenthesizedFileName" (any
    // letter case); empty for any other rule.
    [[nodiscard]] virtual QString ExtractFileNameFromTitle(const QString &rule) const;

    [[nodiscard]] std::shared_ptr<FileMakerFile> file() const { return m_file.lock(); }
    void setFile(const std::shared_ptr<FileMakerFile> &file) { m_file = file; }
    // The document window this window is; null for other windows.
    [[nodiscard]] std::shared_ptr<FileMakerDocWindow> FMDocWindow() const { return m_docWindow.lock(); }

    QMap<QString, double> bounds; // "x", "y", "w", "h"
    QString command;              // the command of the last report applied
    bool debugExpanded = false;
    qint64 debugFlushCount = 0;
    qint64 debugTitleChanges = 0;
    QString internalID; // hexadecimal digits of a random UUID, for display
    QString nibName;
    qint64 tabIndex = -1;
    QString title;
    QString wClass;
    QString wFunction;
    qint64 windowID = 0;
    QString windowName;

private:
    std::weak_ptr<FileMakerFile> m_file;
    std::weak_ptr<FileMakerDocWindow> m_docWindow;
};

using FileMakerWindowPtr = std::shared_ptr<FileMakerWindow>;
