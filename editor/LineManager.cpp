#include "LineManager.h"

#include "toolkit/Memory.h"

#include "CodePoints.h"
#include "GapBuffer.h"
#include "Message.h"
#include "MessageCenter.h"
#include "toolkit/Assert.h"
#include "toolkit/CriticalSection.h"
#include "toolkit/Memory.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

constexpr char32_t CR = U'\r';
constexpr char32_t LF = U'\n';

bool isLineBreak(char32_t c)
{
    return c == CR || c == LF;
}

std::logic_error broken(const std::string &what, qsizetype line)
{
    return std::logic_error("LineManager: " + what + " at line " + std::to_string(line));
}

} // namespace

LineManager::LineManager(GapBuffer &buffer, qint64 tabWidth)
    : TextStorage(buffer)
    , m_lineEnding(QStringLiteral("\r"))
{
    setTabWidth(tabWidth);
}

LineManager::~LineManager()
{
    // Lines may outlive the table (a queued message, the field's symbol table); they keep the
    // position they had.
    for (LineIndex i = 0; i < Count(); ++i) {
        if (TextLine *line = peekLine(i))
            detach(*line, i);
    }
}

// -- line objects ----------------------------------------------------------------------------

TextLine *LineManager::peekLine(LineIndex index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_slots.at(index).line.get();
}

bool LineManager::isLineMade(LineIndex index) const
{
    return peekLine(index) != nullptr;
}

void LineManager::attach(const TextLinePtr &line, LineIndex index)
{
    line->m_where.table = this;
    line->m_indexOrLength = quint32(index);
    line->m_inTable = true;
    m_slots.at(index).line = line;
}

void LineManager::detach(TextLine &line, LineIndex index)
{
    const TextPos offset = lineOffset(index);
    const TextPos length = lineLength(index);
    line.m_delimiterLength = quint8(lineDelimiterLength(index));
    line.m_inTable = false;
    line.m_where.offset = offset;
    line.m_indexOrLength = TextLine::keptLength(length);
}

qsizetype LineManager::indexOfLine(const TextLine &line) const
{
    const qsizetype n = Count();
    if (n == 0)
        return -1;
    const qsizetype hint = std::clamp<qsizetype>(qsizetype(line.m_indexOrLength), 0, n - 1);
    // A line fetched with getLine() knows its index; one held across edits that added or removed
    // lines before it is found by searching outward from where it was.
    for (qsizetype d = 0; d < n; ++d) {
        const qsizetype below = hint - d;
        const qsizetype above = hint + d;
        if (below < 0 && above >= n)
            break;
        if (below >= 0 && m_slots.at(below).line.get() == &line) {
            line.m_indexOrLength = quint32(below);
            return below;
        }
        if (d > 0 && above < n && m_slots.at(above).line.get() == &line) {
            line.m_indexOrLength = quint32(above);
            return above;
        }
    }
    QB_ASSERT(false && "a table line is missing from its table", return -1);
    return -1;
}

TextLinePtr LineManager::getLine(LineIndex index)
{
    if (index < 0 || index >= Count())
        return nullptr;
    LineSlot &slot = m_slots.at(index);
    if (!slot.line) {
        auto line = std::make_shared<TextLine>(lineOffset(index), lineLength(index), m_delimiters.at(index), mTabwidth, 0, -1);
        attach(line, index);
    } else {
        slot.line->m_indexOrLength = quint32(index);
    }
    return slot.line;
}

TextPos LineManager::lineOffset(LineIndex index) const
{
    if (index < 0 || index > Count())
        return 0;
    return m_starts.positionFromPartition(index);
}

TextPos LineManager::lineLength(LineIndex index) const
{
    if (index < 0 || index >= Count())
        return 0;
    return m_starts.positionFromPartition(index + 1) - m_starts.positionFromPartition(index);
}

TextPos LineManager::lineDelimiterLength(LineIndex index) const
{
    if (index < 0 || index >= Count())
        return 0;
    return m_delimiters.at(index);
}

// -- loading and clearing ----------------------------------------------------------------------

void LineManager::setText(TextPos length)
{
    clear();
    createLines(0, 0, length, 0, -1, false);
    NotifyLineCountChanged();
    NotifyMaxLineLengthChanged(longestLineIndex);
}

void LineManager::clear()
{
    if (Count() > 0)
        RemoveLineSymbols(0, Count() - 1);
    for (LineIndex i = 0; i < Count(); ++i) {
        if (TextLine *line = peekLine(i))
            detach(*line, i);
    }
    if (m_slots.size() >= kLinesFreedLater) {
        // The line objects of a big text (a 10 MB clip has some hundred thousand) take tens of
        // milliseconds to free: detached above, they no longer refer to this table, and go
        // after this turn of the event loop, so the field that takes a new text does not keep
        // the window waiting for them.
        auto old = std::make_shared<SplitVector<LineSlot>>();
        std::swap(*old, m_slots);
        toolkit::releaseLater(std::move(old));
    }
    m_slots.clear();
    m_delimiters.clear();
    m_starts.clear();
    longestLineIndex = -1;
    longestLineLength = 0;
    m_otherLinesBound = 0;
    m_lineEnding = QStringLiteral("\r");
    currentInvisibleLines = -1;
    mFirstLineForIndentation = 0;
    mLastLineForIndentation = -1;
}

void LineManager::FindLineLengths(TextPos offset, TextPos length, std::vector<TextPos> &lengths,
                                  std::vector<quint8> &delimiters)
{
    const QString remembered = m_lineEnding;
    m_lineEnding.clear();
    if (length > 0) {
        TextPos piece = 0;    // characters of the current piece before its ending
        bool pendingCR = false; // a CR ended the previous run of cells; an LF may follow
        const auto endPiece = [&](quint8 delimiter, const char *ending) {
            lengths.push_back(piece + delimiter);
            delimiters.push_back(delimiter);
            piece = 0;
            if (m_lineEnding.isEmpty())
                m_lineEnding = QString::fromLatin1(ending);
        };
        TextStorage.forEachRun(offset, length, [&](const auto *cells, TextPos n) {
            TextPos i = 0;
            if (pendingCR) {
                pendingCR = false;
                if (n > 0 && cells[0] == LF) {
                    endPiece(2, "\r\n");
                    i = 1;
                } else {
                    endPiece(1, "\r");
                }
            }
            for (; i < n; ++i) {
                const char32_t c = cells[i];
                if (c > CR) {
                    ++piece;
                } else if (c == LF) {
                    endPiece(1, "\n");
                } else if (c == CR) {
                    if (i + 1 == n) {
                        pendingCR = true;
                    } else if (cells[i + 1] == LF) {
                        endPiece(2, "\r\n");
                        ++i;
                    } else {
                        endPiece(1, "\r");
                    }
                } else {
                    ++piece;
                }
            }
        });
        if (pendingCR)
            endPiece(1, "\r");
        lengths.push_back(piece);
        delimiters.push_back(0);
    }
    if (m_lineEnding.isEmpty())
        m_lineEnding = remembered.isEmpty() ? QStringLiteral("\n") : remembered;
}

LineIndex LineManager::createLines(LineIndex index, TextPos offset, TextPos length, qint64 indent,
                                   LineIndex continuedFrom, bool markDirty)
{
    // The lists live in the table, so edits and small loads reuse them; the lists of a big
    // text are let go once its lines are made, so they do not stay beside the table.
    std::vector<TextPos> &lengths = m_scratchLengths;
    std::vector<quint8> &delimiters = m_scratchDelimiters;
    lengths.clear();
    delimiters.clear();
    FindLineLengths(offset, length, lengths, delimiters);
    const qsizetype pieces = qsizetype(lengths.size());
    LineIndex made = 0;
    const bool plain = indent == 0 && continuedFrom == -1 && !markDirty; // lines need no object yet

    if (Count() == 0 && index == 0 && plain && pieces > 0) {
        // Loading: every piece becomes a line, in one pass over the two tables.
        m_starts.setLengths(lengths.data(), pieces);
        m_slots.insertValue(0, pieces, LineSlot());
        m_slots.trimToSize();
        m_delimiters.insertRange(0, delimiters.begin(), pieces);
        m_delimiters.trimToSize();
        for (qsizetype k = 0; k < pieces; ++k)
            noteLongest(k, lengths[size_t(k)]);
        made = pieces;
    } else {
        TextPos sum = 0;
        const auto makeObject = [&](TextPos start, TextPos len, quint8 delimiter) -> TextLinePtr {
            if (plain)
                return nullptr;
            return std::make_shared<TextLine>(start, len, delimiter, mTabwidth, indent, continuedFrom);
        };
        for (qsizetype k = 0; k + 1 < pieces; ++k) {
            const TextPos len = lengths[size_t(k)];
            insertLine(index + made, offset + sum, len, delimiters[size_t(k)], makeObject(offset + sum, len, delimiters[size_t(k)]));
            ++made;
            sum += len;
        }
        // The final piece (maybe empty) is a line of its own only at the end of the table; inside
        // it, every range ends right after a line ending, so that piece is empty.
        const TextPos rest = length - sum;
        if (index + made >= Count()) {
            insertLine(index + made, offset + sum, rest, 0, makeObject(offset + sum, rest, 0));
            ++made;
            m_starts.shiftFrom(m_starts.partitions(), offset + length); // the end of the text
        } else {
            QB_ASSERT(rest == 0 && "a re-split region must end after a line ending", );
        }
        // Every line made holds changed text, the last one too: a paste, a cut or a replaced
        // character within one line makes exactly one line, which must keep its mark.
        if (markDirty) {
            for (LineIndex k = 0; k < made; ++k)
                getLine(index + k)->isDirty = true;
        }
    }
    constexpr size_t keptEntries = 4096;
    if (lengths.capacity() > keptEntries) {
        lengths = std::vector<TextPos>(); // not `= {}`, which empties but keeps the room
        delimiters = std::vector<quint8>();
    }
    NotifyLineChangedRange(index, made);
    return made;
}

// -- lines as array elements ---------------------------------------------------------------------

void LineManager::noteLongest(LineIndex index, TextPos length)
{
    if (index != longestLineIndex)
        m_otherLinesBound = std::max(m_otherLinesBound, std::min(length, longestLineLength));
    if (length > longestLineLength) {
        if (index != longestLineIndex && longestLineIndex >= 0)
            m_otherLinesBound = std::max(m_otherLinesBound, longestLineLength);
        longestLineIndex = index;
        longestLineLength = length;
        NotifyMaxLineLengthChanged(index);
    }
}

void LineManager::insertLine(LineIndex index, TextPos offset, TextPos length, quint8 delimiter, TextLinePtr line)
{
    m_starts.insertPartition(index, offset);
    m_slots.insert(index, LineSlot{nullptr});
    m_delimiters.insert(index, delimiter);
    if (line)
        attach(line, index);
    if (index <= longestLineIndex)
        ++longestLineIndex;
    noteLongest(index, length);
}

void LineManager::removeLine(LineIndex index)
{
    RemoveLineSlice(index, index + 1);
}

void LineManager::RemoveLineSlice(LineIndex from, LineIndex to)
{
    const LineIndex count = Count();
    if (from < 0)
        from += count;
    if (to <= 0)
        to += count;
    from = std::max<LineIndex>(from, 0);
    to = std::min(to, count);
    if (to <= from)
        return;
    RemoveLineSymbols(from, to - 1);
    if (longestLineIndex >= from && longestLineIndex <= to)
        needsLongestRescan = true;
    else if (longestLineIndex > to)
        longestLineIndex -= to - from;
    for (LineIndex i = from; i < to; ++i) {
        if (TextLine *line = peekLine(i))
            detach(*line, i);
    }
    for (LineIndex i = to - 1; i >= from; --i)
        m_starts.removePartition(i);
    m_slots.eraseRange(from, to - from);
    m_delimiters.eraseRange(from, to - from);
}

void LineManager::fixOffsets(LineIndex index, TextPos offset)
{
    if (index <= 0 || index > Count()) {
        QB_ASSERT(index != 0 || offset == 0, return);
        return;
    }
    m_starts.shiftFrom(index, offset);
}

// -- edits -------------------------------------------------------------------------------------

void LineManager::replace(TextPos offset, TextPos length, const QString &text, bool markDirty)
{
    // The table reads the new text from the buffer: only its size and whether it holds a line
    // break matter.
    const bool breaks = text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    replaceText(offset, length, CodePoints::count(text), breaks, markDirty);
}

void LineManager::replace(TextPos offset, TextPos length, std::u32string_view text, bool markDirty)
{
    replaceText(offset, length, TextPos(text.size()), std::any_of(text.begin(), text.end(), isLineBreak), markDirty);
}

void LineManager::replaceText(TextPos offset, TextPos length, TextPos n, bool breaks, bool markDirty)
{
    const LineIndex lineNum = getLineNumberForOffset(offset, length);
    if (markDirty)
        LineNeedsIndentation(lineNum);
    const LineIndex countBefore = Count();
    if (lineNum >= 0 && lineNum < Count()) {
        LineIndex touched = 1;
        HighlightContextPtr mergedContext;
        if (length > 0) {
            // Join the lines the removal touched into the first of them.
            touched = std::min(getNumberOfAffectedLines(lineNum, offset, length), Count() - lineNum);
            if (touched > 1 && invisibleLines() > 0)
                currentInvisibleLines = -1;
            if (const TextLine *last = peekLine(lineNum + touched - 1))
                mergedContext = last->Context;
            if (touched > 1) {
                m_delimiters.at(lineNum) = m_delimiters.at(lineNum + touched - 1);
                RemoveLineSlice(lineNum + 1, lineNum + touched);
            }
        }
        // Positions are still those from before the edit; the buffer already holds the new text.
        const TextPos lineEnd = lineOffset(lineNum) + lineLength(lineNum);
        const TextPos contentEnd = lineEnd - m_delimiters.at(lineNum);
        const bool fastInsert = length == 0 && n == 1 && !breaks && offset <= contentEnd;
        // A removal of the line's first character must not leave its LF right after a CR that
        // ends the line before: the two would be one CR LF ending.
        const bool joinsEnding = offset == lineOffset(lineNum) && lineNum > 0 &&
                                 TextStorage.charAt(offset - 1) == CR && TextStorage.charAt(offset) == LF;
        const bool fastRemove = length == 1 && n == 0 && touched == 1 && offset < contentEnd && !joinsEnding;
        // A long line takes any edit inside its text the same way (a paste, an undone word): it
        // keeps its words and its colouring's places, which follow the edit.
        const TextLine *edited = peekLine(lineNum);
        const bool insideALongLine = !fastInsert && !fastRemove && touched == 1 && !breaks && n + length > 0 &&
                                     offset + length <= contentEnd && !(length > 0 && joinsEnding) &&
                                     lineLength(lineNum) >= TextLine::LongLine && !(edited && edited->folded);
        if (fastInsert || fastRemove || insideALongLine) {
            // Characters inside a line's text: the line keeps its ending; only its length and the
            // starts after it change (the partitioning's step).
            RemoveLineSymbols(lineNum, lineNum);
            m_starts.insertText(lineNum, n - length);
            TextLinePtr line = getLine(lineNum);
            line->isDirty = true;
            // A long line's words move with the characters (the rest drop theirs).
            line->noteReplaced(offset - lineOffset(lineNum), length, n, TextStorage);
            NotifyLineChangedRange(lineNum, 1);
            if (n > length) {
                noteLongest(lineNum, lineLength(lineNum));
            } else if (n < length && lineNum == longestLineIndex) {
                // The longest line got shorter: it stays a longest line unless another may now be
                // longer, and only then is the whole table rescanned.
                if (lineLength(lineNum) >= m_otherLinesBound) {
                    longestLineLength = lineLength(lineNum);
                    NotifyMaxLineLengthChanged(lineNum);
                } else {
                    needsLongestRescan = true;
                }
            }
        } else {
            if (TextLine *line = length > 0 ? peekLine(lineNum) : nullptr)
                line->InvalidateWords();
            resplit(lineNum, offset, length, n, markDirty, length > 0 ? mergedContext : nullptr);
        }
    }
    if (needsLongestRescan)
        rescanLengths();
    if (Count() != countBefore) {
        // New lines are visible, so with no line hidden the count stays right.
        if (currentInvisibleLines != 0)
            dropHiddenLineCaches();
        NotifyLineCountChanged();
    }
}

void LineManager::resplit(LineIndex lineNum, TextPos offset, TextPos length, TextPos n, bool markDirty,
                          const HighlightContextPtr &mergedContext)
{
    TextLinePtr old = m_slots.at(lineNum).line;
    const TextPos lineStart = lineOffset(lineNum);
    const TextPos lineEnd = lineStart + lineLength(lineNum);
    // An edit at the end of a folded line's own text (before its ending) unfolds it first.
    if (old && old->folded && offset == lineEnd - m_delimiters.at(lineNum))
        toggleLineFolding(lineNum);

    LineIndex first = lineNum;
    LineIndex last = lineNum;
    TextPos regionStart = lineStart;
    TextPos newLength = lineEnd - lineStart - length + n;
    // An LF at the start of the region right after a lone CR ending of the line before: the two
    // are one CR LF ending now, so that line joins the region.
    if (first > 0 && m_delimiters.at(first - 1) == 1 && TextStorage.charAt(regionStart - 1) == CR &&
        TextStorage.charAt(regionStart) == LF) {
        --first;
        regionStart = lineOffset(first);
        newLength += lineLength(first);
        old = m_slots.at(first).line;
    }
    // The same at the end: a CR ending the region before an LF that starts the next line.
    while (last + 1 < Count() && newLength > 0 && TextStorage.charAt(regionStart + newLength - 1) == CR &&
           TextStorage.charAt(regionStart + newLength) == LF) {
        ++last;
        newLength += lineLength(last);
    }

    const qint64 indent = old ? old->indent() : 0;
    const LineIndex continuedFrom = old ? old->isContinuedFromLine : -1;
    // The region still ends where its last line ended: the highlighter compares a line's new end
    // context with the one it had, and a line that forgot it would stop the carrying of a
    // comment too early.
    const TextLine *lastLine = peekLine(last);
    const HighlightContextPtr endContext = mergedContext ? mergedContext : lastLine ? lastLine->Context : nullptr;
    RemoveLineSlice(first, last + 1);
    const LineIndex made = createLines(first, regionStart, newLength, indent, continuedFrom, markDirty);
    if (old)
        getLine(first)->AdoptLine(*old);
    fixOffsets(first + made, regionStart + newLength);
    if (endContext && made > 0)
        getLine(first + made - 1)->Context = endContext;
    if (mergedContext)
        NotifyLineChangedRange(first, 1);
    // New lines are visible and unfolded: a re-split while lines are hidden can change the count.
    if (currentInvisibleLines != 0)
        dropHiddenLineCaches();
}

void LineManager::dropHiddenLineCaches()
{
    currentInvisibleLines = -1; // the next read counts again, which empties both caches
}

// -- finding lines -----------------------------------------------------------------------------

LineIndex LineManager::findLineNumberForOffset(TextPos offset) const
{
    if (Count() == 0 || offset < 0)
        return -1;
    return m_starts.partitionFromPosition(offset);
}

LineIndex LineManager::getLineNumberForOffset(TextPos offset, TextPos length) const
{
    if (offset == 0)
        return 0;
    if (offset == TextStorage.Length() + length) {
        if (Count() == 0)
            return 0;
        return lineDelimiterLength(Count() - 1) > 0 ? Count() : Count() - 1;
    }
    return findLineNumberForOffset(offset);
}

LineIndex LineManager::getNumberOfAffectedLines(LineIndex index, TextPos offset, TextPos length) const
{
    if (length == 0 || lineDelimiterLength(index) == 0)
        return 1;
    const TextPos end = offset + length;
    const TextPos lineEnd = lineOffset(index) + lineLength(index);
    if (end < lineEnd)
        return 1;
    if (end == lineEnd)
        return 2;
    return getLineNumberForOffset(end, 0) - index + 1;
}

// -- longest line, tab width, dirty marks ----------------------------------------------------------

void LineManager::rescanLengths()
{
    // The first line of the greatest length, read from the line starts in one pass.
    longestLineIndex = m_starts.longestPartition(longestLineLength, m_otherLinesBound);
    needsLongestRescan = false;
    if (longestLineIndex >= 0)
        NotifyMaxLineLengthChanged(longestLineIndex);
}

TextLinePtr LineManager::getLongestLine()
{
    return getLine(longestLineIndex);
}

void LineManager::setTabWidth(qint64 tabWidth)
{
    mTabwidth = tabWidth;
    m_slots.forRange(0, Count(), [tabWidth](LineSlot &slot) {
        if (slot.line)
            slot.line->setTabWidth(tabWidth);
    });
}

void LineManager::clearDirtyLines()
{
    m_slots.forRange(0, Count(), [](LineSlot &slot) {
        if (slot.line)
            slot.line->isDirty = false;
    });
}

void LineManager::clearLineIcons()
{
    m_slots.forRange(0, Count(), [](LineSlot &slot) {
        if (slot.line && slot.line->icon())
            slot.line->setIcon(nullptr);
    });
}

void LineManager::MarkAllLinesAsChanged()
{
    NotifyLineChangedRange(0, Count());
}

// -- blocks and folding ---------------------------------------------------------------------------

LineIndex LineManager::nextBlockEndLine(LineIndex index, bool anyLine)
{
    if (index < 0 || index >= Count())
        return -1;
    const TextLine *line = peekLine(index); // a line never asked for has no block data
    if (!anyLine && !(line && line->isBlockStart()))
        return -1;
    const quint32 rule = line ? line->blockStartRule() : 0;
    LineIndex depth = 0;
    for (LineIndex i = index + 1; i < Count(); ++i) {
        const TextLine *other = peekLine(i);
        if (!other)
            continue;
        const bool end = other->endsBlockOf(rule);
        if (depth == 0 && end)
            return i;
        const bool start = other->startsBlockOf(rule);
        if (start && !end)
            ++depth;
        else if (end && !start)
            --depth;
    }
    return -1;
}

LineIndex LineManager::previousBlockStartLine(LineIndex index, bool anyLine)
{
    if (index < 0 || index >= Count())
        return -1;
    const TextLine *line = peekLine(index);
    if (!anyLine && !(line && line->isBlockEnd()))
        return -1;
    const quint32 rule = line ? line->blockEndRule() : 0;
    LineIndex depth = 0;
    for (LineIndex i = index - 1; i >= 0; --i) {
        const TextLine *other = peekLine(i);
        if (!other)
            continue;
        const bool start = other->startsBlockOf(rule);
        if (depth == 0 && start)
            return i;
        const bool end = other->endsBlockOf(rule);
        if (end && !start)
            ++depth;
        else if (start && !end)
            --depth;
    }
    return -1;
}

LineIndex LineManager::toggleLineFolding(LineIndex index)
{
    const TextLine *line = peekLine(index);
    if (!line || !(line->isBlockStart() || line->isBlockEnd()))
        return -1;
    LineIndex start;
    LineIndex end;
    quint32 rule = 0;
    if (line->isBlockStart()) {
        end = nextBlockEndLine(index, false);
        if (end == -1)
            return -1;
        start = index;
        rule = line->blockStartRule();
    } else {
        start = previousBlockStartLine(index, false);
        if (start == -1)
            return -1;
        end = index;
        rule = line->blockEndRule();
    }
    TextLinePtr startLine = getLine(start);
    startLine->folded = !startLine->folded;
    if (startLine->folded) {
        for (LineIndex i = start + 1; i <= end; ++i)
            getLine(i)->visible = false;
    } else {
        // Lines inside a nested block that is still folded, and its end line, stay hidden.
        QList<bool> shown{true};
        for (LineIndex i = start + 1; i <= end; ++i) {
            TextLinePtr l = getLine(i);
            l->visible = shown.last();
            const bool opens = l->startsBlockOf(rule);
            const bool closes = l->endsBlockOf(rule);
            if (opens && !closes)
                shown.append(!l->folded && shown.last());
            else if (closes && !opens && shown.size() > 1)
                shown.removeLast();
        }
    }
    currentInvisibleLines = -1;
    NotifyLineCountChanged();
    return start;
}

void LineManager::foldAll()
{
    for (LineIndex i = 0; i < Count(); ++i) {
        const TextLine *line = peekLine(i);
        if (line && line->isBlockStart() && !line->folded)
            toggleLineFolding(i);
    }
}

void LineManager::unfoldAll()
{
    const LineIndex shownBefore = Count() - invisibleLines();
    m_slots.forRange(0, Count(), [](LineSlot &slot) {
        if (slot.line) {
            slot.line->folded = false;
            slot.line->visible = true;
        }
    });
    currentInvisibleLines = -1;
    if (Count() - invisibleLines() != shownBefore)
        NotifyLineCountChanged();
}

void LineManager::revealLine(LineIndex index)
{
    for (LineIndex i = std::min(index, Count() - 1); i >= 0; --i) {
        const TextLine *line = peekLine(i);
        if (line && line->folded)
            toggleLineFolding(i);
        if (!line || line->visible)
            break;
    }
}

// -- hidden lines and visible rows ------------------------------------------------------------------

LineIndex LineManager::calcInvisibleLines()
{
    if (neededCache)
        neededCache->clear();
    if (visibleCache)
        visibleCache->clear();
    LineIndex hidden = 0;
    m_slots.forRange(0, Count(), [&hidden](const LineSlot &slot) {
        if (slot.line && !slot.line->visible)
            ++hidden;
    });
    return hidden;
}

LineIndex LineManager::invisibleLines()
{
    if (currentInvisibleLines < 0)
        currentInvisibleLines = calcInvisibleLines();
    return currentInvisibleLines;
}

LineIndex LineManager::getNumberOfLinesNeededToView(LineIndex row)
{
    if (invisibleLines() == 0)
        return row;
    if (!neededCache)
        neededCache = std::make_unique<QHash<LineIndex, LineIndex>>();
    if (const auto it = neededCache->constFind(row); it != neededCache->constEnd())
        return *it;
    LineIndex shown = 0;
    LineIndex result = Count() - 1;
    for (LineIndex i = 0; i < Count(); ++i) {
        const TextLine *line = peekLine(i);
        if (!line || line->visible)
            ++shown;
        if (shown > row) {
            result = i;
            break;
        }
    }
    neededCache->insert(row, result);
    return result;
}

LineIndex LineManager::getNumberOfVisibleLinesUpToLine(LineIndex index)
{
    if (invisibleLines() == 0)
        return index;
    if (!visibleCache)
        visibleCache = std::make_unique<QHash<LineIndex, LineIndex>>();
    if (const auto it = visibleCache->constFind(index); it != visibleCache->constEnd())
        return *it;
    LineIndex hidden = 0;
    m_slots.forRange(0, index + 1, [&hidden](const LineSlot &slot) {
        if (slot.line && !slot.line->visible)
            ++hidden;
    });
    visibleCache->insert(index, index - hidden);
    return index - hidden;
}

LineIndex LineManager::nextVisibleLine(LineIndex index)
{
    if (invisibleLines() == 0)
        return index;
    for (LineIndex i = std::max<LineIndex>(index, 0); i < Count(); ++i) {
        const TextLine *line = peekLine(i);
        if (!line || line->visible)
            return i;
    }
    return previousVisibleLine(index);
}

LineIndex LineManager::previousVisibleLine(LineIndex index)
{
    if (invisibleLines() == 0)
        return index;
    for (LineIndex i = std::min(index, Count() - 1); i >= 0; --i) {
        const TextLine *line = peekLine(i);
        if (!line || line->visible)
            return i;
    }
    return -1;
}

// -- lines of a range and their attributes ----------------------------------------------------------

TextLineList LineManager::linesInRange(TextPos offset, TextPos length)
{
    TextLineList out;
    const LineIndex first = getLineNumberForOffset(offset, length);
    if (first < 0 || first >= Count())
        return out;
    TextPos remainder = length + offset - lineOffset(first);
    for (LineIndex i = first; remainder >= 0 && i < Count(); ++i) {
        out.append(getLine(i));
        remainder -= lineLength(i);
    }
    return out;
}

QList<TextLineAttributesPtr> LineManager::getAttributesOfLinesInRange(TextPos offset, TextPos length)
{
    QList<TextLineAttributesPtr> out;
    for (const TextLinePtr &line : linesInRange(offset, length))
        out.append(line->getAttributes());
    return out;
}

void LineManager::setAttributesOfLinesInRange(TextPos offset, TextPos length, const QList<TextLineAttributesPtr> &attributes)
{
    const TextLineList lines = linesInRange(offset, length);
    for (qsizetype i = 0; i < lines.size() && i < attributes.size(); ++i)
        lines.at(i)->setAttributes(attributes.at(i));
}

// -- pending indentation ------------------------------------------------------------------------------

void LineManager::LineNeedsIndentation(LineIndex index)
{
    TextLinePtr line = getLine(index);
    if (!line)
        return;
    mFirstLineForIndentation = std::min(mFirstLineForIndentation, index);
    mLastLineForIndentation = std::max(mLastLineForIndentation, index);
    line->NeedsIndentation = true;
}

void LineManager::LineIsIndented(LineIndex index)
{
    if (index == mFirstLineForIndentation)
        mFirstLineForIndentation = index + 1;
}

void LineManager::IndentationFinished()
{
    mFirstLineForIndentation = Count();
    mLastLineForIndentation = -1;
}

// -- notifications ------------------------------------------------------------------------------------

void LineManager::NotifyLineCountChanged()
{
    Message message(this, this);
    message.AddInfo(1, 1);
    message.AddInfo(2, Count());
    MessageCenter::sendMessage(message);
}

void LineManager::NotifyLineChangedRange(LineIndex first, LineIndex count)
{
    if (count <= 0)
        return;
    Message message(this, this);
    message.AddInfo(1, 2);
    message.AddInfo(2, first);
    message.AddInfo(3, count);
    MessageCenter::sendMessage(message);
}

void LineManager::NotifyMaxLineLengthChanged(LineIndex value)
{
    Message message(this, this);
    message.AddInfo(1, 3);
    message.AddInfo(2, value);
    MessageCenter::sendMessage(message);
}

void LineManager::RemoveLineSymbols(LineIndex first, LineIndex last)
{
    TextLineList withSymbols;
    for (LineIndex i = std::max<LineIndex>(first, 0); i <= last && i < Count(); ++i) {
        const TextLinePtr &line = m_slots.at(i).line;
        if (line && line->LineSymbols() && !line->LineSymbols()->isEmpty())
            withSymbols.append(line);
    }
    if (withSymbols.isEmpty())
        return;
    Message message(this, this);
    message.AddInfo(1, 4);
    message.AddInfo(2, QVariant::fromValue(withSymbols));
    if (last - first <= 2)
        MessageCenter::sendMessage(message);
    else
        MessageCenter::queueMessage(message);
}

// -- checks ---------------------------------------------------------------------------------------------

void LineManager::setGrowSizeForTesting(qsizetype n)
{
    m_starts.setGrowSizeForTesting(n);
    m_slots.setGrowSizeForTesting(n);
    m_delimiters.setGrowSizeForTesting(n);
}

void LineManager::checkInvariants() const
{
    m_starts.checkInvariants();
    const LineIndex count = Count();
    if (m_starts.partitions() != count)
        throw broken("starts and lines differ in number", count);
    if (m_delimiters.size() != count)
        throw broken("delimiters and lines differ in number", count);
    if (count == 0)
        return;
    if (m_starts.positionFromPartition(count) != TextStorage.Length())
        throw broken("line lengths do not add up to the text", count);
    TextPos longest = -1;
    LineIndex longestIndex = -1;
    for (LineIndex i = 0; i < count; ++i) {
        const TextPos start = lineOffset(i);
        const TextPos length = lineLength(i);
        const TextPos delimiter = lineDelimiterLength(i);
        const bool lastLine = i == count - 1;
        if (lastLine ? delimiter != 0 : (delimiter < 1 || delimiter > 2))
            throw broken("wrong delimiter length", i);
        if (length < delimiter || (!lastLine && length == 0))
            throw broken("line shorter than its ending", i);
        const TextPos contentEnd = start + length - delimiter;
        for (TextPos p = start; p < contentEnd; ++p) {
            if (isLineBreak(TextStorage.charAt(p)))
                throw broken("line ending inside a line", i);
        }
        if (delimiter == 2 && !(TextStorage.charAt(contentEnd) == CR && TextStorage.charAt(contentEnd + 1) == LF))
            throw broken("delimiter 2 is not CR LF", i);
        if (delimiter == 1) {
            const char32_t c = TextStorage.charAt(contentEnd);
            if (!isLineBreak(c) || (c == CR && TextStorage.charAt(contentEnd + 1) == LF))
                throw broken("delimiter 1 is not a lone CR or LF", i);
        }
        const TextLine *line = peekLine(i);
        if (line && line->table() != this)
            throw broken("line object not attached", i);
        if (length > longest) {
            longest = length;
            longestIndex = i;
        }
    }
    // Ties are kept as the edits found them (a later line of equal length may stay the
    // longest), and a text of empty lines may have none.
    const bool longestRight = longestLineIndex < 0 ? longest == 0
                                                   : lineLength(longestLineIndex) == longest && longestLineLength == longest;
    if (!needsLongestRescan && !longestRight)
        throw broken("longest line index is " + std::to_string(longestLineIndex) + ", not", longestIndex);
    for (LineIndex i = 0; i < count && !needsLongestRescan; ++i) {
        if (i != longestLineIndex && lineLength(i) > m_otherLinesBound)
            throw broken("the bound of the other lines' lengths is below", i);
    }
}
