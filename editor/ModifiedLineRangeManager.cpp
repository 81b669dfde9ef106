#include "ModifiedLineRangeManager.h"

#include <algorithm>

void ModifiedLineRangeManager::AddRange(LineIndex first, LineIndex count)
{
    if (count == 0)
        return;
    toolkit::CriticalSection::Locker lock(mLock);
    const LineIndex end = first + count;
    qsizetype i = 0;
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
        if (range.Offset() > line)
            return false;
        if (range.EndOffset() <= line)
            continue;
        if (line == range.Offset()) {
            range = DataRange(line + 1, range.Length() - 1);
        } else if (line == range.EndOffset() - 1) {
            range.setLength(range.Length() - 1);
        } else {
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
    line = mRanges.first().Offset();
    RemoveLine(line); // enters the lock again from the same owner
    return true;
}
