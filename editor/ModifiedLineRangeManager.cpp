/*
 * Edits a sorted list of half-open line ranges in place, so that it stays ordered, without empty
 * ranges and with a gap between neighbours. Adding merges, removing one line shortens or splits,
 * and the two table-change methods shift the marks along with their lines. In the examples below,
 * [a, b) means lines a to b - 1.
 */
#include "ModifiedLineRangeManager.h"

#include <algorithm>

void ModifiedLineRangeManager::AddRange(LineIndex first, LineIndex count)
{
    if (count == 0)
        return;
    toolkit::CriticalSection::Locker lock(mLock);
    const LineIndex end = first + count;
    qsizetype i = 0;
    // Strictly less, so a range that ends exactly at first is not skipped but merged.
    while (i < mRanges.size() && mRanges.at(i).EndOffset() < first)
        ++i;
    if (i == mRanges.size() || mRanges.at(i).Offset() > end) {
        mRanges.insert(i, DataRange(first, count));
        return;
    }
    // Overlapping or touching: grow that range and swallow the ones it now reaches.
    DataRange &range = mRanges[i];
    const LineIndex start = std::min(range.Offset(), first);
    LineIndex mergedEnd = std::max(range.EndOffset(), end);
    // With [0, 3) and [5, 7), adding 2 lines from 3 gives end 5: the first range grows to [0, 5),
    // reaches the second at 5 and swallows it, leaving [0, 7).
    while (i + 1 < mRanges.size() && mRanges.at(i + 1).Offset() <= mergedEnd) {
        mergedEnd = std::max(mergedEnd, mRanges.at(i + 1).EndOffset());
        mRanges.removeAt(i + 1);
    }
    mRanges[i] = DataRange(start, mergedEnd - start);
}

bool ModifiedLineRangeManager::RemoveLine(LineIndex line)
{
    toolkit::CriticalSection::Locker lock(mLock);
    for (qsizetype i = 0; i < mRanges.size(); ++i) {
        DataRange &range = mRanges[i];
        // The ranges ascend, so no later one can hold the line either.
        if (range.Offset() > line)
            return false;
        if (range.EndOffset() <= line)
            continue;
        // A range of one line also takes this branch; it becomes empty and is dropped below.
        if (line == range.Offset()) {
            range = DataRange(line + 1, range.Length() - 1);
        } else if (line == range.EndOffset() - 1) {
            range.setLength(range.Length() - 1);
        } else {
            // Taken before the range is shortened, because it needs the old end. Removing 5 from
            // [3, 8) gives [6, 8) here and then [3, 5). The insertion may move the list's storage,
            // so range is not used after it.
            const DataRange after(line + 1, range.EndOffset() - line - 1);
            range.setLength(line - range.Offset());
            mRanges.insert(i + 1, after);
        }
        if (mRanges.at(i).Length() == 0)
            mRanges.removeAt(i);
        return true;
    }
    return false;
}

bool ModifiedLineRangeManager::RemoveNextLine(LineIndex &line)
{
    if (mRanges.isEmpty())
        return false;
    toolkit::CriticalSection::Locker lock(mLock);
    // No range is empty, so the first offset is the topmost marked line.
    line = mRanges.first().Offset();
    RemoveLine(line); // enters the lock again from the same owner
    return true;
}

void ModifiedLineRangeManager::LinesInserted(LineIndex at, LineIndex count)
{
    if (count <= 0)
        return;
    toolkit::CriticalSection::Locker lock(mLock);
    // Inserting 2 lines at 4 turns [4, 6) into [6, 8) and [3, 5) into [3, 7), while [2, 4) stays
    // as it is.
    for (DataRange &range : mRanges) {
        if (range.Offset() >= at)
            range = DataRange(range.Offset() + count, range.Length());
        else if (range.EndOffset() > at)
            range.setLength(range.Length() + count); // the new lines inside it are changed too
    }
}

void ModifiedLineRangeManager::LinesRemoved(LineIndex at, LineIndex count)
{
    if (count <= 0)
        return;
    toolkit::CriticalSection::Locker lock(mLock);
    const LineIndex end = at + count;
    QList<DataRange> kept;
    for (const DataRange &range : std::as_const(mRanges)) {
        // What lies before the removed lines stays; what lies after moves up by count.
        const LineIndex before = std::min(range.EndOffset(), at) - range.Offset();
        const LineIndex afterStart = std::max(range.Offset(), end);
        const LineIndex after = range.EndOffset() - afterStart;
        // A range that starts at or after the removed lines, or loses its head to them, begins
        // where its surviving tail lands after moving up.
        LineIndex start = before > 0 ? range.Offset() : afterStart - count;
        LineIndex length = std::max<LineIndex>(before, 0) + std::max<LineIndex>(after, 0);
        if (length <= 0)
            continue;
        // Removal can close the gap between two ranges. Taking 3 lines from 4 out of [2, 5) and
        // [6, 9) leaves [2, 4) and [4, 6), which touch and become [2, 6).
        if (!kept.isEmpty() && kept.last().EndOffset() >= start) {
            const LineIndex mergedEnd = std::max(kept.last().EndOffset(), start + length);
            kept.last().setLength(mergedEnd - kept.last().Offset());
        } else {
            kept.append(DataRange(start, length));
        }
    }
    mRanges = kept;
}
