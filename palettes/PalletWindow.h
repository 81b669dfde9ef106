// PalletWindow: the floating palette that stands beside FileMaker while Manage Database is in
// front or open in FileMaker's context file. It holds the Manage Database palette control and a
// layout palette control (a placeholder that no FileMaker state selects), shows at most one of
// them, and hides itself whenever none applies.
//
// It follows FileMaker through the bus: six FileMaker-state actions make it decide again whether
// to show; every notification reaches the Manage Database control while that control applies;
// "movedAwayFromFileMakerAction" hides it (and gives the activation back to the application the
// user went to) unless preventHide lets that one pass. Showing it or clicking into it is no
// moving away: the FileMaker model takes this program's own windows for FileMaker's, and says
// FileMaker was left only when the front goes on to another application. A close by the user (not by quitting) turns ShowPalletPref off.
//
// The frame is kept under "quillboxPallet". The first time, with no frame stored, the window
// stands at the right edge of the main screen's available area; a stored frame is pulled back
// onto the screen (Prefs::RestoreWindowPositionPrefs), also one below the screen's bottom.
//
// At most one window exists (instance); closing it deletes it. Main thread only.
#pragma once

#include "app/NotificationObserver.h"
#include "toolkit/ContainerControl.h"
#include "toolkit/Window.h"

class QBManageDatabasePalletControl;
namespace toolkit {
class Label;
}

// The placeholder palette for layout mode: one label, never selected.
class QBLayoutPalletControl : public toolkit::ContainerControl {
public:
    explicit QBLayoutPalletControl(QWidget *parent = nullptr);
    toolkit::Label *Label1 = nullptr;
};

class PalletWindow : public toolkit::Window {
public:
    static inline const QString kFrameName = QStringLiteral("quillboxPallet");
    static inline const QString kShowPref = QStringLiteral("ShowPalletPref");

    // The open window, or a new one (opened, visible when nothing hides it) when none is open.
    static PalletWindow &instance();
    // The open window; null when none is (also once it closed, before it is deleted).
    [[nodiscard]] static PalletWindow *existing();

    // -- fields
    QBManageDatabasePalletControl *mDatabasePalletController = nullptr; // owned by the window
    QBLayoutPalletControl *mLayoutPalletController = nullptr;           // owned by the window
    bool preventHide = false;

    // -- operations
    void show();
    void hide();
    void loadPalletControl();
    void loadPalletControl(const platform::Notification &notification);
    void updatePalletControl(const platform::Notification &notification);
    void GotNotification(const platform::Notification &notification);
    void initPalletControl();
    void hidePalletControls();
    [[nodiscard]] toolkit::ContainerControl *palletController() const;
    void becomeKeyWindow();

    ~PalletWindow() override;

protected:
    PalletWindow();

    void Event_Open() override;
    bool Event_CancelClose(bool appQuitting) override;
    void Event_Close() override;

private:
    NotificationObserver observer;
    bool m_closed = false; // closed; deleted at the next turn of the event loop
};
