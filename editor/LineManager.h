// LineManager: the line table of one editor field: one TextLine per line of the text in the
// field's GapBuffer, with folding, visibility and indentation bookkeeping, and the change
// messages the field listens to on the editor's message bus.
//
// Calling order: the text in the buffer is already changed when setText() or replace() runs
// (both read the new text back from the buffer); setText() runs before the first replace(); every
// call is made while the caller holds the field's LinesLock.
//
// Storage: line starts live in a Partitioning with one pending step, so typing in one line of a
// 300,000-line text moves a handful of entries, and line-of-offset is a binary search. Beside
// each start the table keeps the line's delimiter length and its TextLine object, which is made
// on first demand (getLine() and the operations that change a line's state): a loaded text costs
// one pass over the characters and two small arrays, not an object per line. A line that was
// never asked for behaves as a fresh one: visible, unfolded, clean, no block data.
//
// Invariants between edits (checkInvariants() restates them):
//   - Count() >= 1 once a text was loaded; the first line starts at 0 and each next line starts
//     where the previous ends; the lengths add up to the buffer's Length().
//   - every line but the last ends with exactly one line ending (CR LF, a CR not followed by LF,
//     or LF) and holds no other; its delimiter length is that ending's; the last line has none.
//   - longestLineIndex names a line of the greatest Length (ending included): the first of them
//     after a rescan; a line that reaches the same length later does not take over. It is -1
//     without lines (and for a text whose one line is empty). currentInvisibleLines is -1 or the
//     number of hidden lines.
// Inside replace() the invariants are broken from the merge until the offsets are fixed.
//
// Messages (type and sender: this object; entry 1 the kind): 1 line count changed (2: Count);
// 2 lines changed (2: first, 3: count >= 1); 3 longest line changed (2: its index); 4 line
// symbols removed (2: a TextLineList of the lines that held symbols; sent at once for up to
// three lines, queued for more). Kinds 1 to 3 are sent at once, in the caller's thread.
//
// Departures from the design this table follows, each for a fault it had:
//   - One-character edits take the fast path (no re-split) only when no line ending is touched:
//     a character inserted between the CR and the LF of a CR LF, a CR or LF typed or removed,
//     or a removal that makes a CR meet an LF all re-split the lines, so the table always
//     matches the text.
//   - An edit whose re-split region begins with an LF right after a lone CR ending of the line
//     before takes that line into the region, so the two become one CR LF ending.
//   - The hidden-line caches are dropped whenever an edit changes the number of lines or
//     re-splits lines while lines are hidden, so a row is never answered by a stale index.
#pragma once

#include "Partitioning.h"
#include "SplitVector.h"
#include "TextLine.h"
#include "TextPos.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <string_view>
#include <vector>

class GapBuffer;

namespace toolkit {
class CriticalSection;
}

class LineManager {
public:
    LineManager(GapBuffer &buffer, qint64 tabWidth);
    ~LineManager();
    LineManager(const LineManager &) = delete;
    LineManager &operator=(const LineManager &) = delete;

    // -- the table
    // Loads the whole text now in the buffer (its length is passed): one line per line ending,
    // an empty text gives one empty line. Posts kinds 1 and 3.
    void setText(TextPos length);
    // Brings the table in step with an edit already made in the buffer: length characters were
    // removed at offset and text inserted there. markDirty: the edited line waits for
    // re-indentation and the lines a re-split makes are marked dirty.
    void replace(TextPos offset, TextPos length, const QString &text, bool markDirty);
    void replace(TextPos offset, TextPos length, std::u32string_view text, bool markDirty);
    void insert(TextPos offset, const QString &text, bool markDirty) { replace(offset, 0, text, markDirty); }
    void remove(TextPos offset, TextPos length) { replace(offset, length, QString(), true); }
    void clear();

    [[nodiscard]] LineIndex Count() const { return m_slots.size(); }
    // The line at index (made on first demand), or null outside [0, Count()).
    TextLinePtr getLine(LineIndex index);
    // Offset 0 gives 0; the end of the text (offset == text length + length) gives Count() - 1
    // (Count() when the last line had a delimiter; 0 without lines); else the last line whose
    // start is at most offset (-1 without lines or for a negative offset).
    [[nodiscard]] LineIndex getLineNumberForOffset(TextPos offset, TextPos length) const;
    TextLinePtr getLongestLine();
    [[nodiscard]] LineIndex LongestLineIdx() const { return longestLineIndex; }
    void rescanLengths();
    void MarkAllLinesAsChanged();
    void clearDirtyLines();
    // Drops the gutter icon of every line made so far (a line never made has none).
    void clearLineIcons();
    [[nodiscard]] qint64 TabWidth() const { return mTabwidth; }
    void setTabWidth(qint64 tabWidth);
    // The line ending of the text: CR before any text, then the first ending met by the last
    // scan that met one. The editor converts what it inserts to it.
    [[nodiscard]] QString lineEnding() const { return m_lineEnding; }

    // Line geometry without making line objects; 0 outside the table.
    [[nodiscard]] TextPos lineOffset(LineIndex index) const;
    [[nodiscard]] TextPos lineLength(LineIndex index) const;
    [[nodiscard]] TextPos lineDelimiterLength(LineIndex index) const;

    // -- blocks and folding
    [[nodiscard]] LineIndex nextBlockEndLine(LineIndex index, bool anyLine);
    [[nodiscard]] LineIndex previousBlockStartLine(LineIndex index, bool anyLine);
    // Folds or unfolds the block the line starts (or, for an end line, ends); answers the start
    // line whose fold changed, or -1 when nothing changed. Posts kind 1.
    LineIndex toggleLineFolding(LineIndex index);
    void foldAll();
    void unfoldAll();
    void revealLine(LineIndex index);

    // -- hidden lines and visible rows
    LineIndex calcInvisibleLines();
    [[nodiscard]] LineIndex invisibleLines();
    [[nodiscard]] LineIndex getNumberOfLinesNeededToView(LineIndex row);
    [[nodiscard]] LineIndex getNumberOfVisibleLinesUpToLine(LineIndex index);
    [[nodiscard]] LineIndex nextVisibleLine(LineIndex index);
    [[nodiscard]] LineIndex previousVisibleLine(LineIndex index);

    // -- lines of a character range and their attribute records
    [[nodiscard]] TextLineList linesInRange(TextPos offset, TextPos length);
    [[nodiscard]] QList<TextLineAttributesPtr> getAttributesOfLinesInRange(TextPos offset, TextPos length);
    // Gives the lines of the range the records in order, as far as the list reaches.
    void setAttributesOfLinesInRange(TextPos offset, TextPos length, const QList<TextLineAttributesPtr> &attributes);
    // The number of lines (at least 1) a removal of length characters at offset, which starts in
    // line index, touches.
    [[nodiscard]] LineIndex getNumberOfAffectedLines(LineIndex index, TextPos offset, TextPos length) const;

    // -- pending indentation range
    void LineNeedsIndentation(LineIndex index);
    void LineIsIndented(LineIndex index);
    void IndentationFinished();
    [[nodiscard]] LineIndex FirstLineForIndentation() const { return mFirstLineForIndentation; }
    [[nodiscard]] LineIndex LastLineForIndentation() const { return mLastLineForIndentation; }

    // -- notifications (the table's own edits post them; see the class comment)
    void NotifyLineCountChanged();
    void NotifyLineChangedRange(LineIndex first, LineIndex count);
    void NotifyMaxLineLengthChanged(LineIndex value);
    void RemoveLineSymbols(LineIndex first, LineIndex last);

    // The table's lock, made by the first LinesLock; the editor field discards it (sets it null)
    // when it stops its highlighter, and a later LinesLock makes a fresh one.
    std::shared_ptr<toolkit::CriticalSection> linesLock;

    // Throws std::logic_error naming the broken invariant.
    void checkInvariants() const;
    // Whether the line object at index exists yet (tests of the lazy table).
    [[nodiscard]] bool isLineMade(LineIndex index) const;
    void setGrowSizeForTesting(qsizetype n);

private:
    friend class TextLine;

    struct LineSlot {
        TextLinePtr line; // null until the line is asked for
    };
    // From this many lines on, clear() frees the line objects after the event loop's turn.
    static constexpr LineIndex kLinesFreedLater = 10000;

    // The line object at index without making it (null when not made or outside).
    [[nodiscard]] TextLine *peekLine(LineIndex index) const;
    [[nodiscard]] qsizetype indexOfLine(const TextLine &line) const;
    void attach(const TextLinePtr &line, LineIndex index);
    void detach(TextLine &line, LineIndex index);

    // Puts a line at index (at Count(): after the last); line may be null (made on demand).
    void insertLine(LineIndex index, TextPos offset, TextPos length, quint8 delimiter, TextLinePtr line);
    // replace() for a text of n characters whose first one is first.
    void replaceText(TextPos offset, TextPos length, TextPos n, bool breaks, bool markDirty);
    // The edited line re-split: [s, e] are the table's lines that the edit touched, joined.
    void resplit(LineIndex lineNum, TextPos offset, TextPos length, TextPos n, bool markDirty,
                 const HighlightContextPtr &mergedContext);
    void removeLine(LineIndex index);
    void RemoveLineSlice(LineIndex from, LineIndex to);
    LineIndex createLines(LineIndex index, TextPos offset, TextPos length, qint64 indent, LineIndex continuedFrom,
                          bool markDirty);
    // Splits [offset, offset + length) of the buffer at its line endings: one (length, delimiter)
    // pair per piece, the final piece (maybe empty) last. Sets lineEnding as the class says.
    void FindLineLengths(TextPos offset, TextPos length, std::vector<TextPos> &lengths, std::vector<quint8> &delimiters);
    [[nodiscard]] LineIndex findLineNumberForOffset(TextPos offset) const;
    void fixOffsets(LineIndex index, TextPos offset);
    void noteLongest(LineIndex index, TextPos length);
    void dropHiddenLineCaches();

    // -- configuration
    GapBuffer &TextStorage; // not owned: the field owns both
    qint64 mTabwidth = 0;
    // -- state
    Partitioning m_starts;         // line starts and the end of the text
    SplitVector<LineSlot> m_slots; // one per line
    // Each line's delimiter length, one byte a line beside the slots (in a slot it would take 8
    // with the padding).
    SplitVector<quint8> m_delimiters;
    QString m_lineEnding;
    LineIndex longestLineIndex = -1;
    TextPos longestLineLength = 0;
    bool needsLongestRescan = false;
    // At least the greatest Length of the lines other than the longest (exact after a rescan,
    // raised as lines grow, never lowered): while the longest line stays at or above it, it is
    // still a longest line, so shortening it needs no rescan of the whole table.
    TextPos m_otherLinesBound = 0;
    LineIndex currentInvisibleLines = -1; // -1: count again
    std::unique_ptr<QHash<LineIndex, LineIndex>> neededCache;  // visible row -> line
    std::unique_ptr<QHash<LineIndex, LineIndex>> visibleCache; // line -> visible row
    LineIndex mFirstLineForIndentation = 0;
    LineIndex mLastLineForIndentation = 0;
    std::vector<TextPos> m_scratchLengths;   // FindLineLengths' lists, kept between small loads
    std::vector<quint8> m_scratchDelimiters;
};
