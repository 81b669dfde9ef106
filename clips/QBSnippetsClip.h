// QBSnippetsClip: a clip kept in the snippet library (the table snippets of QBSnippets).
//
// Promises
// - A new clip has id 0 (not stored), folderid 0 (the top level of the library) and an empty
//   name.
// - Its name is SnippetsName as it is, also when empty.
// - Its reference (getRef) is the id as decimal text, "0" while it is not stored.
// - saveClip, saveMetaDataClip and setClipName behave as those of QBHistoryClip, through the
//   snippet store: a non-zero answer becomes the id; a rename that cannot be written marks the
//   clip changed.
// A store that builds a clip from its row sets id, folderid and SnippetsName directly.
#pragma once

#include "clips/QBClip.h"

#include <memory>

class QBSnippetsClip : public QBClip {
public:
    QBSnippetsClip();

    qint64 id = 0;        // the row id (_K1_ID) in snippets; 0 while not stored
    qint64 folderid = 0;  // the snippet folder (_K2_FOLDERID); 0 is the top level
    QString SnippetsName; // the snippet's name; may be empty

    [[nodiscard]] QString getClipName() const override;
    [[nodiscard]] QString getRef() const override;
    // Its argument has no effect (it belongs to the common signature).
    bool saveClip(bool option) override;
    bool saveMetaDataClip() override;
    void setClipName(const QString &value) override;
};

using QBSnippetsClipPtr = std::shared_ptr<QBSnippetsClip>;
