// HistoryController: the clipboard-history recorder, a singleton from start-up until quit.
//
// It owns the poll timer (QBClipBoardTimer) and receives, on the main thread, every new
// pasteboard snapshot the timer hands over (handleScanner):
//   1. none, or a snapshot carrying Quillbox's marker ("RVQB": content this program put there):
//      nothing changes at all;
//   2. a new QBHistoryClip takes the content (the clip works out its type from the XML; the
//      snapshot's type is not passed on); content that is no clip XML sets isSaved false and
//      nothing else changes, but the log says why the copy was not recorded, once a copy: for a
//      copy of a FileMaker type whatever the reason (XML that does not parse, UTF-16, above the
//      most a clip holds, XML of no known kind), and the user is told too (a notification with
//      locGrowlStrings' "Clip could not be recorded" and the reason); for plain text ("utxt")
//      only when it begins as XML and cannot be read;
//   3. the clip gets the preview, the source window (WindowName), the author (UserName) and
//      unread true;
//   4. with the preference "recordClipHistory" on it is saved through QBHistory: on success the
//      last recorded id is its row id and clipSavedHandler(true, flavour) is called while the row
//      is the program's alone (QBHistory::HeldCommit), so that the handler shows it without
//      waiting for the disk; the commit follows, then an optional banner
//      ("GrowlRecordSuccessNotification"). On failure a QBGetClip copy is kept as the last
//      recorded clip and, only while clipSavedHandler is set, an optional banner
//      ("GrowlRecordFailNotification") and clipSavedHandler(false, flavour). A commit that fails
//      after the report undoes the row: the clip is kept as after a failed save, the user is told
//      which clip is not in the history and why (whatever the preferences), and
//      clipSavedHandler(false, flavour) follows the earlier true. With recording off the copy is
//      kept and nothing is reported;
//      The first clip taken after the start that equals the newest history row (same class and
//      XML: the pasteboard still holds it from before a restart), or equals what that row held
//      when it was recorded before an edit in place changed it, is not saved again; that row
//      becomes the last recorded clip;
//   5. the clip becomes the last clip, and the bus notification "QBClipboardChanged" with its
//      class code is posted (synchronously) whether or not it was saved.
//
// Recording runs while the poll timer is enabled (run, resume) and stops while it is disabled
// (stop, pause); none of these touches "recordClipHistory", which toggleHistory flips. A
// stopped or paused recorder takes no snapshots; a running one with recording off takes them
// but does not save them.
//
// The last clip:
//   after               clip()                lastRecordedClip()
//   launch              none                  the newest history row, none while the history is empty
//   a saved snapshot    the new history clip  its row, loaded afresh from the store each time
//   a failed save       the new history clip  a QBGetClip copy
//   recording off       the new history clip  a QBGetClip copy
//   setLastHistoryClip  a copy of that clip   a QBGetClip copy of it
//
// Failures of the services it calls (timer, clip, store, preferences, notifications) pass to
// its caller (for handleScanner, the timer's tick and from there the unhandled-exception path).
// Every shared operation but clip() and lastRecordedClip() makes the singleton first. Main
// thread only (resume is also called from a write thread, which runs on the main thread too).
#pragma once

#include "clipboard/QBClipBoardObject.h"
#include "clipboard/QBClipBoardTimer.h"
#include "clips/QBClip.h"
#include "clips/QBGetClip.h"
#include "clips/QBHistoryClip.h"

#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class HistoryController {
public:
    using clipSavedDelegate = std::function<void(bool saved, const QString &flavour)>;
    using toggleHistoryDoneDelegate = std::function<void()>;

    virtual ~HistoryController();
    HistoryController(const HistoryController &) = delete;
    HistoryController &operator=(const HistoryController &) = delete;

    // -- shared members
    static inline clipSavedDelegate clipSavedHandler;               // hears every save attempt
    static inline toggleHistoryDoneDelegate toggleHistoryDoneHandler; // called after toggleHistory
    // Called after recorded clips' plain-text forms were stored (their list lines changed).
    static inline std::function<void()> clipTextSavedHandler;

    // Starts recording (creating the poll timer the first time), then refreshes the toolbar's
    // Get button.
    static void run();
    // Stops the poll timer, then refreshes the Get button.
    static void stop();
    static void pause();  // disables the poll timer
    static void resume(); // enables the poll timer
    // 1 while "recordClipHistory" is on, else 0 (read afresh each time).
    [[nodiscard]] static qint64 state();
    // Flips "recordClipHistory", refreshes the Get button, calls toggleHistoryDoneHandler.
    static void toggleHistory();
    // Whether the last recording attempt saved its clip.
    [[nodiscard]] static bool getSavedStatus();
    // Makes a copy of the clip (of its own kind) the last clip and announces it; none: nothing.
    static void setLastHistoryClip(const std::shared_ptr<QBClip> &clip);

    // The last clip; none before the singleton exists (reading does not create it).
    [[nodiscard]] static std::shared_ptr<QBClip> clip();
    // The last recorded clip (see the table); before the singleton exists as at launch.
    [[nodiscard]] static std::shared_ptr<QBClip> lastRecordedClip();
    // Whether lastRecordedClip has a clip, without loading it: what Get is enabled by.
    [[nodiscard]] static bool hasLastRecordedClip();

    // The poll timer; null before the first run or without the singleton (tests tick it).
    [[nodiscard]] static QBClipBoardTimer *pollTimer();
    // Whether the clip of the snapshot that waits for the next tick is made and its analysis has
    // ended (tests wait for it).
    [[nodiscard]] static bool waitingClipAnalysed();
    // Drops the singleton and its timer (tests start over; the application keeps it until quit).
    static void shutdown();

protected:
    // The poll timer's receiver (see the class comment).
    virtual void handleScanner(const QBClipBoardObjectPtr &snapshot);

private:
    HistoryController();

    static void initialize();
    static void refreshGetMenu();

    void startInstance(const QStringList &types);
    void runInstance();
    void stopInstance();
    void pauseInstance(bool enabled);
    void setLastHistoryInstance(const std::shared_ptr<QBClip> &clip);
    [[nodiscard]] std::shared_ptr<QBHistoryClip> getLastHistoryInstance() const;
    void lastHistoryClipIsUpdated();
    // The clip of a snapshot, made (and, with analyse, its analysis started) for handleScanner.
    struct PreparedClip {
        std::weak_ptr<QBClipBoardObject> snapshot; // the snapshot it was made of
        std::shared_ptr<QBHistoryClip> clip;       // none: the content is no clip
        bool analysed = false;                     // its analysis was started
        QBClip::TextRefusal refusal;               // no clip: why the text was not taken (none: XML of no known kind)
    };
    // A copy that made no clip: why it is not recorded goes to the log (and, for a copy of a
    // FileMaker type, to the user) once, as the tick takes it. Plain text is no copy to speak of.
    static void tellNotRecorded(const QBClipBoardObject &snapshot, const PreparedClip &made);
    [[nodiscard]] static PreparedClip makeClip(const QBClipBoardObjectPtr &snapshot, bool analyse);
    // The poll timer's early word of a snapshot that waits for the next tick: its clip is made
    // and analysed meanwhile, so that the tick saves a clip that is ready, with its text.
    void prepareClip(const QBClipBoardObjectPtr &snapshot);
    // The plain-text form of a recorded clip is its analysis's summary. The analysis runs on its
    // own cooperative thread (from the snapshot's arrival, or else from the save); when it had
    // not ended by the save, its text goes into the row when it ends.
    void storeTextWhenAnalysed(const std::shared_ptr<QBHistoryClip> &clip, bool started);
    void storeFinishedTexts();
    // The commit of a recorded clip's row failed after the row was reported (the row is gone):
    // the clip is kept unsaved, the user and clipSavedHandler (false) are told.
    void commitFailed(QBHistoryClip &clip, const QString &why);
    // The newest row of the history when it holds the clip (class and XML), or held it when it
    // was recorded, else none: the first clip after the start may still be on the pasteboard
    // from before a restart.
    [[nodiscard]] QBHistoryClipPtr alreadyRecorded(const QBHistoryClip &clip);

    static std::unique_ptr<HistoryController> HistoryControllerInstance;

    std::unique_ptr<QBClipBoardTimer> clipBoardTimer; // owned; made at the first start
    QStringList clipFlavors;                          // the watched types, in read order
    std::shared_ptr<QBClip> historyClip;              // the last clip
    bool isSaved = false;                             // outcome of the last recording attempt
    qint64 lastRecordedClipID = -1;                   // row of the last saved clip; -1: not saved
    std::shared_ptr<QBGetClip> lastRecordedGetClip;   // the last clip when it was not saved
    qint64 theState = 0;                              // recording noted at start; read by nothing
    std::vector<std::shared_ptr<QBHistoryClip>> analysing; // saved clips whose text is not stored yet
    std::unique_ptr<QTimer> analysisTimer;                 // polls them while there are any
    bool tookFirstClip = false;                            // a clip was taken since the start
    PreparedClip prepared;                                 // the waiting snapshot's clip
};
