// CFIWindow: the custom function installer, a window floating above every window (FileMaker's
// too) that sets the custom functions of the recorder's last clip ("Functions In Clipboard",
// when it is a custom-function clip) beside those FileMaker's Manage Custom Functions lists
// ("Functions In FileMaker"), lets the user choose which to install, and installs them.
//
// Layout (points in the content area of 600 x 400; only the right list grows sideways, both lists
// grow downwards, Cancel and Install follow the bottom-right corner):
//   lbl_FunctionInClipboard 20,20 242x20   lbl_FunctionInFileMaker 338,20 242x20
//   listbox_Quillbox 20,47 233x305         listbox_FileMaker 338,47 242x305
//   MoveButton 255,88  MoveAllButton 255,120  ClearButton 255,152 (80x20 each)
//   cancelButton 408,364  installButton 500,364 (80x20; Escape / Return)
//
// The install set (toInstall) holds chosen functions of the current clip, each once, by object
// identity, in the order chosen. The right list: FileMaker's functions (row tag 0; bold when a
// chosen function has the name, compared without regard to case), then chosen functions that
// FileMaker lacks (row tag 1, bold italic). The left list's row tag is the function's index in
// the clip's objects.
//
// Install: hides the window; functions FileMaker has are edited in place, the others put on the
// pasteboard as one clip (in the clip's order) and pasted. The steps run one after the other on
// a thread of the window: the write, then (when it succeeded) the paste, which is waited for to
// its end, then the edits; then the window closes. Nothing blocks the main thread.
//
// The window follows the bus (GotNotification): it hides when the user leaves FileMaker (for
// another application: this window and the program's others are no leaving), comes back for Manage Custom Functions, closes when Manage Custom
// Functions closes or FileMaker comes back with another kind of clip, and refreshes its lists.
// isDirty (a custom-function clip arrived while hidden) is cleared once the left list has been
// refreshed for it, so later returns to FileMaker keep the user's choice.
//
// The window stays on top of every window; show() makes it the active window, and when another
// program is activated it comes to the top again without taking the keyboard.
//
// At most one window exists (instance); closing it deletes it. Main thread only.
#pragma once

#include "app/NotificationObserver.h"
#include "clips/QBClipObject.h"
#include "toolkit/Listbox.h"
#include "toolkit/Timer.h"
#include "toolkit/Window.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class GetSetController;
class QBClip;

namespace toolkit {
class Label;
class PushButton;
class Thread;
} // namespace toolkit

class CFIWindow : public toolkit::Window {
public:
    // Row styles of the right list (a cell tag of each cell).
    static constexpr int kBold = 1;
    static constexpr int kItalic = 2;
    static inline const QString kFrameName = QStringLiteral("customfunctionWindow");

    // A list of the window: raises its events through the window's handlers and draws cells
    // bold or italic as their style asks.
    class FunctionList : public toolkit::Listbox {
    public:
        explicit FunctionList(QWidget *parent);
        std::function<void()> onGotFocus, onChange, onDoubleClick;
        void setRowStyle(int row, int style);
        [[nodiscard]] int rowStyle(int row) const;

    protected:
        void Event_GotFocus() override;
        void Event_Change() override;
        void Event_DoubleClick(int row, int column, int x, int y) override;
        bool Event_CellTextPaint(toolkit::Graphics &g, int row, int column, int x, int y) override;
    };

    // The open window, or a new one (shown, opened) when none is open.
    static CFIWindow &instance();
    // The open window; null when none is (also once it has closed, before it is deleted).
    [[nodiscard]] static CFIWindow *existing();

    // -- properties
    bool isDirty = false;
    qint64 lastFocus = -1; // 1 the left list, 2 the right list
    bool preventHide = false;
    std::unique_ptr<GetSetController> SetController;
    QList<QBClipObjectPtr> toInstall; // the chosen functions, each once, in the order chosen

    // -- controls
    FunctionList *listbox_FileMaker = nullptr;
    toolkit::Label *lbl_FunctionInFileMaker = nullptr;
    FunctionList *listbox_Quillbox = nullptr;
    toolkit::Timer updateObjectsTimer;
    toolkit::PushButton *MoveButton = nullptr;
    toolkit::PushButton *ClearButton = nullptr;
    toolkit::PushButton *cancelButton = nullptr;
    toolkit::PushButton *installButton = nullptr;
    toolkit::PushButton *MoveAllButton = nullptr;
    toolkit::Label *lbl_FunctionInClipboard = nullptr;

    // -- operations
    void show();
    void hide();
    void becomeKeyWindow();
    void UpdateClipObjects();
    void UpdateCustomFunctionsFromQB();
    void UpdateCustomFunctionsFromFileMaker();
    void reDrawCFFileMaker();
    [[nodiscard]] bool CFinFileMaker(const QString &name) const;
    [[nodiscard]] bool CFtoInstall(const QString &name) const;
    [[nodiscard]] QList<int> selectedRowsQuillbox() const;
    [[nodiscard]] QStringList selectedRowsFileMaker() const;
    void MoveCustomFunction();
    void MoveAllCustomFunction();
    void RemoveCustomFunction();
    void updateMoveButton();
    void InstallCustomFunctions();
    // Whether an installation is still running (the window is then hidden).
    [[nodiscard]] bool isInstalling() const;

    // -- control handlers
    void MoveButton_Action();
    void MoveAllButton_Action();
    void ClearButton_Action();
    void cancelButton_Action();
    void installButton_Action();
    void updateObjectsTimer_Action();

    ~CFIWindow() override;

protected:
    CFIWindow();

    void Event_Open() override;
    void Event_Close() override;
    void Event_Deactivate() override;
    // Escape and Ctrl+. press Cancel; Return and Enter press Install while it is enabled.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void GotNotification(const platform::Notification &notification);
    void applyInstallSetRule();
    // The current clip to choose from; null without one, and (emptying the choice) for a clip
    // without objects.
    [[nodiscard]] std::shared_ptr<QBClip> clipToChooseFrom();
    void addChosen(const QBClipObjectPtr &object);
    void runInstall(toolkit::Thread &thread, const QList<QBClipObjectPtr> &created,
                    const QList<std::pair<QString, QBClipObjectPtr>> &edited);

    NotificationObserver observer;
    std::unique_ptr<toolkit::Thread> m_installThread; // the running installation; null before
    bool m_closed = false; // closed; deleted at the next turn of the event loop
};
