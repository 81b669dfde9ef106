// UndoableDelete: a removal of characters from an editor field: undo inserts the removed text
// again and gives the lines of the range their attribute records back; redo removes it again.
#pragma once

#include "UndoableTextChange.h"

#include <QString>

class UndoableDelete : public UndoableTextChange {
public:
    // attrs: the records of the lines the range covered, taken before the removal.
    UndoableDelete(const std::weak_ptr<UndoTarget> &owner, TextPos offset, TextPos length, const QString &text,
                   const QList<TextLineAttributesPtr> &attrs, TextPos oldCaretPos, qint64 eventID);

    void Redo() override;
    void Undo() override;

    QString text; // the removed characters
};
