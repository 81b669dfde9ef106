#include "stores/QBSnippets.h"

#include "clips/QBXMLDictionary.h"
#include "stores/ClipStoreRegistration.h"
#include "toolkit/RuntimeException.h"

std::unique_ptr<QBSnippets> QBSnippets::QBSnippetsInstance;

namespace {

QVariant listPrefsOf(const QBClip &clip)
{
    if (!clip.listboxSettings)
        return {};
    return QBXMLDictionary::ExportXML(*clip.listboxSettings).toString();
}

QVariant timeStampOf(const QBClip &clip)
{
    const QString text = QBDataSource::sqlDateTime(clip.clipTimeStamp);
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

QBSnippets::QBSnippets() : QBDataSource(kFileName, kVersion, QString(), QString())
{
}

// ---------------------------------------------------------------------------------------------
// The singleton

void QBSnippets::initialize()
{
    if (QBSnippetsInstance)
        return;
    ClipStoreRegistration::install();
    std::unique_ptr<QBSnippets> snippets(new QBSnippets());
    snippets->start(); // a raised failure leaves the slot empty; the next call tries again
    if (snippets->state() != State::Open)
        return; // a fatal message was shown and the application is quitting
    QBSnippetsInstance = std::move(snippets);
}

QBSnippets &QBSnippets::store()
{
    initialize();
    if (!QBSnippetsInstance)
        throw toolkit::NilObjectException(QStringLiteral("The snippet store could not be opened."));
    return *QBSnippetsInstance;
}

void QBSnippets::shutdown()
{
    QBSnippetsInstance.reset();
}

// ---------------------------------------------------------------------------------------------
// The table definition

toolkit::Dictionary QBSnippets::GetTableDefinition()
{
    toolkit::Dictionary snippets;
    snippets.setValue(QStringLiteral("_K1_ID"), QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"));
    snippets.setValue(QStringLiteral("_K2_FOLDERID"), QStringLiteral("INTEGER"));
    snippets.setValue(QStringLiteral("name"), QStringLiteral("TEXT"));
    snippets.setValue(QStringLiteral("preview"), QStringLiteral("TEXT"));
    snippets.setValue(QStringLiteral("window"), QStringLiteral("TEXT"));
    snippets.setValue(QStringLiteral("timestamp"), QStringLiteral("DATETIME"));
    snippets.setValue(QStringLiteral("class"), QStringLiteral("TEXT"));
    snippets.setValue(QStringLiteral("data"), QStringLiteral("TEXT"));
    snippets.setValue(QStringLiteral("comment"), QStringLiteral("TEXT"));
    snippets.setValue(QStringLiteral("version"), QStringLiteral("TEXT"));
    snippets.setValue(QStringLiteral("clipboardAsText"), QStringLiteral("TEXT"));
    snippets.setValue(QStringLiteral("listprefs"), QStringLiteral("TEXT"));
    snippets.setValue(QStringLiteral("author"), QStringLiteral("TEXT"));

    toolkit::Dictionary snippetsIndex;
    for (const char *column :
         {"_K1_ID", "_K2_FOLDERID", "name", "window", "timestamp", "class", "comment", "version", "author"})
        snippetsIndex.setValue(QString::fromLatin1(column), true);

    toolkit::Dictionary folders;
    folders.setValue(QStringLiteral("_K1_ID"), QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"));
    folders.setValue(QStringLiteral("name"), QStringLiteral("TEXT"));

    toolkit::Dictionary foldersIndex;
    foldersIndex.setValue(QStringLiteral("_K1_ID"), true);
    foldersIndex.setValue(QStringLiteral("name"), true);

    toolkit::Dictionary definition;
    definition.setValue(QStringLiteral("tables"), QVariantList{QStringLiteral("snippets"), QStringLiteral("folders")});
    definition.setValue(QStringLiteral("snippets"), QVariant::fromValue(snippets));
    definition.setValue(QStringLiteral("snippets_index"), QVariant::fromValue(snippetsIndex));
    definition.setValue(QStringLiteral("folders"), QVariant::fromValue(folders));
    definition.setValue(QStringLiteral("folders_index"), QVariant::fromValue(foldersIndex));
    return definition;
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
    if (!clip)
        return 0;
    const QVariant listprefs = listPrefsOf(*clip);

    if (clip->id != 0) {
        QStringList assignments{QStringLiteral("comment=?"), QStringLiteral("version=?"), QStringLiteral("window=?"),
                                QStringLiteral("name=?"), QStringLiteral("_K2_FOLDERID=?"), QStringLiteral("author=?")};
        QVariantList values{clip->comment, clip->clipVersion, clip->sourceWindowName,
                            clip->name(), clip->folderid, clip->clipAuthor};
        if (!metadataOnly) {
            assignments << QStringLiteral("class=?") << QStringLiteral("data=?") << QStringLiteral("clipboardAsText=?");
            values << clip->clipClass() << clip->clipBoardAsClipBoardString() << clip->clipInfo;
            if (listprefs.isValid()) {
                assignments << QStringLiteral("listprefs=?");
                values << listprefs;
            }
        }
        values << clip->id;
        const bool ok = db.execute(QStringLiteral("UPDATE snippets SET ") + assignments.join(QStringLiteral(", "))
                                       + QStringLiteral(" WHERE _K1_ID = ?"),
                                   values);
        commit();
        // A snippet deleted while it was open is not brought back under its old id.
        if (!ok || db.changes() == 0)
            return 0;
        return clip->id;
    }

    QStringList columns{QStringLiteral("class"), QStringLiteral("data"), QStringLiteral("comment"),
                        QStringLiteral("version"), QStringLiteral("window"), QStringLiteral("name"),
                        QStringLiteral("clipboardAsText"), QStringLiteral("_K2_FOLDERID"), QStringLiteral("author")};
    QVariantList values{clip->clipClass(), clip->clipBoardAsClipBoardString().toUtf8(), clip->comment,
                        clip->clipVersion, clip->sourceWindowName, clip->name(), clip->clipInfo,
                        clip->folderid, clip->clipAuthor};
    if (listprefs.isValid()) {
        columns << QStringLiteral("listprefs");
        values << listprefs;
    }
    columns << QStringLiteral("preview") << QStringLiteral("timestamp");
    values << clip->getBase64StringFromPicture() << timeStampOf(*clip);

    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    if (!db.execute(QStringLiteral("INSERT INTO snippets (") + columns.join(QStringLiteral(", "))
                        + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')',
                    values))
        return 0;
    commit();
    return GetLastInsertID();
}

QBSnippetsClipPtr QBSnippets::getClip(qint64 id)
{
    auto clip = std::make_shared<QBSnippetsClip>();
    clip->id = id;
    toolkit::Statement row = db.prepare(QStringLiteral(
        "SELECT timestamp, window, comment, version, data, preview, name, listprefs, clipboardAsText, "
        "_K2_FOLDERID, _K1_ID, author from snippets where _K1_ID=?"));
    if (!row.isValid())
        return clip;
    row.bindInt(1, id);
    if (!row.next())
        return clip;

    // An unreadable time keeps the clip's own (the moment it was made).
    if (const QDateTime stamp = dateTimeFromSql(row.text(0)); stamp.isValid())
        clip->clipTimeStamp = stamp;
    clip->comment = row.text(2);
    clip->clipVersion = row.text(3);
    clip->SnippetsName = row.text(6);
    clip->folderid = row.integer(9);
    clip->clipAuthor = row.text(11);
    clip->setClipboard(columnText(row.value(4)), false);
    if (const QString info = row.text(8); !info.isEmpty()) {
        clip->clipInfo = info;
        clip->setIsDirtyClipBoard(false);
    }
    clip->loadPrefs(row.text(7));
    clip->sourceWindowName = row.text(1);
    if (const QString preview = row.text(5); !preview.isEmpty())
        clip->clipPreview = clip->MakePictureFromBase64String(preview);
    return clip;
}

bool QBSnippets::deleteClip(const QBSnippetsClip *clip)
{
    if (!clip || clip->id == 0)
        return false;
    if (!db.execute(QStringLiteral("delete from snippets where _K1_ID = ?"), {clip->id}))
        return false;
    commit();
    return true;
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
    if (info) {
        if (info->hasKey(QStringLiteral("id")))
            condition.parts << QStringLiteral("_K2_FOLDERID=")
                                   + QString::number(info->value(QStringLiteral("id")).toLongLong());
        if (info->hasKey(kClass)) {
            condition.parts << QStringLiteral("class=?");
            condition.values << info->value(kClass).toString();
        }
        if (info->hasKey(QStringLiteral("timefilter"))) {
            const QString time = timeCondition(info->value(QStringLiteral("timefilter")).toLongLong());
            if (!time.isEmpty())
                condition.parts << time;
        }
    }
    if (!search || !search->hasKey(QStringLiteral("searchString")))
        return condition;
    const QString text = search->value(QStringLiteral("searchString")).toString();
    if (text.isEmpty())
        return condition; // the type chosen in the search bar has no effect without text
    addTextSearch(condition, search->lookup(QStringLiteral("field"), 1).toLongLong(), text);
    if (info && info->hasKey(kClass))
        return condition;
    const QString searchedClass = search->lookup(kClass).toString();
    if (!searchedClass.isEmpty()) {
        condition.parts << QStringLiteral("class=?");
        condition.values << searchedClass;
    }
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
    if (!query.isValid())
        return rows;
    query.bindAll(values);
    const ColumnIndex column(query);
    const int cName = column("name"), cClass = column("class"), cId = column("_K1_ID"), cTime = column("timestamp"),
              cComment = column("comment"), cVersion = column("version"), cWindow = column("window"),
              cText = column("clipboardAsText"), cAuthor = column("author");
    toolkit::Dictionary keys; // the keys of every row, in order (see the history's rows)
    for (const char *key :
         {"id", "class", "timestamp", "comment", "version", "window", "name", "tooltip", "info", "author"})
        keys.setValue(QString::fromLatin1(key), QVariant());

    while (query.next()) {
        const QString name = query.text(cName);
        const QString plainText = query.text(cText);
        auto row = std::make_shared<UIListBoxSource>(name, 2);
        auto info = std::make_shared<toolkit::Dictionary>(keys);
        info->setValue(QStringLiteral("id"), query.integer(cId));
        info->setValue(QStringLiteral("class"), query.text(cClass));
        // An unreadable time gives an invalid date rather than losing the whole list.
        info->setValue(QStringLiteral("timestamp"), dateTimeFromSql(query.text(cTime)));
        info->setValue(QStringLiteral("comment"), query.text(cComment));
        info->setValue(QStringLiteral("version"), query.text(cVersion));
        info->setValue(QStringLiteral("window"), query.text(cWindow));
        info->setValue(QStringLiteral("name"), name);
        info->setValue(QStringLiteral("tooltip"), plainText);
        info->setValue(QStringLiteral("info"), plainText);
        info->setValue(QStringLiteral("author"), query.text(cAuthor));
        row->extendedInfo = std::move(info);
        rows.append(std::move(row));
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
    return ok ? GetLastInsertID() : 0;
}

bool QBSnippets::deleteFolderDB(qint64 id)
{
    const bool ok = db.execute(QStringLiteral("delete from folders where _K1_ID = ?"), {id});
    commit();
    return ok;
}

bool QBSnippets::renameFolderDB(const QString &name, qint64 id)
{
    const bool ok = db.execute(QStringLiteral("update folders set name=? where _K1_ID = ?"),
                               {name.isNull() ? QStringLiteral("") : name, id});
    commit();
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
        info->setValue(QStringLiteral("id"), query.integer(cId));
        info->setValue(QStringLiteral("name"), name);
        row->extendedInfo = std::move(info);
        rows.append(std::move(row));
    }
    return rows;
}

// ---------------------------------------------------------------------------------------------
// Import from the previous major version

void QBSnippets::UpgradeDatabase()
{
    importPreviousVersion(kFileName, QStringLiteral("QBSnippets"), [this](toolkit::Database &old) {
        // Folders first, with their ids, so every snippet keeps its folder.
        if (toolkit::Statement folders = old.prepare(QStringLiteral("SELECT _K1_ID, name FROM folders"));
            folders.isValid()) {
            toolkit::Statement insert = db.prepare(QStringLiteral("INSERT INTO folders (_K1_ID, name) VALUES (?, ?)"));
            if (!insert.isValid())
                return false;
            while (folders.next()) {
                insert.bindInt(1, folders.integer(0));
                insert.bindText(2, columnText(folders.value(1)));
                if (!insert.exec())
                    return false;
                insert.reset();
            }
            if (folders.hasError())
                return false;
        }

        toolkit::Statement rows = old.prepare(QStringLiteral("SELECT * FROM snippets"));
        if (!rows.isValid())
            return true; // no snippet table: the folders alone
        toolkit::Statement insert = db.prepare(QStringLiteral(
            "INSERT INTO snippets (_K1_ID, _K2_FOLDERID, name, preview, window, class, data, comment, version, "
            "clipboardAsText, listprefs, timestamp) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        if (!insert.isValid())
            return false;
        static const char *const integers[] = {"_K1_ID", "_K2_FOLDERID"}; // NULL reads as 0: the top level
        static const char *const texts[] = {"name", "preview", "window", "class", "data",
                                            "comment", "version", "clipboardAsText", "listprefs"};
        const ColumnIndex column(rows);
        const int cTime = column("timestamp");
        while (rows.next()) {
            int parameter = 1;
            for (const char *name : integers)
                insert.bindInt(parameter++, rows.integer(column(name)));
            for (const char *name : texts)
                insert.bindText(parameter++, columnText(rows.value(column(name))));
            // A time that cannot be read becomes the time of the import; the row is kept.
            QDateTime stamp = dateTimeFromSql(rows.text(cTime));
            if (!stamp.isValid())
                stamp = QDateTime::currentDateTime();
            insert.bindText(parameter, sqlDateTime(stamp));
            if (!insert.exec())
                return false;
            insert.reset();
        }
        return !rows.hasError();
    });
}
