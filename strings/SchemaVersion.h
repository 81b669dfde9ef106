// SchemaVersion: a database file's schema version, its PRAGMA user_version.
//
// Promise: compare() runs exactly one statement, the query "PRAGMA user_version", and changes
// nothing; write() runs exactly "PRAGMA user_version=" followed by the version in decimal. The
// version is a 64-bit number in the program but SQLite keeps a 32-bit signed one: write()
// refuses a version outside that range instead of letting SQLite store a different number.
//
// Shared by every database that Quillbox keeps (the FileMaker strings database, the history and
// the snippets), so the comparison is written once.
#pragma once

#include <QString>

namespace toolkit {
class Database;
}

class SchemaVersion {
public:
    enum class Comparison {
        Current,    // the file carries the expected version
        Older,      // the file was made by an earlier program (or never finished): update it
        Newer,      // the file was made by a later program: use it, change nothing
        Unreadable, // the version query failed (error holds the connection's message)
    };

    struct Reading {
        Comparison comparison = Comparison::Unreadable;
        qint64 fileVersion = 0; // meaningful unless Unreadable
        QString error;          // the connection's message when Unreadable
        int errorCode = 0;      // the connection's SQLite result code when Unreadable
    };

    // The query text, as messages about a failed read quote it.
    static QString queryText() { return QStringLiteral("PRAGMA user_version"); }
    // The statement that stamps a version ("PRAGMA user_version=60000007").
    [[nodiscard]] static QString writeStatement(qint64 version);

    // Reads the file's version and compares it with the expected one.
    [[nodiscard]] static Reading compare(toolkit::Database &db, qint64 expected);
    // Stamps the version; false (with the connection's error set when SQLite refused) on failure.
    [[nodiscard]] static bool write(toolkit::Database &db, qint64 version);
};
