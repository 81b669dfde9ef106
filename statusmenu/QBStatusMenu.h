// QBStatusMenu: the menu behind Quillbox's status item (the system tray on Linux) and the Dock
// menu. Its items, top to bottom:
//
//   index tag  title                          hot key (Ctrl+Alt+)  command
//   0     0    Show Quillbox                  Q                    SelectQuillbox
//   1     1    Show FileMaker                 F                    SelectFileMaker
//   2          separator
//   3     2    Copy to Quillbox               C                    CopyToQuillbox
//   4     3    Record to Quillbox history     R                    RecordToQuillboxHistory
//   5          separator
//   6     7    Show Quillbox Palette          O                    OpenPallet
//   7     5    Custom Function Installer      U                    SelectCustomFunctionInstaller
//   8     6    Show Debug Window              D                    OpenDebugWindow
//   9          separator
//   10         Snippets  (QBSnippetsStatusMenu, rebuilt at every opening)
//   11         History   (QBHistoryStatusMenu, rebuilt at every opening)
//
// "Show Quillbox" has the letter Q so that no two items share a combination (Copy keeps C).
// Every command item carries the key equivalent Control-Option-letter (mask 0xC0000) and a
// global hot key of the same combination (Carbon modifiers 0x1800, signature "QVBX"), which runs
// the command whether or not the item is enabled. A combination that another program holds
// registers nothing: its item shows "Ctrl+Alt+D is held by another program" where the menu shows
// the key, the log says it at every start, and a box tells the user once for a set of such keys
// (remembered under kToldHotKeysPref; a key not among those told brings the box again).
//
// Enabling (at every opening, UpdateStatusItemMenu):
//   tag 0 Show Quillbox   unless FileMaker is current but behind
//   tag 7 Palette         FileMaker in front with Manage Database in front or open
//   tag 2, 3 Copy, Record FileMaker in front
//   tag 1 Show FileMaker  FileMaker current but behind
// Tag 5 (installer) follows the bus (GotNotification): enabled exactly while the recorder's last
// clip is a custom-function clip and FileMaker shows Manage Custom Functions. Tag 6 is always on.
//
// The one-shot recording (RecordToQuillboxHistory) with history recording off:
//   idle --record--> waiting (recordingAlready, the application's copyToQuillboxDoneHandler set)
//   waiting --the reader's report: failure, or a failed press--> idle, "Clip could not be recorded"
//   waiting --the reader's report: a new copy--> saving (handler cleared)
//   saving --the recorder keeps the copy as its last clip ("QBClipboardChanged")--> the clip is
//          saved to the history --> idle, "Clip recorded" when the save succeeded, else failure
//   waiting or saving --kRecordGiveUpMs without an outcome--> idle, failure
// With recording on the recorder saves the copy itself; the command only presses Copy.
//
// Copy and Record press FileMaker's Edit > Copy (menu 3, item 4) only while the current FileMaker
// is the front application and is the application the pasteboard reader last noted; otherwise
// Copy does nothing and Record reports failure. Copy's one-second wait for FileMaker's copy is a
// single-shot timer, so the event loop (and the recorder's poll) runs meanwhile; when the
// recorder has not yet taken the copy by then, Copy waits for its "QBClipboardChanged" (at most
// kCopyClipWaitMs) so that the main window opens the copy just made, not the one before.
//
// Everything runs on the main thread. The status item, the items and the hot keys live as long
// as the menu, which the application keeps until quit.
#pragma once

#include "app/AppServices.h"
#include "app/NotificationObserver.h"
#include "toolkit/Timer.h"
#include "ui/UIStatusItem.h"
#include "ui/UIStatusMenu.h"

#include "clips/QBClip.h"

#include <QImage>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>

class QBApplication;

class QBStatusMenu : public UIStatusMenu, public AppServices::StatusMenu {
    Q_OBJECT
public:
    using recordToQuillboxDoneDelegate = std::function<void(bool success, const QString &flavour)>;

    // The tags of the items.
    static constexpr qint64 kTagShowQuillbox = 0;
    static constexpr qint64 kTagShowFileMaker = 1;
    static constexpr qint64 kTagCopy = 2;
    static constexpr qint64 kTagRecord = 3;
    static constexpr qint64 kTagInstaller = 5;
    static constexpr qint64 kTagDebugWindow = 6;
    static constexpr qint64 kTagPalette = 7;
    // The key-equivalent modifiers (Control, Option), the hot-key modifiers and signature.
    static constexpr int kKeyEquivalentMask = 0xC0000;
    static constexpr int kHotKeyModifiers = 0x1800;
    static inline const QString kHotKeySignature = QStringLiteral("QVBX");
    // FileMaker's Edit > Copy, 0-based, separators counted.
    static constexpr int kEditMenu = 3;
    static constexpr int kCopyItem = 4;
    // How long the copy command waits for FileMaker's copy; how long a one-shot recording waits
    // for its outcome before it reports failure.
    static constexpr int kCopyWaitMs = 1000;
    // After the wait, how long the copy command waits at most for the recorder to take FileMaker's
    // copy as its last clip (its poll reads and hands over on ticks of its own).
    static constexpr int kCopyClipWaitMs = 3000;
    static constexpr int kRecordGiveUpMs = 5000;
    // The hot keys held by another program that the user was told of (their combinations,
    // "Ctrl+Alt+D"): the box comes again only for a key not among them.
    static inline const QString kToldHotKeysPref = QStringLiteral("heldHotKeysTold");

    // The commands that reach windows of other subsystems (the palette, the debug window) and the
    // main window; services may be null (then those commands do nothing but the preference).
    explicit QBStatusMenu(AppServices *services = nullptr);
    ~QBStatusMenu() override;

    // -- properties
    QStringList definitionWindowIDs;
    int historyMenu = -1;  // index of the History item; -1 until BuildMenu
    bool recordingAlready = false;
    bool savedRecordClipHistoryPref = false;
    int snippetsMenu = -1; // index of the Snippets item; -1 until BuildMenu
    std::unique_ptr<UIStatusItem> statusMenu; // the status item; made by BuildMenu

    // Opens the last clip in the main window (MainWindow::Paste unless a test sets another).
    std::function<void()> pasteIntoMainWindow;

    // -- operations
    void BuildMenu() override;
    void EnableStatusMenu(qint64 tag, bool enabled);
    [[nodiscard]] bool IsADefintionWindow(const QString &name) const;
    void UpdateStatusItemMenu(bool unused, const QString &unusedText);
    // The tooltip of the status item for a short version ("Orvenna Quillbox 6  ( 6.0.1 )").
    [[nodiscard]] static QString tooltipFor(const QString &shortVersion);
    // The picture of the status item's symbol in iconColor over its one-pixel-lower copy in
    // shadowColor (withShadow), 16 pixels times the whole scaling factor square.
    [[nodiscard]] static QImage GetStatusbarIcon(QRgb iconColor, QRgb shadowColor, bool withShadow);
    // A picture with its mask: the picture's colours, opaque where the mask is dark.
    [[nodiscard]] static QImage withMask(const QImage &picture, const QImage &mask);

    // -- commands (the item is null from a hot key; none reads it)
    void SelectQuillbox(UIStatusMenuItem *item);
    void SelectFileMaker(UIStatusMenuItem *item);
    void CopyToQuillbox(UIStatusMenuItem *item);
    void RecordToQuillboxHistory(UIStatusMenuItem *item);
    void RecordToQuillboxHistoryDoneHandler(bool success, const QString &flavour);
    void OpenPallet(UIStatusMenuItem *item);
    void SelectCustomFunctionInstaller(UIStatusMenuItem *item);
    void OpenDebugWindow(UIStatusMenuItem *item);

    // Whether a copy command is waiting for FileMaker's copy.
    [[nodiscard]] bool isCopyWaiting() const;

protected:
    void Event_EnableMenuItems() override;

private:
    void GotNotification(const platform::Notification &notification);
    void appendCommand(const QString &title, qint64 tag, const QString &letter,
                       void (QBStatusMenu::*command)(UIStatusMenuItem *), bool enabled);
    // Logs each hot key that another program holds; tells the user, naming the keys, unless
    // every one of them was told of before (also at an earlier start).
    void tellTakenHotKeys();
    // Presses FileMaker's Copy when the current FileMaker is in front; false otherwise.
    [[nodiscard]] bool pressFileMakerCopy();
    void copyWaitOver();
    void finishCopy();
    void finishRecording(bool success, const QString &flavour);
    void saveRecordedClip();
    [[nodiscard]] static QBApplication *application();

    // -- configuration
    AppServices *m_services; // not owned: the application's, alive until quit; may be null
    // -- state
    NotificationObserver observer;
    toolkit::Timer m_copyWait;        // single shot: Copy's wait for FileMaker's copy, then for the clip
    enum class CopyPhase { Idle, WaitingForCopy, WaitingForClip };
    CopyPhase m_copyPhase = CopyPhase::Idle;
    std::weak_ptr<QBClip> m_clipBeforeCopy; // the recorder's last clip when Copy was pressed
    toolkit::Timer m_recordGiveUp;    // single shot: the one-shot recording's time limit
    bool m_saveNextClip = false;      // saving: the next last clip of the recorder is saved
    QString m_recordFlavour;          // the flavour the reader reported for the recording
    struct TakenHotKey {
        QString combination; // "Ctrl+Alt+D"
        QString title;       // of its item: "Show Debug Window"
    };
    QList<TakenHotKey> m_takenHotKeys; // held by another program, not yet logged
    QSet<QString> m_toldHotKeys;       // the combinations the user was told of (this run)
};
