/*
 * Keeps named clips and their folders in two SQLite tables and turns their rows into list entries.
 * The static calls go through store(), which opens the singleton on demand, and on to private
 * instance methods that run the SQL. Whole clips travel through saveClipRow and loadClipRow by
 * their _K1_ID, while lists go from queryBuilder's condition to one SELECT and then to
 * UIListBoxSource rows. The two tables meet in _K2_FOLDERID: a row made by getFolders carries its
 * folder's id, and handing that row to getClips lists the snippets filed there.
 */
#include "stores/QBSnippets.h"

#include "stores/ClipStoreRegistration.h"

#include "toolkit/RuntimeException.h"

std::unique_ptr<QBSnippets> QBSnippets::QBSnippetsInstance;

QBSnippets::QBSnippets() : QBDataSource(kFileName, kVersion, QString(), QString())
{
}

// ---------------------------------------------------------------------------------------------
// The singleton

void QBSnippets::initialize()
{
    // Repeated calls must not replace a store that is already open. If starting one yields
    // nothing, the pointer stays empty and the next call tries again.
    if (!QBSnippetsInstance)
        QBSnippetsInstance = started(std::unique_ptr<QBSnippets>(new QBSnippets()));
}

QBSnippets &QBSnippets::store()
{
    initialize();
    // The pointer can still be empty after initialize, so the reference is taken through existing,
    // which raises instead of dereferencing null.
    return existing(QBSnippetsInstance, "snippet");
}

void QBSnippets::shutdown()
{
    // References taken from store() dangle after this, so none may be kept across a shutdown.
    QBSnippetsInstance.reset();
}

// ---------------------------------------------------------------------------------------------
// The table definition

toolkit::Dictionary QBSnippets::GetTableDefinition()
{
    const QString text = QStringLiteral("TEXT");
    // Each entry holds a table's name, its columns and the columns of its index. The SQL and
    // column lists further down repeat these names as plain text, so a renamed column has to be
    // changed there too.
    return tableDefinition({{QStringLiteral("snippets"),
                             clipTableColumns({{QStringLiteral("_K2_FOLDERID"), QStringLiteral("INTEGER")},
                                               {QStringLiteral("name"), text}}),
                             {QStringLiteral("_K1_ID"), QStringLiteral("_K2_FOLDERID"), QStringLiteral("name"),
                              QStringLiteral("window"), QStringLiteral("timestamp"), QStringLiteral("class"),
                              QStringLiteral("comment"), QStringLiteral("version"), QStringLiteral("author")}},
                            {QStringLiteral("folders"),
                             {{QStringLiteral("_K1_ID"), QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")},
                              {QStringLiteral("name"), text}},
                             {QStringLiteral("_K1_ID"), QStringLiteral("name")}}});
}

// ---------------------------------------------------------------------------------------------
// Clip records

qint64 QBSnippets::save(const QBSnippetsClip *clip, bool metadataOnly)
{
    return store().saveClip(clip, metadataOnly);
}

QBSnippetsClipPtr QBSnippets::getClipAsSnippetsClip(qint64 id)
{
    return store().getClip(id);
}

bool QBSnippets::Delete(const QBSnippetsClip *clip)
{
    return store().deleteClip(clip);
}

qint64 QBSnippets::saveClip(const QBSnippetsClip *clip, bool metadataOnly)
{
    // This must come before the call below, which dereferences clip for its id and values.
    if (!clip)
        return 0;
    // Names and values are paired by position, so a new column needs its value at the same place
    // in the second list.
    return saveClipRow(QStringLiteral("snippets"), *clip, clip->id, metadataOnly,
                       {QStringLiteral("name"), QStringLiteral("_K2_FOLDERID"), QStringLiteral("author")},
                       {clip->name(), clip->folderid, clip->clipAuthor});
}

QBSnippetsClipPtr QBSnippets::getClip(qint64 id)
{
    ClipStoreRegistration::install(); // the clip saves itself through the stores
    auto clip = std::make_shared<QBSnippetsClip>();
    // Set before loading, so the clip has its id even when no row is found. Saving such a clip is
    // then an update of a missing row, not an insert.
    clip->id = id;
    // The column list names just what snippets add to the shared clip columns. The callback looks
    // its columns up by name, so each one it reads must be listed here.
    loadClipRow(QStringLiteral("snippets"), QStringLiteral("name, _K2_FOLDERID"), id, *clip,
                [&](const toolkit::Statement &row, const ColumnIndex &column) {
                    clip->SnippetsName = row.text(column("name"));
                    clip->folderid = row.integer(column("_K2_FOLDERID"));
                });
    return clip;
}

bool QBSnippets::deleteClip(const QBSnippetsClip *clip)
{
    // The && keeps a null clip from being dereferenced. The clip in memory keeps its id, so saving
    // it afterwards does not insert it again.
    return clip && deleteClipRow(QStringLiteral("snippets"), clip->id);
}

// ---------------------------------------------------------------------------------------------
// List rows

QBDataSource::Condition QBSnippets::queryBuilder(const UIListBoxSourcePtr &row, const toolkit::DictionaryPtr &search)
{
    Condition condition;
    if (!row)
        return condition; // no row: no condition, and the search is not read either
    const toolkit::Dictionary *info = row->extendedInfo.get();
    const QString kClass = QStringLiteral("class");
    // A row without extendedInfo sets neither folder nor class, but the search below still
    // applies.
    if (info) {
        // The test is for the key, not for a non-zero value: id 7 gives _K2_FOLDERID=7, and the
        // root's id 0 gives _K2_FOLDERID=0 rather than no condition. Converting to a number first
        // means that no other text can reach the SQL.
        if (info->hasKey(QStringLiteral("id")))
            condition.parts << QStringLiteral("_K2_FOLDERID=")
                                   + QString::number(info->value(QStringLiteral("id")).toLongLong());
        if (info->hasKey(kClass)) {
            // Each ? needs its value appended in the same order, because binding goes by position.
            // The search conditions are added afterwards and their values follow this one.
            condition.parts << QStringLiteral("class=?");
            condition.values << info->value(kClass).toString();
        }
    }
    addTimeAndSearch(condition, info, search);
    return condition;
}

QList<UIListBoxSourcePtr> QBSnippets::getClips(const UIListBoxSourcePtr &row, const toolkit::DictionaryPtr &search)
{
    QBSnippets &snippets = store();
    const Condition condition = queryBuilder(row, search);
    // Unnamed snippets sort as twelve z's, after the named ones; SQLite's default collation
    // compares bytes, so capitals come first and names beginning with a letter above 'z'
    // (a brace, an accented letter) after the unnamed.
    const QString statement =
        QStringLiteral("SELECT class, timestamp, window, comment, version, name, clipboardAsText, _K1_ID, author "
                       "from snippets")
        + u' ' + condition.clause() + u' '
        + QStringLiteral("order by CASE WHEN name is '' THEN 'zzzzzzzzzzzz' ELSE name END, name, class, _K1_ID desc");
    return snippets.getClipsAsUIListBoxSource(statement, condition.values);
}

QList<UIListBoxSourcePtr> QBSnippets::getClipsAsUIListBoxSource(const QString &statement, const QVariantList &values)
{
    QList<UIListBoxSourcePtr> rows;
    toolkit::Statement query = db.prepare(statement);
    // A statement that cannot be prepared gives an empty list, which callers cannot tell from a
    // search without matches.
    if (!query.isValid())
        return rows;
    query.bindAll(values);
    // The positions are looked up once by name, before the loop, so the SELECT may be reordered
    // but must keep all these columns.
    const ColumnIndex column(query);
    const int cName = column("name"), cClass = column("class"), cId = column("_K1_ID"), cTime = column("timestamp"),
              cComment = column("comment"), cVersion = column("version"), cWindow = column("window"),
              cText = column("clipboardAsText"), cAuthor = column("author");
    // The rows' details are made when first read (see the history's rows), in this order.
    static constexpr auto rowValues = [](const ClipRowFields &r, const QDateTime &when) {
        const QString plainText = r.plainText();
        // The values stand in the order of the keys given to clipListForm below; the plain text
        // appears twice, for tooltip and for info. A value added in one place only would shift the
        // later ones under wrong keys.
        return QList<QVariant>{r.id,       r.classCode(), when,      r.comment(), r.version(),
                               r.window(), r.name(),      plainText, plainText,   r.author()};
    };
    // rowValues is static and captures nothing, so it can still be called for a row's details
    // after this function has returned.
    const auto form = clipListForm(
        {"id", "class", "timestamp", "comment", "version", "window", "name", "tooltip", "info", "author"}, rowValues);

    ClipRowMaker maker(form);
    while (query.next()) {
        ClipRowFields fields;
        fields.id = query.integer(cId);
        // The texts are told apart by position alone, and their order is neither that of the
        // SELECT nor that of rowValues.
        form->setTexts(fields, {query.utf8(cClass), query.utf8(cVersion), query.utf8(cWindow), query.utf8(cName),
                                query.utf8(cComment), query.utf8(cText), query.utf8(cAuthor)});
        // An unreadable time gives an invalid date rather than losing the whole list.
        fields.readTime(query.utf8(cTime));
        const QString &title = fields.name();
        rows.append(maker.make(title, 2, std::move(fields)));
    }
    return rows;
}

// ---------------------------------------------------------------------------------------------
// Folders

qint64 QBSnippets::addFolder(const QString &name)
{
    return store().addFolderToDB(name);
}

bool QBSnippets::deleteFolder(qint64 id)
{
    return store().deleteFolderDB(id);
}

QList<UIListBoxSourcePtr> QBSnippets::getFolders()
{
    // The reader finds its columns as name and _K1_ID, so both must be selected under these names.
    return store().getFoldersAsUIListBoxSource(QStringLiteral("SELECT name, _K1_ID from folders order by name"));
}

bool QBSnippets::renameFolder(const QString &name, qint64 id)
{
    return store().renameFolderDB(name, id);
}

qint64 QBSnippets::addFolderToDB(const QString &name)
{
    // A null text would be stored as NULL; the name is stored as the text it is, empty included.
    const bool ok = db.execute(QStringLiteral("INSERT INTO folders (name) VALUES (?)"),
                               {name.isNull() ? QStringLiteral("") : name});
    commit();
    // The id is read only after a successful insert, since SQLite would otherwise still report
    // that of an earlier one.
    return ok ? GetLastInsertID() : 0;
}

bool QBSnippets::deleteFolderDB(qint64 id)
{
    // The folder's snippets go to the top level with it, in one transaction: a snippet left
    // with the id of a folder that is gone would be listed nowhere.
    toolkit::Transaction transaction(db);
    // Without a transaction the two statements would take effect separately, so nothing is
    // attempted.
    if (!transaction.isActive())
        return false;
    if (!db.execute(QStringLiteral("update snippets set _K2_FOLDERID=0 where _K2_FOLDERID = ?"), {id}))
        return false;
    // Leaving here skips the commit, so the move of the snippets above is not committed without
    // the folder's deletion.
    if (!db.execute(QStringLiteral("delete from folders where _K1_ID = ?"), {id}))
        return false;
    // The answer is the commit's own: both statements can succeed and the result still be false.
    return transaction.commit();
}

bool QBSnippets::renameFolderDB(const QString &name, qint64 id)
{
    const bool ok = db.execute(QStringLiteral("update folders set name=? where _K1_ID = ?"),
                               {name.isNull() ? QStringLiteral("") : name, id});
    commit();
    // ok is tested first because a failed statement leaves the change count of an earlier one.
    // SQLite counts matched rows, so renaming a folder to the name it already has still gives
    // true.
    return ok && db.changes() > 0;
}

QList<UIListBoxSourcePtr> QBSnippets::getFoldersAsUIListBoxSource(const QString &statement)
{
    QList<UIListBoxSourcePtr> rows;
    toolkit::Statement query = db.prepare(statement);
    if (!query.isValid())
        return rows;
    const ColumnIndex column(query);
    const int cName = column("name"), cId = column("_K1_ID");
    while (query.next()) {
        const QString name = query.text(cName);
        auto row = std::make_shared<UIListBoxSource>(name, 3);
        row->expandAction = 3;
        row->level = 2;
        auto info = std::make_shared<toolkit::Dictionary>();
        // queryBuilder reads this key when the row is passed to getClips, so it must stay the
        // folder's _K1_ID.
        info->setValue(QStringLiteral("id"), query.integer(cId));
        info->setValue(QStringLiteral("name"), name);
        // info is empty after the move, so every value has to be set before it.
        row->extendedInfo = std::move(info);
        rows.append(std::move(row));
    }
    return rows;
}

// ---------------------------------------------------------------------------------------------
// Import from the previous major version

void QBSnippets::UpgradeDatabase()
{
    importPreviousVersion(kFileName, QStringLiteral("QBSnippets"), [this](toolkit::Database &old, QList<ImportTally> &tallies) {
        // Folders first, with their ids, so every snippet keeps its folder.
        tallies.append({QStringLiteral("folder"), QStringLiteral("folders"), 0, {}});
        // A failure here returns before any snippet is copied. tallies.last() is the folder tally
        // just appended, so the copy must run before the next append.
        if (!copyRowsFrom(old, QStringLiteral("folders"), {"_K1_ID"}, {"name"}, false, tallies.last()))
            return false;
        // NULL folder ids read as 0: the top level.
        tallies.append({QStringLiteral("snippet"), QStringLiteral("snippets"), 0, {}});
        // Both ids are copied as numbers, so a snippet filed under folder 7 in the old file finds
        // folder 7 here.
        return copyRowsFrom(old, QStringLiteral("snippets"), {"_K1_ID", "_K2_FOLDERID"},
                            {"name", "preview", "window", "class", "data", "comment", "version", "clipboardAsText",
                             "listprefs"},
                            true, tallies.last());
    });
}
