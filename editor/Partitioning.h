// Partitioning: the start positions of a run of adjacent partitions (the editor's lines) with
// one pending step, so that a change of one partition's length does not rewrite the starts of
// all partitions after it at once.
//
// Layout: entries 0 .. partitions() are positions; entry p is the start of partition p and the
// last entry, partitions(), is the end of the last partition (with no partitions, the one entry
// is that end). The pending step: every entry
// with an index above stepPartition is stored stepLength too low; positionFromPartition() adds
// it back. A length change applies the step lazily: the step moves to the changed partition,
// touching only the entries between its old and its new place (or it is applied to the end when
// that is cheaper), so typing in one line of a 300,000-line text touches a handful of entries.
//
// Promise: positionFromPartition() O(1); partitionFromPosition() O(log n); insertText() O(the
// distance the step moves). Between edits the positions ascend (no empty partition but the last);
// the class itself does not require it, so a caller may insert partitions at their new positions
// before it shifts the ones after them (see LineManager::replace).
// Out of range: indices outside the table are caller errors (QB_ASSERT, answer 0 or nothing).
#pragma once

#include "SplitVector.h"
#include "TextPos.h"

class Partitioning {
public:
    Partitioning(); // no partitions: the one entry {0}

    [[nodiscard]] qsizetype partitions() const { return m_body.size() - 1; }
    [[nodiscard]] TextPos positionFromPartition(qsizetype partition) const;
    // The last partition whose start is at most position; 0 for positions before the first,
    // partitions() - 1 for positions at or past the end; -1 without partitions.
    [[nodiscard]] qsizetype partitionFromPosition(TextPos position) const;

    // A new entry at index `partition` (0 .. partitions()) holding position; the entries from
    // there on move up one index. Inside a text this cuts a partition in two.
    void insertPartition(qsizetype partition, TextPos position);
    // Removes entry `partition` (0 .. partitions() - 1, never the end); the entries after it move
    // down one index. Inside a text the partition joins the one before it.
    void removePartition(qsizetype partition);
    // Partition `partition` grew by delta (shrank when negative): every entry after it moves.
    void insertText(qsizetype partition, TextPos delta);
    // The first of the longest partitions (its index, -1 without partitions) and its length, and
    // the greatest length among all the other partitions, in one pass over the entries.
    [[nodiscard]] qsizetype longestPartition(TextPos &length, TextPos &others) const;
    // Sets entry `partition` (1 .. partitions()) to position and moves every later entry by the
    // same amount, keeping their distances.
    void shiftFrom(qsizetype partition, TextPos position);
    // Back to no partitions (the store is kept for the next text).
    void clear();
    // Replaces everything by the partitions of the given lengths (bulk load).
    void setLengths(const TextPos *lengths, qsizetype count);

    void setGrowSizeForTesting(qsizetype n) { m_body.setGrowSizeForTesting(n); }
    // Throws std::logic_error naming the broken rule (entry 0 not 0, positions not ascending).
    void checkInvariants() const;

private:
    void applyStep(qsizetype upTo);
    void backStep(qsizetype downTo);

    SplitVector<TextPos> m_body;
    qsizetype m_stepPartition = 0; // entries above it (-1: all) are stored m_stepLength too low
    TextPos m_stepLength = 0;
};
