#include "stores/QBHistory.h"

#include "clips/QBXMLDictionary.h"
#include "stores/ClipStoreRegistration.h"
#include "toolkit/RuntimeException.h"

std::unique_ptr<QBHistory> QBHistory::QBHistoryInstance;

namespace {

QVariant dictionaryValue(const toolkit::Dictionary &dictionary)
{
    return QVariant::fromValue(dictionary);
}

// The list settings of a clip as stored: the ListBoxSettings XML, or a null value (NULL, or
// "leave as stored" on update) while the clip has none.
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

QBHistory::QBHistory() : QBDataSource(kFileName, kVersion, QString(), QString())
{
}

// ---------------------------------------------------------------------------------------------
// The singleton

void QBHistory::initialize()
{
    if (QBHistoryInstance)
        return;
    ClipStoreRegistration::install();
    std::unique_ptr<QBHistory> history(new QBHistory());
    history->start(); // a raised failure leaves the slot empty; the next call tries again
    if (history->state() != State::Open)
        return; // a fatal message was shown and the application is quitting
    QBHistoryInstance = std::move(history);
}

QBHistory &QBHistory::store()
{
    initialize();
    if (!QBHistoryInstance)
        throw toolkit::NilObjectException(QStringLiteral("The history store could not be opened."));
    return *QBHistoryInstance;
}

void QBHistory::shutdown()
{
    QBHistoryInstance.reset();
}

// ---------------------------------------------------------------------------------------------
// The table definition

toolkit::Dictionary QBHistory::GetTableDefinition()
{
    toolkit::Dictionary columns;
    columns.setValue(QStringLiteral("_K1_ID"), QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"));
    columns.setValue(QStringLiteral("flag"), QStringLiteral("INTEGER"));
    columns.setValue(QStringLiteral("unread"), QStringLiteral("INTEGER"));
    columns.setValue(QStringLiteral("preview"), QStringLiteral("TEXT"));
    columns.setValue(QStringLiteral("window"), QStringLiteral("TEXT"));
    columns.setValue(QStringLiteral("timestamp"), QStringLiteral("DATETIME"));
    columns.setValue(QStringLiteral("class"), QStringLiteral("TEXT"));
    columns.setValue(QStringLiteral("data"), QStringLiteral("TEXT"));
    columns.setValue(QStringLiteral("comment"), QStringLiteral("TEXT"));
    columns.setValue(QStringLiteral("version"), QStringLiteral("TEXT"));
    columns.setValue(QStringLiteral("clipboardAsText"), QStringLiteral("TEXT"));
    columns.setValue(QStringLiteral("listprefs"), QStringLiteral("TEXT"));
    columns.setValue(QStringLiteral("author"), QStringLiteral("TEXT"));
    columns.setValue(QStringLiteral("name"), QStringLiteral("TEXT"));

    toolkit::Dictionary index;
    for (const char *column : {"_K1_ID", "flag", "unread", "window", "timestamp", "class", "comment", "version", "name"})
        index.setValue(QString::fromLatin1(column), true);

    toolkit::Dictionary definition;
    definition.setValue(QStringLiteral("tables"), QVariantList{QStringLiteral("cliphistory")});
    definition.setValue(QStringLiteral("cliphistory"), dictionaryValue(columns));
    definition.setValue(QStringLiteral("cliphistory_index"), dictionaryValue(index));
    return definition;
}

// ---------------------------------------------------------------------------------------------
// Clip records

qint64 QBHistory::save(const QBHistoryClip *clip, bool metadataOnly)
{
    return store().saveClip(clip, metadataOnly);
}

QBHistoryClipPtr QBHistory::getClipAsHistoryClip(qint64 id)
{
    return store().getClip(id);
}

bool QBHistory::Delete(const QBHistoryClip *clip)
{
    return store().deleteClip(clip);
}

bool QBHistory::markAsFavorite(const QBHistoryClip *clip, bool favourite)
{
    return store().ExecuteMarkAsFavorite(clip, favourite);
}

bool QBHistory::markAsUnread(const QBHistoryClip *clip, bool unread)
{
    return store().ExecuteMarkAsUnread(clip, unread);
}

void QBHistory::markAsUnreadAll()
{
    store().ExecuteMarkAsUnreadAll();
}

void QBHistory::ResetCaptureHistory()
{
    QBHistory &history = store();
    history.db.execute(QStringLiteral("DELETE FROM cliphistory"));
    history.commit();
}

qint64 QBHistory::saveClip(const QBHistoryClip *clip, bool metadataOnly)
{
    if (!clip)
        return 0;
    const QVariant listprefs = listPrefsOf(*clip);

    if (clip->id != 0) {
        QStringList assignments{QStringLiteral("comment=?"), QStringLiteral("version=?"), QStringLiteral("window=?"),
                                QStringLiteral("author=?"), QStringLiteral("name=?"), QStringLiteral("flag=?"),
                                QStringLiteral("unread=?")};
        QVariantList values{clip->comment, clip->clipVersion, clip->sourceWindowName, clip->clipAuthor,
                            clip->name(), clip->flag ? 1 : 0, clip->unread ? 1 : 0};
        if (!metadataOnly) {
            assignments << QStringLiteral("class=?") << QStringLiteral("data=?") << QStringLiteral("clipboardAsText=?");
            values << clip->clipClass() << clip->clipBoardAsClipBoardString() << clip->clipInfo;
            if (listprefs.isValid()) {
                assignments << QStringLiteral("listprefs=?");
                values << listprefs;
            }
        }
        values << clip->id;
        const bool ok = db.execute(QStringLiteral("UPDATE cliphistory SET ") + assignments.join(QStringLiteral(", "))
                                       + QStringLiteral(" WHERE _K1_ID = ?"),
                                   values);
        commit();
        // A row that is gone (the history was emptied while the clip was open) is not brought
        // back under its old id: nothing changes and the caller learns the save failed.
        if (!ok || db.changes() == 0)
            return 0;
        return clip->id;
    }

    QStringList columns{QStringLiteral("class"), QStringLiteral("data"), QStringLiteral("comment"),
                        QStringLiteral("version"), QStringLiteral("window"), QStringLiteral("clipboardAsText"),
                        QStringLiteral("flag"), QStringLiteral("unread"), QStringLiteral("author"),
                        QStringLiteral("name")};
    QVariantList values{clip->clipClass(), clip->clipBoardAsClipBoardString().toUtf8(), clip->comment,
                        clip->clipVersion, clip->sourceWindowName, clip->clipInfo, clip->flag ? 1 : 0,
                        clip->unread ? 1 : 0, clip->clipAuthor, clip->name()};
    if (listprefs.isValid()) {
        columns << QStringLiteral("listprefs");
        values << listprefs;
    }
    columns << QStringLiteral("preview") << QStringLiteral("timestamp");
    values << clip->getBase64StringFromPicture() << timeStampOf(*clip);

    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    if (!db.execute(QStringLiteral("INSERT INTO cliphistory (") + columns.join(QStringLiteral(", "))
                        + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')',
                    values))
        return 0;
    commit();
    return GetLastInsertID();
}

QBHistoryClipPtr QBHistory::getClip(qint64 id)
{
    auto clip = std::make_shared<QBHistoryClip>();
    clip->id = id;
    toolkit::Statement row = db.prepare(QStringLiteral(
        "SELECT class, timestamp, window, comment, version, data, preview, flag, unread, clipboardAsText, "
        "listprefs, author, name, _K1_ID from cliphistory where _K1_ID=?"));
    if (!row.isValid())
        return clip;
    row.bindInt(1, id);
    if (!row.next())
        return clip;

    // An unreadable time keeps the clip's own (the moment it was made); rows written by the
    // program always carry one.
    if (const QDateTime stamp = dateTimeFromSql(row.text(1)); stamp.isValid())
        clip->clipTimeStamp = stamp;
    clip->flag = row.integer(7) == 1;
    clip->unread = row.integer(8) == 1;
    clip->comment = row.text(3);
    clip->clipAuthor = row.text(11);
    clip->clipVersion = row.text(4);
    clip->clipName = row.text(12);
    clip->setClipboard(columnText(row.value(5)), false);
    if (const QString info = row.text(9); !info.isEmpty()) {
        clip->clipInfo = info;
        clip->setIsDirtyClipBoard(false);
    }
    clip->loadPrefs(row.text(10));
    clip->sourceWindowName = row.text(2);
    if (const QString preview = row.text(6); !preview.isEmpty())
        clip->clipPreview = clip->MakePictureFromBase64String(preview);
    return clip;
}

bool QBHistory::deleteClip(const QBHistoryClip *clip)
{
    if (!clip || clip->id == 0)
        return false;
    if (!db.execute(QStringLiteral("delete from cliphistory where _K1_ID = ?"), {clip->id}))
        return false;
    commit();
    return true;
}

bool QBHistory::setMark(const char *column, const QBHistoryClip *clip, bool on)
{
    if (!clip || clip->id == 0)
        return false;
    // The column name is one of the two fixed names of the callers below.
    if (!db.execute(QStringLiteral("update cliphistory SET %1=? where _K1_ID = ?").arg(QLatin1String(column)),
                    {on ? 1 : 0, clip->id}))
        return false;
    commit();
    return db.changes() > 0; // no row of that id: nothing was marked
}

bool QBHistory::ExecuteMarkAsFavorite(const QBHistoryClip *clip, bool favourite)
{
    return setMark("flag", clip, favourite);
}

bool QBHistory::ExecuteMarkAsUnread(const QBHistoryClip *clip, bool unread)
{
    return setMark("unread", clip, unread);
}

void QBHistory::ExecuteMarkAsUnreadAll()
{
    db.execute(QStringLiteral("update cliphistory SET unread=0 where unread= 1"));
    commit();
}

// ---------------------------------------------------------------------------------------------
// Smart-folder queries

QBDataSource::Condition QBHistory::queryBuilder(const UIListBoxSourcePtr &row, const toolkit::DictionaryPtr &search)
{
    Condition condition;
    if (!row)
        return condition; // no row: no condition, and the search is not read either
    const toolkit::Dictionary *info = row->extendedInfo.get();
    const QString kClass = QStringLiteral("class");
    if (info) {
        if (info->hasKey(QStringLiteral("favorites")) && info->value(QStringLiteral("favorites")).toBool())
            condition.parts << QStringLiteral("flag=1");
        if (info->hasKey(kClass)) {
            if (info->hasKey(QStringLiteral("class2"))) {
                condition.parts << QStringLiteral("(class=? OR class=?)");
                condition.values << info->value(kClass).toString() << info->value(QStringLiteral("class2")).toString();
            } else {
                condition.parts << QStringLiteral("class=?");
                condition.values << info->value(kClass).toString();
            }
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
        return condition;
    addTextSearch(condition, search->lookup(QStringLiteral("field"), 1).toLongLong(), text);
    if (info && info->hasKey(kClass))
        return condition; // the folder's own class wins over the search bar's
    const QString searchedClass = search->lookup(kClass).toString();
    if (!searchedClass.isEmpty()) {
        condition.parts << QStringLiteral("class=?");
        condition.values << searchedClass;
    }
    return condition;
}

QList<UIListBoxSourcePtr> QBHistory::getClips(const UIListBoxSourcePtr &row, const toolkit::DictionaryPtr &search)
{
    QBHistory &history = store();
    const Condition condition = queryBuilder(row, search);
    const bool recent = row && row->extendedInfo && row->extendedInfo->hasKey(QStringLiteral("recent"));
    const QString statement =
        QStringLiteral("SELECT class, timestamp, window, comment, version, unread,  flag, clipboardAsText, author, "
                       "name, _K1_ID from cliphistory")
        + u' ' + condition.clause() + u' ' + QStringLiteral("order by _K1_ID desc") + u' '
        + (recent ? QStringLiteral("LIMIT 10") : QString());
    return history.getClipsAsUIListBoxSource(statement, condition.values);
}

qint64 QBHistory::countUnread(const UIListBoxSourcePtr &row)
{
    return store().getCountUnread(row);
}

qint64 QBHistory::getCountUnread(const UIListBoxSourcePtr &row)
{
    const Condition condition = queryBuilder(row, nullptr);
    const QString statement = condition.parts.isEmpty()
                                  ? QStringLiteral("SELECT _K1_ID from cliphistory where unread=1")
                                  : QStringLiteral("SELECT _K1_ID from cliphistory ") + condition.clause()
                                        + QStringLiteral(" and unread=1");
    toolkit::Statement query = db.prepare(statement);
    if (!query.isValid())
        return 0;
    query.bindAll(condition.values);
    qint64 count = 0;
    while (query.next())
        ++count;
    return count;
}

// ---------------------------------------------------------------------------------------------
// List rows

QList<UIListBoxSourcePtr> QBHistory::getClipsAsUIListBoxSource(const QString &statement, const QVariantList &values)
{
    QList<UIListBoxSourcePtr> rows;
    toolkit::Statement query = db.prepare(statement);
    if (!query.isValid())
        return rows;
    query.bindAll(values);

    const ColumnIndex column(query); // the statement names the columns, in any order
    const int cName = column("name"), cClass = column("class"), cId = column("_K1_ID"), cFlag = column("flag"),
              cUnread = column("unread"), cTime = column("timestamp"), cComment = column("comment"),
              cVersion = column("version"), cWindow = column("window"), cText = column("clipboardAsText");

    // Every row's dictionary has the same keys in the same order: copying a filled-in one and
    // replacing its values is much cheaper than inserting eleven keys per clip.
    toolkit::Dictionary keys;
    for (const char *key : {"id", "class", "flag", "unread", "timestamp", "comment", "version", "window", "tooltip",
                            "info", "name"})
        keys.setValue(QString::fromLatin1(key), QVariant());

    while (query.next()) {
        const QString name = query.text(cName);
        const QString classCode = query.text(cClass);
        auto row = std::make_shared<UIListBoxSource>(name.isEmpty() ? QBClip::GetClipClassName(classCode) : name, 2);
        const QString plainText = query.text(cText);
        auto info = std::make_shared<toolkit::Dictionary>(keys);
        info->setValue(QStringLiteral("id"), query.integer(cId));
        info->setValue(QStringLiteral("class"), classCode);
        info->setValue(QStringLiteral("flag"), query.integer(cFlag) == 1);
        info->setValue(QStringLiteral("unread"), query.integer(cUnread) == 1);
        // An unreadable time gives an invalid date rather than losing the whole list.
        info->setValue(QStringLiteral("timestamp"), dateTimeFromSql(query.text(cTime)));
        info->setValue(QStringLiteral("comment"), query.text(cComment));
        info->setValue(QStringLiteral("version"), query.text(cVersion));
        info->setValue(QStringLiteral("window"), query.text(cWindow));
        info->setValue(QStringLiteral("tooltip"), plainText);
        info->setValue(QStringLiteral("info"), plainText);
        info->setValue(QStringLiteral("name"), name);
        row->extendedInfo = std::move(info);
        rows.append(std::move(row));
    }
    return rows;
}

// ---------------------------------------------------------------------------------------------
// Import from the previous major version

void QBHistory::UpgradeDatabase()
{
    importPreviousVersion(kFileName, QStringLiteral("QBHistory"), [this](toolkit::Database &old) {
        toolkit::Statement rows = old.prepare(QStringLiteral("SELECT * FROM cliphistory"));
        if (!rows.isValid())
            return true; // no history table in the old file: nothing to import
        static const char *const integers[] = {"_K1_ID", "flag", "unread"};
        static const char *const texts[] = {"preview", "window", "class", "data", "comment",
                                            "version", "clipboardAsText", "listprefs", "author"};
        toolkit::Statement insert = db.prepare(QStringLiteral(
            "INSERT INTO cliphistory (_K1_ID, flag, unread, preview, window, class, data, comment, version, "
            "clipboardAsText, listprefs, author, timestamp) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        if (!insert.isValid())
            return false;
        const ColumnIndex column(rows); // a column the old table lacks reads as NULL: 0, or ""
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
