/*
 * Keeps ascending start positions in a gap array and defers the shift that a length change causes.
 * A stored entry above the step index lacks the pending length, so reads go through
 * positionFromPartition, which adds it back. Edits first bring the step to the changed partition,
 * rewriting the entries it crosses, and then add their delta to the pending length. Inserting and
 * removing entries adjusts the step index so that it still divides the same entries.
 */
#include "Partitioning.h"

#include <algorithm>
#include <stdexcept>
#include <string>

Partitioning::Partitioning()
{
    clear();
}

void Partitioning::clear()
{
    m_body.clear();
    m_body.insert(0, 0);
    m_stepPartition = 0;
    m_stepLength = 0;
}

void Partitioning::setLengths(const TextPos *lengths, qsizetype count)
{
    m_body.clear();
    m_body.reserve(count + 1);
    TextPos position = 0;
    m_body.insert(0, 0);
    // Appending at the end keeps the gap there, so this is one pass without moves.
    for (qsizetype i = 0; i < count; ++i) {
        position += lengths[i];
        m_body.insert(i + 1, position);
    }
    m_body.trimToSize();
    // With the step on the end entry no entry lies above it, so the fresh positions are read as
    // stored.
    m_stepPartition = m_body.size() - 1;
    m_stepLength = 0;
}

TextPos Partitioning::positionFromPartition(qsizetype partition) const
{
    QB_ASSERT(partition >= 0 && partition < m_body.size(), return 0);
    const TextPos stored = m_body.at(partition);
    return partition > m_stepPartition ? stored + m_stepLength : stored;
}

qsizetype Partitioning::partitionFromPosition(TextPos position) const
{
    const qsizetype last = partitions() - 1;
    if (last < 0)
        return -1;
    if (position >= positionFromPartition(last))
        return last;
    qsizetype lo = 0;
    qsizetype hi = last;
    while (lo < hi) {
        // Rounding up makes the loop end: with lo 3 and hi 4, rounding down would give mid 3 and
        // lo = mid would change nothing.
        const qsizetype mid = (lo + hi + 1) / 2;
        if (positionFromPartition(mid) <= position)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

void Partitioning::applyStep(qsizetype upTo)
{
    if (m_stepLength != 0) {
        const TextPos step = m_stepLength;
        m_body.forRange(m_stepPartition + 1, upTo + 1, [step](TextPos &p) { p += step; });
    }
    m_stepPartition = upTo;
    // No entry lies above the end, so a step that gets there is fully applied and its length is
    // dropped.
    if (m_stepPartition >= m_body.size() - 1) {
        m_stepPartition = m_body.size() - 1;
        m_stepLength = 0;
    }
}

// Moves the step towards the start. The entries it passes already hold the full shift, so it is
// taken off them again; reads then add it back and see the same positions.
void Partitioning::backStep(qsizetype downTo)
{
    if (m_stepLength != 0) {
        const TextPos step = m_stepLength;
        m_body.forRange(downTo + 1, m_stepPartition + 1, [step](TextPos &p) { p -= step; });
    }
    m_stepPartition = downTo;
}

void Partitioning::insertText(qsizetype partition, TextPos delta)
{
    QB_ASSERT(partition >= 0 && partition < m_body.size() - 1, return);
    if (delta == 0)
        return;
    // Lengths 3, 4, 5 store 0, 3, 7, 12. Growing partition 0 by 2 only sets step 0, length 2.
    // Growing partition 1 by 1 then writes 5 into entry 1 and leaves step 1, length 3, so entries
    // 2 and 3 read as 10 and 15.
    if (m_stepLength == 0) {
        m_stepPartition = partition;
    } else if (partition >= m_stepPartition) {
        applyStep(partition);
    } else if (m_stepPartition - partition <= m_body.size() / 10) {
        backStep(partition);
    } else {
        applyStep(m_body.size() - 1);
        m_stepPartition = partition;
    }
    m_stepLength += delta;
    if (m_stepPartition >= m_body.size() - 1)
        m_stepLength = 0; // nothing lies after the step
}

void Partitioning::shiftFrom(qsizetype partition, TextPos position)
{
    QB_ASSERT(partition >= 1 && partition < m_body.size(), return);
    // The step moves entries after the partition it is given, so the one before is passed to make
    // this entry move too.
    insertText(partition - 1, position - positionFromPartition(partition));
}

void Partitioning::insertPartition(qsizetype partition, TextPos position)
{
    QB_ASSERT(partition >= 0 && partition < m_body.size(), return);
    if (partition <= m_stepPartition) {
        m_body.insert(partition, position);
        ++m_stepPartition;
    } else {
        // Stored without the pending length, because reading an entry above the step adds it.
        m_body.insert(partition, position - m_stepLength);
    }
}

void Partitioning::removePartition(qsizetype partition)
{
    QB_ASSERT(partition >= 0 && partition < m_body.size() - 1, return);
    // May leave the step at -1, when entry 0 goes while the step is there; every remaining entry
    // then still awaits the shift.
    if (partition <= m_stepPartition)
        --m_stepPartition;
    m_body.erase(partition);
}

qsizetype Partitioning::longestPartition(TextPos &length, TextPos &others) const
{
    qsizetype best = -1;
    length = 0;
    others = 0;
    qsizetype index = -1; // of the entry before the one being read
    TextPos previous = 0;
    const qsizetype step = m_stepPartition;
    const TextPos stepLength = m_stepLength;
    m_body.forRange(0, m_body.size(), [&](TextPos stored) {
        const TextPos position = index + 1 > step ? stored + stepLength : stored;
        if (index >= 0) {
            const TextPos size = position - previous;
            // The strict comparison keeps the first of equals: lengths 5, 9, 9 answer index 1 with
            // length 9 and others 9.
            if (best < 0 || size > length) {
                if (best >= 0)
                    others = std::max(others, length);
                best = index;
                length = size;
            } else {
                others = std::max(others, size);
            }
        }
        previous = position;
        ++index;
    });
    return best;
}

void Partitioning::checkInvariants() const
{
    if (m_body.size() < 1)
        throw std::logic_error("Partitioning: no end entry");
    if (positionFromPartition(0) != 0)
        throw std::logic_error("Partitioning: entry 0 is not 0");
    for (qsizetype p = 1; p < m_body.size(); ++p) {
        if (positionFromPartition(p) < positionFromPartition(p - 1))
            throw std::logic_error("Partitioning: positions not ascending at " + std::to_string(p));
    }
}
