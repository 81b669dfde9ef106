// QBHistory: the clip history, one row per clip that Quillbox recorded from the pasteboard, in
// the SQLite file "QuillboxClipDB" of the data folder (QBDataSource).
//
// The format (for the whole program): one table `cliphistory` with fourteen columns
//   _K1_ID INTEGER PRIMARY KEY AUTOINCREMENT, flag INTEGER, unread INTEGER, preview TEXT,
//   window TEXT, timestamp DATETIME, class TEXT, data TEXT, comment TEXT, version TEXT,
//   clipboardAsText TEXT, listprefs TEXT, author TEXT, name TEXT
// and one index `cliphistoryINDEX` over _K1_ID, flag, unread, window, timestamp, class, comment,
// version, name. The schema version (PRAGMA user_version) is 50000001.
//   flag, unread: 1 or 0 (any other value reads as false); preview: PNG in Base64 lines, empty
//   text without a preview; timestamp: local "YYYY-MM-DD HH:MM:SS"; class: the class code, empty
//   for an unknown type; data: the plain XML, a BLOB of UTF-8 bytes after an insert and TEXT
//   after a full update (both read as the same text); listprefs: ListBoxSettings XML, NULL
//   while the clip has no list settings; name: the clip's name (its type's display name when it
//   has none of its own; NULL in rows imported from the previous version).
//
// Promises
// - Ids are never reused: AUTOINCREMENT, so a deleted row's id, or the ids of an emptied
//   history, are never given again. (A row undone with its held commit was never stored: its id
//   is given to the next row; rowsUndone counts such rows.)
// - Every write is committed when it returns, but while a HeldCommit lives (then at its
//   commit); a failed write changes nothing. Results report
//   failure (0, false, an empty clip, an empty list); nothing here shows a message, except the
//   start sequence of QBDataSource.
// - An update of a row that no longer exists changes nothing and answers 0 (save) or false
//   (the marks).
// - Values from clips and from the user reach SQL only as bound values; the search text is
//   matched literally except for LIKE's "%" and "_" wildcards.
//
// The store is a singleton made by the first call of a shared operation (initialize) and kept
// until quit (or shutdown()); a new file imports the previous version's history once
// (UpgradeDatabase). When the store cannot be set up (a fatal message was shown and the
// application asked to quit) the shared operations raise toolkit::NilObjectException.
// Main thread only.
#pragma once

#include "clips/QBHistoryClip.h"
#include "stores/QBDataSource.h"
#include "ui/UIListBoxSource.h"

#include <memory>

class QBHistory : public QBDataSource {
public:
    static constexpr qint64 kVersion = 50000001;
    static inline const QString kFileName = QStringLiteral("QuillboxClipDB");

    // -- shared operations (each runs initialize first)

    // Inserts the clip when its id is 0 (all columns; metadataOnly plays no part), else rewrites
    // its row: comment, version, window, author, name, flag and unread, and unless metadataOnly
    // also class, data, clipboardAsText and (when the clip has list settings) listprefs. preview
    // and timestamp are written on insert only. Answers the new id, the clip's id after an
    // update, 0 for no clip or a failure. The clip is not changed.
    static qint64 save(const QBHistoryClip *clip, bool metadataOnly);
    static qint64 save(const QBHistoryClipPtr &clip, bool metadataOnly) { return save(clip.get(), metadataOnly); }
    // A new clip loaded from the row; never null: for an id without a row, a new empty clip
    // whose id is the id asked for.
    static QBHistoryClipPtr getClipAsHistoryClip(qint64 id);
    // Whether the newest row held this clip (class and XML as UTF-8) when it was recorded, before
    // an edit in place (save) changed it. The first clip after a start may be the pasteboard's,
    // still there from before a restart; an edit of the newest row must not make it look new.
    // What the row held is kept in a file beside the history's ("<file>-as-recorded") by the
    // first edit in place of the newest row.
    [[nodiscard]] static bool newestRowWasRecordedAs(const QString &classCode, QByteArrayView xmlUtf8);
    // The id of the newest clip, and of the oldest; 0 while the history is empty.
    [[nodiscard]] static qint64 newestClipId();
    [[nodiscard]] static qint64 oldestClipId();
    // Deletes the clip's row; false for no clip or id 0, true when the statement ran (also when
    // the row was already gone).
    static bool Delete(const QBHistoryClip *clip);
    static bool Delete(const QBHistoryClipPtr &clip) { return Delete(clip.get()); }
    // Stores a recorded clip's plain-text form (clipboardAsText) in its row alone: the recorder
    // saves the row at once and the text when the clip's analysis has made it. False for id 0,
    // a missing row or a failure.
    static bool saveClipText(qint64 id, const QString &text);
    // The writes so far in this process that changed or removed rows already stored (updates,
    // marks, deletes, the reset; not inserts, nor saveClipText): a count that only grows. While
    // it stands still, a list's rows keep what they were read with, but for the new rows above.
    [[nodiscard]] static qint64 rowChanges();
    // The held writes undone so far in this process (HeldCommit): a count that only grows. An
    // undone row's id is given again to the next row, so a list that showed it cannot tell the
    // two apart by id: it reads again.
    [[nodiscard]] static qint64 rowsUndone();
    // The texts stored so far by saveClipText in this process (a count that only grows), and the
    // ids of the rows whose text was stored after the first `seen` of them: what a list shown
    // since then must read again.
    [[nodiscard]] static qint64 clipTextsSaved();
    [[nodiscard]] static QList<qint64> clipTextsSavedSince(qint64 seen);
    // Sets flag / unread of the clip's row to 1 or 0; false for no clip, id 0, a missing row or
    // a failure. Only the id of the clip is read.
    static bool markAsFavorite(const QBHistoryClip *clip, bool favourite);
    static bool markAsFavorite(const QBHistoryClipPtr &clip, bool favourite) { return markAsFavorite(clip.get(), favourite); }
    static bool markAsUnread(const QBHistoryClip *clip, bool unread);
    static bool markAsUnread(const QBHistoryClipPtr &clip, bool unread) { return markAsUnread(clip.get(), unread); }
    // Every clip counts as read afterwards.
    static void markAsUnreadAll();
    // Deletes every row; ids go on from where they were. False when the rows could not be
    // deleted (the database is damaged, read-only or cannot be opened); nothing changes then.
    [[nodiscard]] static bool ResetCaptureHistory();

    // The rows of the clips the row (a smart folder, or none: all) and the search dictionary
    // select, newest first; a row with "recent" gives at most 10.
    static QList<UIListBoxSourcePtr> getClips(const UIListBoxSourcePtr &row,
                                              const toolkit::DictionaryPtr &search = nullptr);
    // One page of the rows of getClips, for a list that fills as it is shown: the rows below the
    // id `below` (0: from the newest) and, when `from` is above 0, from the id `from` up, at most
    // `limit` of them (no limit when it is 0 or less; a row with "recent" still gives at most its
    // 10 newest). "info" and "tooltip" hold only the first kListTextLength characters of the plain
    // text, as much as a list row ever shows; the XML of a clip is never read, but for a search
    // of its contents. A search reads its rows a stretch of ids at a time with `from`: the
    // statement then looks at no row outside the stretch.
    static constexpr int kListTextLength = 1000;
    static QList<UIListBoxSourcePtr> getClipsPage(const UIListBoxSourcePtr &row, const toolkit::DictionaryPtr &search,
                                                  qint64 below, int limit, qint64 from = 0);
    // The rows of getClipsPage above the id `above`, newest first: the clips recorded since a
    // list's newest row (a row with "recent" is not held to its 10 here).
    static QList<UIListBoxSourcePtr> getClipsAbove(const UIListBoxSourcePtr &row, const toolkit::DictionaryPtr &search,
                                                   qint64 above);
    // The marks of the clips the row and the search select whose ids lie from `lowest` to
    // `highest`, newest first: what a list that shows those clips must show. Read from the
    // index alone, never from the rows themselves. Empty after a failure (ok false).
    struct RowMarks {
        qint64 id = 0;
        bool unread = false;
        bool flag = false;
    };
    static QList<RowMarks> getMarks(const UIListBoxSourcePtr &row, const toolkit::DictionaryPtr &search, qint64 lowest,
                                    qint64 highest, bool *ok = nullptr);
    // The number of clips loaded whole (getClipAsHistoryClip) since the program started; lists and
    // their benchmarks check with it that showing rows loads no clip.
    [[nodiscard]] static qint64 wholeClipLoads();
    // The number of unread clips the row selects; with no row, all unread clips.
    static qint64 countUnread(const UIListBoxSourcePtr &row);

    // The condition of a row and a search dictionary (see the keys below), built afresh with no
    // state. The row's extendedInfo: "favorites" (Boolean) flag=1; "class" (and "class2") the
    // class code(s); "timefilter" 1, 2, 3 today, yesterday, past week. The search dictionary,
    // only with a non-empty "searchString": the text search in the column of "field" (2 window,
    // 3 data, 4 comment, else all three), then "class" when the row has no class of its own.
    // With no row there is no condition at all. Class codes and the search text are bound
    // values; the fixed time texts stand in the clause.
    [[nodiscard]] static Condition queryBuilder(const UIListBoxSourcePtr &row, const toolkit::DictionaryPtr &search);

    // The history's writes are held in one transaction while a HeldCommit lives (see
    // QBDataSource::holdCommits): the program's lists read them at once, before the disk has
    // confirmed them. The recorder shows a copy's row so, and commits once it is painted.
    class HeldCommit {
    public:
        HeldCommit();
        // Commits what is still held; a failure is written to the log.
        ~HeldCommit();
        HeldCommit(const HeldCommit &) = delete;
        HeldCommit &operator=(const HeldCommit &) = delete;
        // Commits the held writes; false when they were undone instead (why says why): rows
        // shown meanwhile are gone, and rowsUndone and rowChanges count it.
        // True when nothing was held.
        bool commit(QString *why = nullptr);

    private:
        bool m_held = false;
    };

    // Drops the singleton: commits and closes the file; the next shared call opens it again.
    // Called at quit, and by tests that start over with another data folder.
    static void shutdown();

    // -- hooks of QBDataSource
    [[nodiscard]] toolkit::Dictionary GetTableDefinition() override;
    // Imports the previous major version's history (Orvenna/Quillbox 5/QuillboxClipDB) once,
    // into the file just created: every row with its id, marks, preview, window, time stamp,
    // class, data, comment, version, plain text, list settings and author; no name. A row the
    // new file refuses is left out alone, and the user is told which (importPreviousVersion).
    void UpgradeDatabase() override;
    [[nodiscard]] QString storeName() const override { return QStringLiteral("history"); }

private:
    QBHistory();

    static void initialize();
    static QBHistory &store(); // initialize, then the singleton; raises when it is missing

    qint64 saveClip(const QBHistoryClip *clip, bool metadataOnly);
    QBHistoryClipPtr getClip(qint64 id);
    // Before an edit in place of the row id: when it is the newest row, what it holds (as it was
    // recorded, unless an earlier edit kept that already) goes into asRecordedFile().
    void keepAsRecorded(qint64 id);
    [[nodiscard]] toolkit::FolderItem asRecordedFile() const;
    // The row's time stamp as stored (written once, when the row was made); empty for no row.
    [[nodiscard]] QByteArray rowStamp(qint64 id);
    bool deleteClip(const QBHistoryClip *clip);
    bool ExecuteMarkAsFavorite(const QBHistoryClip *clip, bool favourite);
    bool ExecuteMarkAsUnread(const QBHistoryClip *clip, bool unread);
    void ExecuteMarkAsUnreadAll();
    qint64 getCountUnread(const UIListBoxSourcePtr &row);
    // A later page of a list (nextPage) shares the form of the page before while that page's
    // rows stand: one cache of the local zone's offsets serves every page of the list, and its
    // rows go on in the blocks of the page before (ClipRowMaker::Place).
    QList<UIListBoxSourcePtr> getClipsAsUIListBoxSource(const QString &statement, const QVariantList &values,
                                                        bool nextPage = false);
    // The page statement of getClipsPage and getClipsAbove over the condition (and its values).
    // Limited, it takes one more parameter, the number of rows: read down the table (Rows), or
    // with their ids found first in the history's index (IdsFromIndex).
    enum class PageLimit { None, Rows, IdsFromIndex };
    [[nodiscard]] static QString pageStatement(const Condition &condition, PageLimit limit = PageLimit::None);
    // Sets one column of the row with the id (one of the fixed column names of the callers).
    bool setColumn(const char *column, qint64 id, const QVariant &value);

    std::weak_ptr<ClipListForm> m_pageForm; // the form of the last page read
    ClipRowMaker::Place m_pagePlace;        // where its rows' blocks go on
    static qint64 s_rowChanges;     // for rowChanges
    static qint64 s_rowsUndone;     // for rowsUndone
    static qint64 s_wholeClipLoads; // getClipAsHistoryClip calls, for wholeClipLoads
    static std::unique_ptr<QBHistory> QBHistoryInstance; // the singleton; empty until initialize
};
