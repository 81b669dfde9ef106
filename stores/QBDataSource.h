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
// open (imports, repairs) and does nothing otherwise.
//
// Also shared by both stores: the parts of their search conditions that are written alike (the
// time filters and the text search, whose text is always a bound value), the SQL date-time form
// of time stamps, and the one-time import from the previous major version's file.
#pragma once

#include "strings/dataSourceClass.h"
#include "toolkit/Dictionary.h"
#include "toolkit/FolderItem.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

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
    // Commits when a transaction is open; true when nothing was pending or the commit succeeded.
    bool commit();

    // The one-time import of UpgradeDatabase: opens the previous version's file read only (it is
    // never changed), and runs copy(old) inside one transaction on db. copy answers false on a
    // failure (db or old holds the error), or raises. A failure of any kind rolls the whole
    // import back and writes it to the log (Debugger::SUPERLOG) under className; the new file
    // then keeps its empty tables. A missing file, or one that cannot be opened, imports
    // nothing and reports nothing. Answers true when rows were copied and committed.
    bool importPreviousVersion(const QString &fileName, const QString &className,
                               const std::function<bool(toolkit::Database &old)> &copy);

    // The locQBHist texts of the start sequence.
    [[nodiscard]] static Texts locQBHistTexts();
};
