// dataSourceClass: the base of an SQLite database that Quillbox keeps in its data folder
// (~/.local/share/Orvenna/Quillbox 6/<kDBName>).
//
// An instance owns one connection, `db`, open from start() to destruction; subclasses run their
// own queries through it. start() makes sure the folders exist, opens the file or creates it,
// and brings an existing file to the schema version kDBVersion (its PRAGMA user_version):
//
//   script mode (kDBType "custom" in any case): the content comes from one SQL script that the
//     subclass runs in PopulateDatabase. A new or older file is filled by it and then stamped.
//   definition mode (any other type): tables, columns and one index per table come from the
//     dictionary GetTableDefinition returns (SchemaRepair has its form). A new file gets every
//     table and stays at version 0 until its next open, whose check stamps it.
//
// A file at kDBVersion is used with its schema unchanged; a newer one is refused with a message
// and then used unchanged, byte for byte; an older one is updated, and stamped only when the
// update ran to its end. The store's commits never wait for the disk: the file, new or at (or
// brought to) kDBVersion, is kept in SQLite's write-ahead log (keepCommitsOffTheDisk).
//
// States:  NotStarted --start()--> Open        (the connection is open; whatever the check said)
//                                \-> Quitting   (folders, connection or file creation failed: a
//                                                message was shown and the application asked to
//                                                quit; the connection is not usable)
// start() runs once; virtual operations reach the subclass because it runs after construction.
//
// Messages go through toolkit::MessageBoxService with the locDataSource texts, or with the texts
// a subclass hands to the constructor (the history and snippet stores word theirs in
// locQBHist). Every "^1" of a folder text is replaced by the folder's name and every "%1" of the
// newer-version text by the file name; texts without placeholders are shown as they stand. The
// pieces that do the work (DataSourceFolder, SchemaVersion, SchemaRepair) show nothing, so
// another database base can reuse them with its own messages.
//
// Cooperative threads: start() never yields, so two threads cannot interleave inside it.
#pragma once

#include "strings/LocString.h"
#include "toolkit/Database.h"
#include "toolkit/Dictionary.h"

#include <QString>
#include <functional>

class dataSourceClass {
public:
    // The revision of this class's contract; a subclass checks it against its own before use.
    static constexpr qint64 version = 5;

    enum class State { NotStarted, Open, Quitting };

    // The texts of the messages the start sequence may show.
    struct Texts {
        LocString couldNotCreateBrandFolder;   // "^1": the brand folder name
        LocString couldNotCreateProductFolder; // "^1": the application folder name
        LocString folderStructureMissing;      // "^1": the application folder name
        LocString internalDatabaseError;       // followed by the error number, two line breaks, the message
        LocString sqlErrorString;              // first line of the creation and version-query messages
        LocString dbCouldNotBeCreated2;        // before the file name
        LocString dbCouldNotBeCreated3;        // after the file name
        LocString databaseError;               // a definition without "tables"
        LocString newVersion;                  // "%1": the file name
    };
    // The locDataSource texts, which the six-value constructor uses.
    [[nodiscard]] static Texts locDataSourceTexts();

    // Makes the populate script of script mode when a file is to be filled with it. A long script
    // is made only then, not kept for the object's life.
    using ScriptSource = std::function<QString()>;

    // Stores the six values; nothing is opened until start().
    dataSourceClass(const QString &brandName, const QString &applicationName, const QString &dbName,
                    qint64 dbVersion, const QString &dbType, const QString &dbSQL);
    // The same with the subclass's own message texts.
    dataSourceClass(const QString &brandName, const QString &applicationName, const QString &dbName,
                    qint64 dbVersion, const QString &dbType, const QString &dbSQL, const Texts &texts);
    // The same with a script made only when it is run.
    dataSourceClass(const QString &brandName, const QString &applicationName, const QString &dbName,
                    qint64 dbVersion, const QString &dbType, ScriptSource dbSQL, const Texts &texts);
    virtual ~dataSourceClass(); // commits an open transaction, then closes the connection
    dataSourceClass(const dataSourceClass &) = delete;
    dataSourceClass &operator=(const dataSourceClass &) = delete;

    // The start sequence (folders, then open and check, or create and fill). Raises
    // toolkit::KeyNotFoundException when a new definition-mode file has no "tables", and
    // toolkit::IOException when the application data folder cannot be named.
    void start();
    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] bool isScriptMode() const;
    // The database file's path; empty until the folders have been made.
    [[nodiscard]] QString databasePath() const { return m_path; }

    // The row id of the latest insert on this connection; 0 when there was none.
    virtual qint64 GetLastInsertID();
    // Definition mode: the definition dictionary. The base returns an empty one.
    virtual toolkit::Dictionary GetTableDefinition();
    // Script mode: runs the script; true when it FAILED, with the connection's error code and
    // message given back. The base does nothing and reports a failure.
    virtual bool PopulateDatabase(const QString &script, int &errorCode, QString &errorMessage);
    // Called once right after a new file was created and filled (also when filling failed).
    virtual void UpgradeDatabase();

    // What "quit the application" does. The application installs its own quit; the default asks
    // Qt's event loop to exit with code 0 as soon as it runs. Returns the previous handler.
    static std::function<void()> setQuitHandler(std::function<void()> handler);

    // -- configuration: fixed by the constructor
    const QString kApplicationName; // the product folder inside the brand folder ("Quillbox 6")
    const QString kBrandName;       // the brand folder inside the application data folder ("Orvenna")
    const QString kDBName;          // the file name, no extension ("FMStrs")
    const ScriptSource kDBSQL;      // the populate script of script mode
    const QString kDBType;          // "custom" (any case) for script mode
    const qint64 kDBVersion;        // the expected PRAGMA user_version

protected:
    // The pieces of start(), in the order it runs them.
    bool CheckDatabaseFolder();
    void OpenDatabaseFile();
    void CreateDatabaseFile();
    bool CheckTableStructure(); // true when the file is at kDBVersion at the end
    bool CreateTable(const QString &table, const toolkit::Dictionary &columns);
    bool CreateIndex(const QString &table, const toolkit::Dictionary &indexColumns);

    // Keeps the file in the write-ahead log (Database::useWriteAheadLog), so that no commit of the
    // store waits for the disk: a new file from its first write, an existing one at the
    // program's version or brought to it (a newer file, or one that is no database, is left as
    // it is).
    void keepCommitsOffTheDisk();

    // Shows one message box (the plain box with an OK button).
    static void showMessage(const QString &text);

    // The file's version could not be read because SQLite finds no database in it (it is not
    // one, or it is damaged): error is the connection's message. The base shows the SQL error and
    // keeps the file in use; a store that must go on working overrides this with
    // ReplaceDamagedFile and its own words.
    virtual void DatabaseDamaged(const QString &error);
    // Keeps the damaged file, byte for byte, under a new name beside it ("<name> (damaged
    // <date> <time>)", its journal files with it) and creates a new, empty file in its place
    // (without UpgradeDatabase), which the connection then has open. Answers the path the damaged file was kept at; empty when
    // it could not be moved (nothing changed then, the damaged file stays in use).
    QString ReplaceDamagedFile();

    toolkit::Database db; // the connection; open from start() until destruction

private:
    // Runs PopulateDatabase and stamps the version; on failure shows the error, rolls back what
    // the script left open, and leaves the version as it was.
    bool populateAndStamp();
    void quitApplication();

    const Texts m_texts; // the message texts, fixed by the constructor

    // -- state
    State m_state = State::NotStarted;
    QString m_path; // the database file, once the folders exist
};
