// UndoableReplace: a replacement of a range of an editor field (an insertion replaces an empty
// range): undo puts the original text back and gives the lines their attribute records back;
// redo puts the new text in again.
#pragma once

#include "UndoableTextChange.h"

#include <QString>

class UndoableReplace : public UndoableTextChange {
public:
    // Note the order: the old text comes before the new one. length is that of originalText.
    UndoableReplace(const std::weak_ptr<UndoTarget> &owner, TextPos offset, TextPos length, const QString &originalText,
                    const QString &text, const QList<TextLineAttributesPtr> &attrs, TextPos oldCaretPos,
                    qint64 eventID);

    void Redo() override;
    void Undo() override;

    QString originalText;
    QString text; // the new text as it went into the field
};
