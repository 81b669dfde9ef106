// MetadataQuery: a live file search by metadata (the Spotlight query of the Mac program), our own
// search over the folders it is given.
//
// A query is made from a query string in Spotlight's language (MetadataPredicate says what is
// understood); a string that does not parse gives a query whose Handle() is 0. It searches the
// files of its scope folders and every folder below them (hidden items and links to folders
// left out), comparing the file name and, where the query asks for it, the file's text content
// (textContent). Execute() starts the search and returns at once; the files are read in slices
// of a few milliseconds from the event loop, and each slice that found files raises
// Event_Progress with them; Event_Finish follows the last slice. With kWantsUpdates, and while
// updates are enabled, the query then follows the scope folders (FolderWatcher): files that
// come, change or go update the results and raise Event_Update with what was added, changed and
// removed.
//
// Results() are the matching files in path order; each file keeps its handle (a number unique
// within the query) for as long as it matches. Stop() ends gathering and following; the
// results stay.
//
// States: Idle -> (Execute) Gathering -> Live (updates wanted) or Finished; any -> (Stop)
// Stopped. Execute() does nothing but answer false outside Idle.
// Main thread only; every event is raised from the event loop, never inside a call.
#pragma once

#include "platform/MetadataPredicate.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>

class QTimer;

namespace platform {

class MetadataQuery : public QObject {
public:
    static constexpr int kWantsUpdates = 4; // Execute option: keep the results up to date

    struct Item {
        QString path;
        qint64 handle = 0;
        bool operator==(const Item &) const = default;
    };
    using Items = QList<Item>;

    explicit MetadataQuery(const QString &queryString);
    ~MetadataQuery() override;

    // Non-zero when the query string was understood.
    [[nodiscard]] qint64 Handle() const { return m_predicate.isValid() ? m_handle : 0; }
    [[nodiscard]] QString queryString() const { return m_queryString; }
    // Why the query string was refused.
    [[nodiscard]] QString errorString() const { return m_predicate.error(); }

    // The folders to search, each with everything below it (before Execute).
    void SetSearchScope(const QStringList &folders);
    // Starts the search; true when it started (a valid query, not yet executed).
    bool Execute(int options);
    void EnableUpdates();
    void DisableUpdates();
    void Stop();

    // The matching files found so far, in path order; limit < 0: all.
    [[nodiscard]] Items Results(int limit = -1) const;
    [[nodiscard]] bool isGathering() const { return m_state == State::Gathering; }

    // What kMDItemTextContent holds for a file: for an XML file (a clip file), its text and
    // CDATA contents and attribute values, entities resolved, one per line, without the
    // base64 picture of a clip file and with XML kept as text inside it searched the same way;
    // for any other file its text as UTF-8. Empty for a file that cannot be read.
    [[nodiscard]] static QString textContent(const QString &path);

protected:
    virtual void Event_Progress(const Items &added, const Items &changed, const Items &removed);
    virtual void Event_Update(const Items &added, const Items &changed, const Items &removed);
    virtual void Event_Finish();

private:
    enum class State { Idle, Gathering, Live, Finished, Stopped };
    struct FileRecord {
        qint64 size = 0;
        QDateTime modified;
        qint64 handle = 0; // 0: does not match
    };

    void gatherSlice();
    void finishGathering();
    void startFollowing();
    void stopFollowing();
    void folderChanged(const QString &folder);
    // Compares one file; true when it matches.
    [[nodiscard]] bool evaluate(const QString &path) const;
    // Records a file seen now; reports it into added/changed when it matches.
    void noteFile(const QString &path, const QDateTime &modified, qint64 size, Items *added, Items *changed,
                  Items *removed);
    void forget(const QString &path, Items *removed);

    // -- configuration
    QString m_queryString;
    MetadataPredicate m_predicate;
    QStringList m_scope;
    qint64 m_handle = 0; // this query's own number
    bool m_wantsUpdates = false;
    bool m_updatesEnabled = true;
    // -- state
    State m_state = State::Idle;
    QStringList m_foldersToWalk; // gathering: folders not listed yet
    QStringList m_filesToRead;   // gathering: files listed, not compared yet
    QHash<QString, FileRecord> m_files; // every file seen in the scope
    QMap<QString, qint64> m_results;     // matching path -> handle
    qint64 m_nextItemHandle = 1;
    QTimer *m_sliceTimer = nullptr;    // owned (QObject child)
    QList<qint64> m_watches;           // FolderWatcher ids while following
    quint64 m_watchGeneration = 0;     // the watcher that holds m_watches
};

} // namespace platform
