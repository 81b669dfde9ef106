// The history's clip records: a clip saved from, and loaded into, the clip model. A file of its
// own, so that a program that only lists the history (the store's lists, timed as a process of
// their own) links none of the clip model, its pictures or its widgets.
#include "stores/ClipStoreRegistration.h"
#include "stores/QBHistory.h"

qint64 QBHistory::save(const QBHistoryClip *clip, bool metadataOnly)
{
    if (clip && clip->id != 0)
        ++s_rowChanges; // counted before the write: a failure may have changed part of it
    return store().saveClip(clip, metadataOnly);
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
