// CharSelectionManager: the highlighted character ranges of one editor field.
//
// Promise: as ranges arrive through AddSelection(), overlapping ranges of one colour become one
// range, and a new range takes precedence over overlapping ranges of other colours, which lose
// the characters it covers (shortened, removed, or split in two around it).
// Invariant (when every range entered through AddSelection): no two stored ranges share a
// character (they may touch) and none is empty. Main thread only; no locking.
#pragma once

#include "CharSelection.h"

#include <QList>

class CharSelectionManager {
public:
    // Stores the range and answers it, grown by the merges; answers nothing for an empty range.
    CharSelectionPtr AddSelection(const CharSelectionPtr &selection);
    void Clear();
    // A new list of the ranges whose lines include line, in the order they were added.
    [[nodiscard]] QList<CharSelectionPtr> SelectionsForLine(LineIndex line) const;
    // The number of ranges after the last AddSelection() or Clear().
    [[nodiscard]] qsizetype SelectionCount() const { return m_selectionCount; }
    [[nodiscard]] const QList<CharSelectionPtr> &Selections() const { return m_selections; }

private:
    QList<CharSelectionPtr> m_selections; // in the order they were added
    qsizetype m_selectionCount = 0;
};
