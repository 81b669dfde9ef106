// The columns every clip row has, written from and read into a clip of the model: a file of its
// own, so that a program that only lists a store links none of the clip model (see
// QBHistoryClips.cpp).
#include "stores/QBDataSource.h"

#include "clips/QBClip.h"
#include "clips/QBXMLDictionary.h"

namespace {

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

qint64 QBDataSource::saveClipRow(const QString &table, const QBClip &clip, qint64 id, bool metadataOnly,
                                 const QStringList &ownColumns, const QVariantList &ownValues)
{
    const QVariant listprefs = listPrefsOf(clip);

    if (id != 0) {
        QStringList assignments{QStringLiteral("comment=?"), QStringLiteral("version=?"), QStringLiteral("window=?")};
        for (const QString &column : ownColumns)
            assignments << column + u'=' + u'?';
        QVariantList values{clip.comment, clip.clipVersion, clip.sourceWindowName};
        values << ownValues;
        if (!metadataOnly) {
            assignments << QStringLiteral("class=?") << QStringLiteral("data=?") << QStringLiteral("clipboardAsText=?");
            values << clip.clipClass() << clip.clipBoardAsClipBoardString() << clip.clipInfo;
            if (listprefs.isValid()) {
                assignments << QStringLiteral("listprefs=?");
                values << listprefs;
            }
        }
        values << id;
        const bool ok = db.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ")
                                       + assignments.join(QStringLiteral(", ")) + QStringLiteral(" WHERE _K1_ID = ?"),
                                   values);
        commit();
        // A row that is gone (deleted, or the history emptied, while the clip was open) is not
        // brought back under its old id: nothing changes and the caller learns the save failed.
        if (!ok || db.changes() == 0)
            return 0;
        return id;
    }

    QStringList columns{QStringLiteral("class"),  QStringLiteral("data"),   QStringLiteral("comment"),
                        QStringLiteral("version"), QStringLiteral("window"), QStringLiteral("clipboardAsText")};
    columns << ownColumns;
    QVariantList values{clip.clipClass(), clip.clipBoardAsClipBoardUtf8(), clip.comment,
                        clip.clipVersion, clip.sourceWindowName, clip.clipInfo};
    values << ownValues;
    if (listprefs.isValid()) {
        columns << QStringLiteral("listprefs");
        values << listprefs;
    }
    columns << QStringLiteral("preview") << QStringLiteral("timestamp");
    values << clip.getBase64StringFromPicture() << timeStampOf(clip);

    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    if (!db.execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
                        + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')',
                    values))
        return 0;
    commit();
    return GetLastInsertID();
}

bool QBDataSource::loadClipRow(const QString &table, const QString &ownColumns, qint64 id, QBClip &clip,
                               const std::function<void(const toolkit::Statement &, const ColumnIndex &)> &readOwn)
{
    QString stamp, window, comment, version, info, listPrefs, preview, author;
    QByteArray xml;
    {
        toolkit::Statement row = db.prepare(
            QStringLiteral("SELECT timestamp, window, comment, version, data, preview, listprefs, clipboardAsText, author, ")
            + ownColumns + QStringLiteral(" from ") + table + QStringLiteral(" where _K1_ID=?"));
        if (!row.isValid())
            return false;
        row.bindInt(1, id);
        if (!row.next())
            return false;
        const ColumnIndex column(row);
        readOwn(row, column);
        stamp = row.text(0);
        window = row.text(1);
        comment = row.text(2);
        version = row.text(3);
        // The XML as UTF-8, as the column holds it (a blob's bytes are taken as UTF-8 too).
        xml = row.columnType(4) == 4 ? row.blob(4) : row.utf8(4).toByteArray();
        preview = row.text(5);
        listPrefs = row.text(6);
        info = row.text(7);
        author = row.text(8);
    }
    // The statement is done before the XML is parsed: on the opening's thread a big clip's parse
    // yields, and the connection serves others meanwhile.

    // An unreadable time keeps the clip's own (the moment it was made); rows written by the
    // program always carry one.
    if (const QDateTime time = dateTimeFromSql(stamp); time.isValid())
        clip.clipTimeStamp = time;
    clip.comment = comment;
    clip.clipAuthor = author;
    clip.clipVersion = version;
    clip.setClipboardUtf8(xml, false);
    if (!info.isEmpty()) {
        clip.setStoredSummary(info);
        clip.setIsDirtyClipBoard(false);
    }
    clip.loadPrefs(listPrefs);
    clip.sourceWindowName = window;
    if (!preview.isEmpty())
        clip.clipPreview = clip.MakePictureFromBase64String(preview);
    return true;
}
