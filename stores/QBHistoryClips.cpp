// The history's clip records: a clip saved from, and loaded into, the clip model. A file of its
// own, so that a program that only lists the history (the store's lists, timed as a process of
// their own) links none of the clip model, its pictures or its widgets.
#include "stores/ClipStoreRegistration.h"
#include "stores/QBHistory.h"
#include "toolkit/BinaryStream.h"
#include "toolkit/FileSystemSteps.h"
#include "toolkit/RuntimeException.h"

#include <QCryptographicHash>

namespace {

// What the newest row held when it was recorded, kept in the file beside the history's once an
// edit in place changes it: "<row id>\n<its time stamp>\n<SHA-256 of its class and XML>\n".
struct AsRecorded {
    qint64 id = 0;
    QByteArray stamp;
    QByteArray fingerprint;
};

QByteArray fingerprintOf(const QString &classCode, QByteArrayView xmlUtf8)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(classCode.toUtf8());
    hash.addData(QByteArrayView("\n"));
    hash.addData(xmlUtf8);
    return hash.result().toHex();
}

AsRecorded readAsRecorded(const toolkit::FolderItem &file)
{
    if (!file.exists())
        return {};
    QByteArray bytes;
    try {
        bytes = toolkit::BinaryStream::readRegularFile(file, 4096);
    } catch (const toolkit::RuntimeException &) {
        return {}; // unreadable: as if none was kept
    }
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 4)
        return {};
    return {lines.at(0).toLongLong(), lines.at(1), lines.at(2)};
}

} // namespace

qint64 QBHistory::save(const QBHistoryClip *clip, bool metadataOnly)
{
    if (clip && clip->id != 0)
        ++s_rowChanges; // counted before the write: a failure may have changed part of it
    if (clip && clip->id != 0 && !metadataOnly)
        store().keepAsRecorded(clip->id);
    return store().saveClip(clip, metadataOnly);
}

bool QBHistory::newestRowWasRecordedAs(const QString &classCode, QByteArrayView xmlUtf8)
{
    QBHistory &history = store();
    const qint64 newest = newestClipId();
    const AsRecorded kept = readAsRecorded(history.asRecordedFile());
    return newest > 0 && kept.id == newest && kept.stamp == history.rowStamp(newest)
        && kept.fingerprint == fingerprintOf(classCode, xmlUtf8);
}

toolkit::FolderItem QBHistory::asRecordedFile() const
{
    return toolkit::FolderItem(databasePath() + QStringLiteral("-as-recorded"));
}

QByteArray QBHistory::rowStamp(qint64 id)
{
    toolkit::Statement query = db.prepare(QStringLiteral("SELECT timestamp FROM cliphistory WHERE _K1_ID = ?"));
    if (!query.isValid())
        return {};
    query.bindInt(1, id);
    return query.next() ? query.utf8(0).toByteArray() : QByteArray();
}

void QBHistory::keepAsRecorded(qint64 id)
{
    // Only the newest row can be the pasteboard's clip at the next start.
    if (id != newestClipId())
        return;
    const toolkit::FolderItem file = asRecordedFile();
    const QByteArray stamp = rowStamp(id);
    const AsRecorded kept = readAsRecorded(file);
    if (kept.id == id && kept.stamp == stamp)
        return; // edited before: the file holds it as it was recorded
    toolkit::Statement query = db.prepare(QStringLiteral("SELECT class, data FROM cliphistory WHERE _K1_ID = ?"));
    if (!query.isValid())
        return;
    query.bindInt(1, id);
    if (!query.next())
        return;
    const QByteArray record = QByteArray::number(id) + '\n' + stamp + '\n'
        + fingerprintOf(query.text(0), query.utf8(1)) + '\n';
    // Without it the next start would only record the pasteboard's clip once more.
    (void)toolkit::FileSystemSteps::replaceContents(file.nativePath(), record);
}

QBHistoryClipPtr QBHistory::getClipAsHistoryClip(qint64 id)
{
    ++s_wholeClipLoads;
    return store().getClip(id);
}

qint64 QBHistory::saveClip(const QBHistoryClip *clip, bool metadataOnly)
{
    if (!clip)
        return 0;
    return saveClipRow(QStringLiteral("cliphistory"), *clip, clip->id, metadataOnly,
                       {QStringLiteral("author"), QStringLiteral("name"), QStringLiteral("flag"), QStringLiteral("unread")},
                       {clip->clipAuthor, clip->name(), clip->flag ? 1 : 0, clip->unread ? 1 : 0});
}

QBHistoryClipPtr QBHistory::getClip(qint64 id)
{
    ClipStoreRegistration::install(); // the clip saves itself through the stores
    auto clip = std::make_shared<QBHistoryClip>();
    clip->id = id;
    loadClipRow(QStringLiteral("cliphistory"), QStringLiteral("flag, unread, name"), id, *clip,
                [&](const toolkit::Statement &row, const ColumnIndex &column) {
                    clip->flag = row.integer(column("flag")) == 1;
                    clip->unread = row.integer(column("unread")) == 1;
                    clip->clipName = row.text(column("name"));
                });
    return clip;
}
