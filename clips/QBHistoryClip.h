// QBHistoryClip: a clip kept in the clip history (the table cliphistory of QBHistory).
//
// Promises
// - A new clip has id 0 (not stored), flag and unread false and no name of its own.
// - Its name is clipName, or the display name of its type when clipName is empty; so a clip
//   without a name of its own is stored, and listed, under its type's name.
// - Its reference (getRef) is the id as decimal text, "0" while it is not stored.
// - saveClip brings the analysis up to date and saves the whole clip (a stored clip's running
//   analysis is finished first, so its row's plain text is that of the saved XML);
//   saveMetaDataClip rewrites the metadata of a stored clip's row (never of a new clip); both
//   take a non-zero answer of the store as the clip's id and leave the id as it was on a
//   failure.
// - setClipName keeps the name as given (neither trimmed nor checked) and writes it to the row
//   at once; when that is not possible (a new clip, a failing store) the clip is marked changed
//   so the name goes to the store with the next whole save.
// The store is reached through ClipStoreInterface. A store that builds a clip from its row sets
// id, flag, unread and clipName directly, so loading never writes back.
#pragma once

#include "clips/QBClip.h"

#include <memory>

class QBHistoryClip : public QBClip {
public:
    QBHistoryClip();

    qint64 id = 0;       // the row id (_K1_ID) in cliphistory; 0 while not stored
    bool flag = false;   // a favourite
    bool unread = false; // not yet opened
    QString clipName;    // the user's name for the clip; empty: none of its own

    [[nodiscard]] QString getClipName() const override;
    [[nodiscard]] QString getRef() const override;
    // Its argument has no effect (it belongs to the common signature).
    bool saveClip(bool option) override;
    bool saveMetaDataClip() override;
    void setClipName(const QString &value) override;
};

using QBHistoryClipPtr = std::shared_ptr<QBHistoryClip>;
