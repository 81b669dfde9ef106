// QBSnippets: the snippet library, the clips the user keeps, filed in folders, in the SQLite
// file "snippetsDB" of the data folder (QBDataSource).
//
// The format (for the whole program), tables created in this order with their indexes:
//   snippets (_K1_ID INTEGER PRIMARY KEY AUTOINCREMENT, _K2_FOLDERID INTEGER, name TEXT,
//             preview TEXT, window TEXT, timestamp DATETIME, class TEXT, data TEXT, comment TEXT,
//             version TEXT, clipboardAsText TEXT, listprefs TEXT, author TEXT)
//     index snippetsINDEX over _K1_ID, _K2_FOLDERID, name, window, timestamp, class, comment,
//             version, author
//   folders  (_K1_ID INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT)
//     index foldersINDEX over _K1_ID, name
// Schema version 50000005. The columns hold what those of the history hold (QBHistory); a
// snippet's folder is _K2_FOLDERID, 0 for the top level of the library, which has no row in
// folders. Folders form one flat level. _K2_FOLDERID is not a foreign key: deleting a folder
// removes its row only, and its snippets, still holding its id, are then listed nowhere (they
// still load by id).
//
// Promises: those of QBHistory (ids never reused, every write committed when it returns,
// failures reported by results, values from clips and users bound, an update of a row that is
// gone changes nothing and reports it, a singleton that raises toolkit::NilObjectException when
// the store could not be set up). Main thread only.
#pragma once

#include "clips/QBSnippetsClip.h"
#include "stores/QBDataSource.h"
#include "ui/UIListBoxSource.h"

#include <memory>

class QBSnippets : public QBDataSource {
public:
    static constexpr qint64 kVersion = 50000005;
    static inline const QString kFileName = QStringLiteral("snippetsDB");

    // -- clips (each shared operation runs initialize first)

    // Inserts the clip when its id is 0 (every column), else rewrites its row: comment, version,
    // window, name, _K2_FOLDERID and author, and unless metadataOnly also class, data,
    // clipboardAsText and (when the clip has list settings) listprefs. preview and timestamp are
    // written on insert only. Answers the new id, the clip's id after an update, 0 for no clip
    // or a failure. The clip is not changed.
    static qint64 save(const QBSnippetsClip *clip, bool metadataOnly);
    static qint64 save(const QBSnippetsClipPtr &clip, bool metadataOnly) { return save(clip.get(), metadataOnly); }
    // A new clip loaded from the row; never null: for an id without a row, a new empty clip whose
    // id is the id asked for.
    static QBSnippetsClipPtr getClipAsSnippetsClip(qint64 id);
    // Deletes the snippet's row; false for no clip or id 0, true when the statement ran (also
    // when the row was already gone). The clip object is not changed.
    static bool Delete(const QBSnippetsClip *clip);
    static bool Delete(const QBSnippetsClipPtr &clip) { return Delete(clip.get()); }

    // The rows of the snippets of a place of the library (a folder row: its "id"; the root row:
    // id 0, the top level only; no row: every snippet) that match the search dictionary, sorted
    // by name (unnamed ones after the named, compared byte by byte: capitals first), then name,
    // class code and newest first.
    static QList<UIListBoxSourcePtr> getClips(const UIListBoxSourcePtr &row,
                                              const toolkit::DictionaryPtr &search = nullptr);
    // The condition of a row and a search dictionary. The row's extendedInfo: "id" the folder
    // (its decimal digits stand in the clause), "class" the class code, "timefilter" 1, 2, 3.
    // The search dictionary, only with a non-empty "searchString": the text search in the
    // column of "field" (2 window, 3 data, 4 comment, else all three), then "class" when the row
    // has no class of its own. No row: no condition at all. Class codes and the search text are
    // bound values.
    [[nodiscard]] static Condition queryBuilder(const UIListBoxSourcePtr &row, const toolkit::DictionaryPtr &search);

    // -- folders

    // Adds a folder of that name (stored exactly as given; names need not be unique); its new
    // id, 0 when the insert failed.
    static qint64 addFolder(const QString &name);
    // Deletes the folder's row and moves its snippets to the top level (folder 0), in one
    // transaction; true when both statements ran, also for an id that no folder has.
    static bool deleteFolder(qint64 id);
    // One row per folder, sorted by name byte by byte: title the name, type 3, expandAction 3,
    // level 2, extendedInfo "id" and "name".
    static QList<UIListBoxSourcePtr> getFolders();
    // Renames the folder; false when the database refused or no folder has that id.
    static bool renameFolder(const QString &name, qint64 id);

    // Drops the singleton: commits and closes the file; the next shared call opens it again.
    static void shutdown();

    // -- hooks of QBDataSource
    [[nodiscard]] toolkit::Dictionary GetTableDefinition() override;
    // Imports the previous major version's library (Orvenna/Quillbox 5/snippetsDB) once, into
    // the file just created: every folder with its id and name, then every snippet with its id,
    // folder id (NULL becomes 0), name, preview, window, time stamp, class, data, comment,
    // version, plain text and list settings; no author. A row the new file refuses is left out
    // alone, and the user is told which (importPreviousVersion).
    void UpgradeDatabase() override;
    [[nodiscard]] QString storeName() const override { return QStringLiteral("snippet library"); }

private:
    QBSnippets();

    static void initialize();
    static QBSnippets &store(); // initialize, then the singleton; raises when it is missing

    qint64 saveClip(const QBSnippetsClip *clip, bool metadataOnly);
    QBSnippetsClipPtr getClip(qint64 id);
    bool deleteClip(const QBSnippetsClip *clip);
    QList<UIListBoxSourcePtr> getClipsAsUIListBoxSource(const QString &statement, const QVariantList &values);
    qint64 addFolderToDB(const QString &name);
    bool deleteFolderDB(qint64 id);
    QList<UIListBoxSourcePtr> getFoldersAsUIListBoxSource(const QString &statement);
    bool renameFolderDB(const QString &name, qint64 id);

    static std::unique_ptr<QBSnippets> QBSnippetsInstance; // the singleton; empty until initialize
};
