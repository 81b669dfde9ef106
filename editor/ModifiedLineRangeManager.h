// ModifiedLineRangeManager: the lines whose colouring is out of date, as a sorted list of line
// ranges. The editor field adds a range for every lines-changed message of its table; the
// highlighter thread takes lines out, visible lines first (RemoveLine) and then the rest from the
// top (RemoveNextLine).
//
// Invariants: ranges ascend by Offset; none is empty; between the end of one range and the
// start of the next lies at least one line of no range (touching ranges are merged).
// AddRange, RemoveLine and RemoveNextLine work under their own re-entrant lock, held only for
// the one call and never together with another lock; none of them yields.
#pragma once

#include "DataRange.h"
#include "TextPos.h"
#include "toolkit/CriticalSection.h"

#include <QList>

class ModifiedLineRangeManager {
public:
    ModifiedLineRangeManager() = default;

    // Marks count lines from first as changed, merging with the ranges they overlap or touch.
    void AddRange(LineIndex first, LineIndex count);
    // Unmarks one line (shortening, splitting or dropping its range); true when it was marked.
    bool RemoveLine(LineIndex line);
    // Puts the first marked line into line and unmarks it; false, leaving line as it was, when
    // none is marked.
    bool RemoveNextLine(LineIndex &line);
    // Keep the marks on their lines when the table gains or loses lines: count lines were
    // inserted before line at (marks from there move down; a range around at grows over the new
    // lines), or the count lines from at were removed (their marks go; later marks move up).
    void LinesInserted(LineIndex at, LineIndex count);
    void LinesRemoved(LineIndex at, LineIndex count);
    [[nodiscard]] qsizetype RangeCount() const { return mRanges.size(); }
    void Clear() { mRanges.clear(); }
    [[nodiscard]] const QList<DataRange> &ranges() const { return mRanges; }

private:
    toolkit::CriticalSection mLock;
    QList<DataRange> mRanges; // Offset: first line; Length: number of lines
};
