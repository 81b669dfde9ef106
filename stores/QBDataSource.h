// QBDataSource: the base of Quillbox's two SQLite stores, the history (QBHistory) and the snippet
// library (QBSnippets).
//
// It is dataSourceClass with Quillbox's own folders and messages: the file lives in
// ~/.local/share/Orvenna/Quillbox 6/<kDBName>, and the start sequence words its messages with the
// locQBHist texts. Everything else (folders, creation from the table definition, the schema
// check and repair, the hooks, GetLastInsertID, the commit and close on destruction) is the one
// implementation of dataSourceClass, so the FileMaker strings database and the stores open,
// check and repair their files alike:
//   - a new file is created from GetTableDefinition and then UpgradeDatabase runs once;
//   - an existing file is checked against kDBVersion: equal is used as it is, newer is refused
//     with locQBHist.kNewVersion and used without any change to its schema, older is repaired
//     without losing rows and stamped only when every repair statement succeeded.
//
// Construction and start: C++ does not dispatch virtual calls from a base constructor, so a
// subclass's `initialize` constructs the store and then calls start(), which runs the sequence
// above with the subclass's hooks. After start() the store is usable when state() is Open; in
// the state Quitting a fatal message was shown and the application was asked to quit.
//
// Commits: the stores run every statement in SQLite's autocommit mode, so each successful write
// is durable when it returns; commit() exists for the places where an explicit transaction is
// open (imports, repairs) and does nothing otherwise. A held commit (holdCommits) is the one
// exception: its writes are durable once commitHeld has answered true.
//
// Also shared by both stores: the parts of their search conditions that are written alike (the
// time filters and the text search, whose text is always a bound value), the SQL date-time form
// of time stamps, the one-time import from the previous major version's file, the singleton
// start, the table definitions, and the reading, writing and deleting of the columns every clip
// row has (see "Clip rows" below).
#pragma once

#include <climits>

#include "strings/dataSourceClass.h"
#include "toolkit/Dictionary.h"
#include "toolkit/FolderItem.h"
#include "toolkit/RuntimeException.h"
#include "ui/UIListBoxSource.h"

#include <QDateTime>
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class QBClip;

class QBDataSource : public dataSourceClass {
public:
    // The folder names: fixed texts of the stores, not the application's name settings.
    static inline const QString kBrandFolder = QStringLiteral("Orvenna");
    static inline const QString kProductFolder = QStringLiteral("Quillbox 6");
    static inline const QString kPreviousProductFolder = QStringLiteral("Quillbox 5");

    // A condition clause ("" or "where ..." ) and the values bound to its "?" in order.
    struct Condition {
        QStringList parts;    // the conditions, in the order they were added
        QVariantList values;  // one value per "?" in the parts, in order
        // "" without parts; otherwise "where " and the parts joined with " and ".
        [[nodiscard]] QString clause() const;
    };

    // The index of each column of a result by name (any case), looked up once per statement;
    // -1 for a column the result lacks, which the statement's readers take as NULL.
    class ColumnIndex {
    public:
        explicit ColumnIndex(const toolkit::Statement &query);
        int operator()(const char *name) const;

    private:
        QHash<QString, int> m_at;
    };

    // The rows of one table of the one-time import (importPreviousVersion): how many the new file took, and each row it
    // refused (which row, and SQLite's reason).
    struct ImportTally {
        QString rowName;  // "snippet", "folder", "clip": what one row is called in the message
        QString rowsName; // the same, of several rows
        int copied = 0;
        QStringList refused;
    };
    // Stores the four values (argument order of the original constructor: name, version, mode,
    // populate script); nothing is opened until start().
    QBDataSource(const QString &name, qint64 version, const QString &type, const QString &sql);

    // The previous major version's file of that name: <data>/Orvenna/Quillbox 5/<fileName>. It
    // need not exist.
    [[nodiscard]] static toolkit::FolderItem previousVersionFile(const QString &fileName);

    // SQL date-time text in local time, "YYYY-MM-DD HH:MM:SS" (24-hour clock): the form of every
    // time stamp the stores write and the form SQLite's datetime('now','localtime') compares with.
    [[nodiscard]] static QString sqlDateTime(const QDateTime &dateTime);
    // The local date and time of such a text; also takes "YYYY-MM-DD HH:MM", "YYYY-MM-DD",
    // fractions of a second and a "T" between date and time. Invalid for any other text.
    [[nodiscard]] static QDateTime dateTimeFromSql(const QString &text);

    // The text a list's search dictionary searches for ("searchString"); empty for none, and
    // for no dictionary.
    [[nodiscard]] static QString searchText(const toolkit::DictionaryPtr &search);

    // dateTimeFromSql for the many rows of a clip list. Each local time is given the offset
    // from UTC that the local zone has at that time (the same instant and wall-clock time as
    // dateTimeFromSql's, as a time with a fixed offset); the zone is asked once per hour of
    // local time instead of once per row (each ask re-reads the zone on Linux). An hour in
    // which the offset changes, and any other form of text, go through dateTimeFromSql.
    class ListTimes {
    public:
        // The time of a column's UTF-8 text (toolkit::Statement::utf8).
        [[nodiscard]] QDateTime operator()(QByteArrayView utf8);
        // The time of a valid date and time of the stored form (readStoredTime).
        [[nodiscard]] QDateTime at(QDate date, QTime time);
        // The date and time of a text of the stored form "YYYY-MM-DD HH:MM:SS" that names a
        // real date and time; false, with neither set, for any other text.
        static bool readStoredTime(QByteArrayView utf8, QDate &date, QTime &time);

    private:
        static constexpr int kNoFixedOffset = INT_MIN;
        QHash<qint64, int> m_offsets; // local hour (Julian day * 24 + hour) -> offset in seconds
        qint64 m_lastHour = -1;       // the hour asked last (rows come in time order) and its offset
        int m_lastOffset = kNoFixedOffset;
    };

    // The details of the rows of a clip list (each row's extendedInfo) are made when something
    // first reads them: a list of 100,000 clips keeps per row only these fields, read from the
    // columns, and the few rows drawn or used make their dictionaries. Every row of one list
    // shares a ClipListForm: the keys of its dictionaries, the store's order of values, and the
    // texts the rows' fields point to (so a row costs no allocation of its own for them).
    struct ClipListForm;
    struct ClipRowFields {
        qint64 id = 0;
        bool flag = false, unread = false;

        // The texts that repeat over the rows (class code, version, window name, name): each
        // distinct one is held once by the form and shared by the rows that hold it.
        [[nodiscard]] const QString &classCode() const { return *m_classCode; }
        [[nodiscard]] const QString &version() const { return *m_version; }
        [[nodiscard]] const QString &window() const { return *m_window; }
        [[nodiscard]] const QString &name() const { return *m_name; }
        // The row's own longer texts, kept as the columns' UTF-8 by the form until read.
        [[nodiscard]] QString comment() const { return text(0); }
        [[nodiscard]] QString plainText() const { return text(1); }
        [[nodiscard]] QString author() const { return text(2); }

        // Reads the time stamp column's UTF-8: the stored form, else what dateTimeFromSql reads
        // (nothing when it cannot).
        void readTime(QByteArrayView utf8);
        // The local date and time read, invalid both when there is none.
        [[nodiscard]] QDate date() const;
        [[nodiscard]] QTime time() const;
        // The time was read from another form than the stored one (see ClipRowDetails::when).
        [[nodiscard]] bool otherForm() const { return m_otherForm; }

    private:
        friend struct ClipListForm;
        [[nodiscard]] QString text(int which) const;
        static constexpr qint64 kNoTime = -1;
        static constexpr qint64 kMsecsPerDay = 86400000;
        static const QString kNone;
        // (Ordered so that flag and unread above share their word with these.)
        bool m_otherForm = false;
        int m_end[3] = {};            // where each own text ends after m_utf8
        const QString *m_classCode = &kNone, *m_version = &kNone, *m_window = &kNone, *m_name = &kNone;
        const char *m_utf8 = nullptr; // the own texts one after another, in the form's blocks
        qint64 m_wall = kNoTime;      // the local date and time: Julian day * kMsecsPerDay + msecs of the day
    };
    // The columns' UTF-8 of one row, for ClipListForm::setTexts.
    struct ClipRowTexts {
        QByteArrayView classCode, version, window, name, comment, plainText, author;
    };
    struct ClipListForm {
        ClipListForm() = default;
        ~ClipListForm(); // gives its huge blocks back
        ClipListForm(const ClipListForm &) = delete;
        ClipListForm &operator=(const ClipListForm &) = delete;

        toolkit::Dictionary keys; // the keys of every row, in order, without values
        // The values of a row in the order of the keys; `when` is its time stamp.
        QList<QVariant> (*values)(const ClipRowFields &row, const QDateTime &when) = nullptr;
        ListTimes times; // shared by the rows' time stamps as they are read

        // Gives the row its texts: the repeated ones shared through the form, its own copied
        // into the form's blocks. The form must outlive the row's use of them (its details
        // hold the form).
        void setTexts(ClipRowFields &row, const ClipRowTexts &texts);

    private:
        // A repeated text of a column held once. Each column looks up the last texts it held, up
        // to kSharedLimit of them, so a column of texts that never repeat costs no more than one
        // text per row.
        enum Repeated { ClassCodes, Versions, Windows, Names, RepeatedColumns };
        const QString *repeated(Repeated column, QByteArrayView utf8);
        // Room for `size` bytes in the blocks; a large text gets a block of its own. The blocks
        // grow from kFirstBlock to kBlockSize, so a short list keeps a small one; once they hold
        // kHugeTextsAfter, a long list's texts go on in huge blocks (toolkit/HugeBlocks).
        char *room(qsizetype size);
        static constexpr int kSharedLimit = 256;
        static constexpr qsizetype kFirstBlock = 2 * 1024;
        static constexpr qsizetype kBlockSize = 64 * 1024;
        static constexpr qsizetype kHugeTextsAfter = 1024 * 1024;
        std::deque<QString> m_repeated;                   // never moves a text once held
        QHash<QByteArray, const QString *> m_repeatedAt[RepeatedColumns]; // text's UTF-8 -> where it is held
        std::vector<std::unique_ptr<char[]>> m_blocks;    // the rows' own texts
        std::vector<char *> m_hugeBlocks;                 // the same, in huge blocks
        qsizetype m_blockBytes = 0;                       // the bytes of m_blocks
        char *m_next = nullptr;                           // the free room of the last block
        qsizetype m_left = 0;
        qsizetype m_nextBlock = kFirstBlock; // the size of the next block
    };
    // The form of a list whose rows have these keys and values.
    [[nodiscard]] static std::shared_ptr<ClipListForm>
    clipListForm(std::initializer_list<const char *> keys,
                 QList<QVariant> (*values)(const ClipRowFields &row, const QDateTime &when));
    // Makes the rows of one clip list, each with its details: a dictionary whose entries are
    // made from the row's fields by the form when first read. The rows and their details lie
    // in blocks of many rows, not in two allocations a row: a long list's in 2 MB blocks on
    // huge pages (toolkit/HugeBlocks), which the system maps with one fault each instead of
    // 512. A block's memory goes with the last of its rows and details (a row kept after its
    // list keeps its block and the list's texts).
    class ClipRowMaker {
    public:
        explicit ClipRowMaker(std::shared_ptr<ClipListForm> form);
        ~ClipRowMaker();
        ClipRowMaker(const ClipRowMaker &) = delete;
        ClipRowMaker &operator=(const ClipRowMaker &) = delete;
        // A new row (UIListBoxSource(title, type)) whose extendedInfo is the details of fields.
        [[nodiscard]] UIListBoxSourcePtr make(const QString &title, int type, ClipRowFields &&fields);

        struct Block;     // the memory, the form and the details of a block's rows
        struct BlockRows; // the rows themselves, which hold the block
        // Where the next row would go, held without keeping anything: a list read a page at a
        // time (500 rows) goes on in the last page's block while its rows stand, so that its
        // pages fill their blocks as one list of that length does.
        struct Place {
            std::weak_ptr<Block> block;
            std::weak_ptr<BlockRows> rows;
            qsizetype nextRows = 0;
        };
        [[nodiscard]] Place place() const;
        // Goes on where place was, when that block is still there, of this maker's form.
        void resume(const Place &place);

    private:
        void startBlock();
        std::shared_ptr<ClipListForm> m_form;
        std::shared_ptr<Block> m_block;
        std::shared_ptr<BlockRows> m_rows;
        qsizetype m_nextRows; // the rows of the next block while it comes from malloc
    };
    // The fields of such details while their entries are not made yet, else null (for any other
    // dictionary too): a list draws its rows from them without making every row's dictionary.
    // `when` receives the time stamp the details would hold.
    [[nodiscard]] static const ClipRowFields *pendingClipRow(const toolkit::DictionaryPtr &details,
                                                             QDateTime *when = nullptr);

    // The time conditions of the smart folders: 1 today, 2 yesterday, 3 the past seven days
    // and today; an empty text for any other number.
    [[nodiscard]] static QString timeCondition(qint64 timefilter);
    // Adds the text search of a search field: one LIKE per column (2 window, 4 comment, 3 data,
    // any other field all three in that order, in parentheses joined by " or "), each against a
    // bound "%text%". `data` is compared as text, whether it is stored as BLOB or TEXT. Percent signs and underscores in the text keep their LIKE meaning; every
    // other character, quotes included, is matched as it is.
    static void addTextSearch(Condition &condition, qint64 field, const QString &text);

    // A value of a result column read as text: a BLOB is taken as its UTF-8 bytes (the stores
    // keep a clip's XML as a BLOB on insert and as TEXT after an update), NULL as the empty text.
    [[nodiscard]] static QString columnText(const QVariant &value);

protected:
    // -- the singleton of a store

    // Starts a store just made and answers it when it is open; nothing when a fatal message was
    // shown and the application is quitting. A raised failure leaves the caller's slot empty, so
    // the next call tries again.
    template <class Store>
    static std::unique_ptr<Store> started(std::unique_ptr<Store> store)
    {
        store->start();
        if (store->state() != State::Open)
            return {};
        return store;
    }
    // The store of the slot; raises toolkit::NilObjectException ("The <what> store could not be
    // opened.") when it is empty.
    template <class Store>
    static Store &existing(const std::unique_ptr<Store> &slot, const char *what)
    {
        if (!slot)
            throw toolkit::NilObjectException(
                QStringLiteral("The %1 store could not be opened.").arg(QLatin1String(what)));
        return *slot;
    }

    // -- table definitions

    // One table of GetTableDefinition: its columns (name and SQL type, in order) and the columns
    // of its index, named "<name>INDEX" when created.
    using Columns = QList<std::pair<QString, QString>>; // name and SQL type, in order
    struct TableSpec {
        QString name;
        Columns columns;
        QStringList index;
    };
    // The columns of a clip table, in order: _K1_ID (INTEGER PRIMARY KEY AUTOINCREMENT), the
    // store's leading columns, preview, window, timestamp (DATETIME), class, data, comment,
    // version, clipboardAsText, listprefs, author (all TEXT), then the trailing columns.
    [[nodiscard]] static Columns clipTableColumns(const Columns &leading, const Columns &trailing = {});
    // The definition dataSourceClass creates a file from: "tables" (the names in order), and per
    // table its columns under its name and its index under "<name>_index".
    [[nodiscard]] static toolkit::Dictionary tableDefinition(std::initializer_list<TableSpec> tables);

    // -- clip rows: the columns both clip tables have alike
    //   _K1_ID, preview, window, timestamp, class, data, comment, version, clipboardAsText,
    //   listprefs, author; each store adds its own (the history's marks and name, a snippet's
    //   name and folder).

    // Writes clip as the row id of table: an insert when id is 0 (every column; data as UTF-8
    // bytes, preview and time stamp included), else an update of comment, version, window and
    // the store's own columns, and unless metadataOnly also class, data, clipboardAsText and
    // (when the clip has list settings) listprefs. ownColumns / ownValues: the store's own
    // columns and their values, written on insert and on every update. Answers the new id, id
    // after an update, 0 for a failure or a row that is gone (it is not brought back under its
    // old id).
    qint64 saveClipRow(const QString &table, const QBClip &clip, qint64 id, bool metadataOnly,
                       const QStringList &ownColumns, const QVariantList &ownValues);
    // Loads the row id of table into clip: readOwn first takes the store's own columns
    // (ownColumns, read by name through the ColumnIndex), then the shared columns are set: the
    // time stamp (an unreadable one keeps the clip's own), comment, version, author, window, the
    // XML, the plain text (which then counts as up to date), the list settings and the preview.
    // False, with the clip unchanged, when there is no such row or the statement failed.
    bool loadClipRow(const QString &table, const QString &ownColumns, qint64 id, QBClip &clip,
                     const std::function<void(const toolkit::Statement &row, const ColumnIndex &column)> &readOwn);
    // Deletes the row id of table; false for id 0 or a failure, true when the statement ran
    // (also when the row was already gone).
    bool deleteClipRow(const QString &table, qint64 id);

    // The conditions of a list row and the search bar that both stores write alike, after the
    // store's own conditions of the row: the row's "timefilter" (info may be null), then, only
    // with a non-empty "searchString", the text search in the column of "field" and the
    // searched "class" unless the row has a class of its own.
    static void addTimeAndSearch(Condition &condition, const toolkit::Dictionary *info,
                                 const toolkit::DictionaryPtr &search);

    // Commits when a transaction is open; true when nothing was pending or the commit succeeded.
    // While commits are held (holdCommits) it commits nothing and answers true: the holder does.
    bool commit();

    // Holds the commits: from here on the store's writes go into one transaction that stays open
    // until commitHeld. This connection (every list and count of the program) reads them at once;
    // the disk has them, and another process sees them, only once commitHeld has answered true.
    // False when no transaction could be begun (the file is busy or cannot be written) or one is
    // open already: nothing is held then, and every write commits itself as it runs.
    bool holdCommits();
    // Ends the hold and commits the held writes. When the commit fails, or a failed write has
    // made SQLite end the transaction already, the held writes are undone (rolled back) and the
    // answer is false, with the reason in *why. True when nothing was held.
    bool commitHeld(QString *why = nullptr);

    // The one-time import of UpgradeDatabase: opens the previous version's file read only (it is
    // never changed), and runs copy(old, tallies) inside one transaction on db; copy adds a tally
    // per table and answers false when a failure ended it early (db or old holds the error), or
    // raises. A row that the new file refuses (its id taken twice, a value it cannot hold) is left
    // out alone and the copy goes on; the rows taken are committed, also those taken before a
    // failure that ended the copy. When anything was left out, the user is told which rows and
    // that the old file still holds them, and the log lists every row left out (className
    // names the store there). A missing file, or one that cannot be opened, imports nothing and
    // reports nothing. Answers true when the copy ran to its end and was committed.
    bool importPreviousVersion(const QString &fileName, const QString &className,
                               const std::function<bool(toolkit::Database &old, QList<ImportTally> &tallies)> &copy);
    // For copy: every row of table in old into table of this store, with integerColumns, then
    // textColumns (a column the old table lacks reads as NULL: 0, or ""), then, with timeStamp,
    // the time stamp (one that cannot be read becomes the time of the import; the row is kept).
    // Each row is counted in tally, a refused one left out. True when old has no such table;
    // false when a failure other than a refused row ended the copy (the old file could not be
    // read, the new one written).
    bool copyRowsFrom(toolkit::Database &old, const QString &table, std::initializer_list<const char *> integerColumns,
                      std::initializer_list<const char *> textColumns, bool timeStamp, ImportTally &tally);

    // The locQBHist texts of the start sequence.
    [[nodiscard]] static Texts locQBHistTexts();

    // What the store is called in a message to the user ("history", "snippet library").
    [[nodiscard]] virtual QString storeName() const = 0;
    // A damaged file is kept aside and a new, empty one takes its place, so recording and
    // saving go on; the user is told in plain words which file it was and where it was kept.
    void DatabaseDamaged(const QString &error) override;

private:
    bool m_commitsHeld = false; // holdCommits began the transaction open now
};
