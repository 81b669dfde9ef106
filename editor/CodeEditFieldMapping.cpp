// Between character offsets and points of the field, and the two routines that every change of
// the selection and of the scroll positions goes through (changeSelection, changeScrollValues),
// with the scroll bars they drive.
//
// Three kinds of position: a character offset; a point of the field (points from its top-left
// corner); a line x (points from the left edge of a line's text, unscrolled, visual indentation
// included). Field x = LeftMarginOffset + LineNumOffset - ScrollPositionX + line x. Rows: a
// line's row is its index, or with folding its index less the hidden lines above it; the
// vertical scroll position counts rows.
#include "CodeEditField.h"

#include "CaretBlinker.h"
#include "GapBuffer.h"
#include "LineManager.h"
#include "LinesLock.h"
#include "toolkit/Timer.h"
#include "TextPlaceholder.h"
#include "UndoManager.h"
#include "toolkit/Picture.h"

#include <QScrollBar>
#include <optional>
#include <algorithm>
#include <cmath>

// -- offsets and points ----------------------------------------------------------------------------

TextPos CodeEditField::offsetForXPos(const TextLinePtr &line, qint64 x)
{
    x = std::max<qint64>(x - line->VisualIndent(mIndentVisually), 0);
    toolkit::Graphics &g = tmpPicture().graphics();
    GapBuffer &storage = TextStorage();
    line->MeasureWords(storage, g, mDisplayInvisibleCharacters);
    TextPos result = line->Length();
    const qsizetype index = line->LocalSegmentForXPos(x);
    const std::optional<TextWord> segment = index >= 0 ? std::optional(line->wordAt(size_t(index))) : std::nullopt;
    const TextPos start = segment ? segment->Offset() : 0;
    if (segment && segment->Type == TextSegment::Placeholder) {
        // A placeholder is one unit: inside it, or (while dragging) at the end nearer the point.
        const double before = std::trunc(line->TextWidth(storage, g, mDisplayInvisibleCharacters, start));
        if (Dragging)
            result = double(x) >= before + line->wordWidth(size_t(index)) / 2 ? segment->Offset() + segment->Length()
                                                                          : segment->Offset();
        else
            result = segment->Offset() + segment->Length() / 2;
    } else {
        for (TextPos i = start; i <= line->Length(); ++i) {
            const double w = std::trunc(line->TextWidth(storage, g, mDisplayInvisibleCharacters, i));
            if (double(x) > w)
                continue;
            // The character before i, as drawn: the left half of it maps before it.
            const QString shown = line->CharToDisplayAt(storage, std::max<TextPos>(i - 1, 0), mDisplayInvisibleCharacters);
            if (segment) {
                const TextStyle &style = segment->style();
                g.setBold(style.bold);
                g.setItalic(style.italic);
                g.setUnderline(style.underline);
            }
            const double cw = std::trunc(g.StringWidth(shown));
            result = double(x) < w - cw / 2 ? std::max<TextPos>(i - 1, 0) : i;
            break;
        }
    }
    return line->Offset() + std::min(result, line->Length() - line->delimiterLength());
}

double CodeEditField::XposForOffset(const TextLinePtr &line, TextPos offset)
{
    const double width =
        line->TextWidth(TextStorage(), tmpPicture().graphics(), mDisplayInvisibleCharacters, offset - line->Offset());
    return width + double(line->VisualIndent(mIndentVisually));
}

void CodeEditField::XYAtCharPos(TextPos offset, LineIndex line, qint64 &x, qint64 &y)
{
    const LineIndex row = mEnablelinefoldings ? lines().getNumberOfVisibleLinesUpToLine(line) : line;
    const qint64 top = TextHeight() * (row - mscrollPosition);
    const TextLinePtr textLine = lineAt(line);
    if (!textLine)
        return;
    x = qint64(double(mLeftMarginOffset + LineNumOffset() - mScrollPositionX) + double(XposForOffset(textLine, offset)));
    y = top + TextHeight();
}

void CodeEditField::XYAtCharPos(TextPos offset, qint64 &x, qint64 &y)
{
    XYAtCharPos(offset, LineNumAtCharPos(offset), x, y);
}

namespace {

// The rows wholly shown in a field of that height (at least one).
qint64 wholeRows(qint64 height, qint64 pitch)
{
    return std::max<qint64>(pitch > 0 ? height / pitch : 1, 1);
}

} // namespace

qint64 CodeEditField::rowOfLine(LineIndex line)
{
    return mEnablelinefoldings ? lines().getNumberOfVisibleLinesUpToLine(line) : line;
}

void CodeEditField::ViewToCharPos(LineIndex line, TextPos offset)
{
    qint64 newX = mScrollPositionX;
    qint64 newRow = mscrollPosition;
    // The rows the field shows now: the count of the last paint is stale once the view got
    // lower (the find bar opened above it) and counts the folded lines it walked, and either put
    // the line into the cut-off row at the bottom or below it.
    const qint64 shown = wholeRows(height(), TextHeight());
    const qint64 row = rowOfLine(line);
    if (row < mscrollPosition)
        newRow = row;
    else if (row > mscrollPosition + shown - 1)
        newRow = row - shown + 1; // the last wholly shown row
    qint64 x = 0;
    qint64 y = 0;
    XYAtCharPos(offset, line, x, y);
    if (x < LineNumOffset() || x >= width())
        newX = mScrollPositionX + x - (width() - RightScrollMargin);
    changeScrollValues(newX, newRow);
}

void CodeEditField::ViewToCharRange(TextPos start, TextPos end)
{
    if (!mLines || mLines->Count() == 0)
        return;
    if (end < start)
        std::swap(start, end);
    const LineIndex first = LineNumAtCharPos(start);
    LineIndex last = LineNumAtCharPos(end);
    // A range that takes its last line break ends on the line before.
    if (last > first && end == LineOffset(last))
        --last;

    const qint64 shown = wholeRows(height(), TextHeight());
    const qint64 firstRow = rowOfLine(first);
    const qint64 lastRow = rowOfLine(last);
    qint64 newRow = mscrollPosition;
    if (lastRow - firstRow + 1 <= shown) {
        if (firstRow < newRow)
            newRow = firstRow;
        else if (lastRow > newRow + shown - 1)
            newRow = lastRow - shown + 1;
    } else if (firstRow < newRow || firstRow > newRow + shown - 1) {
        newRow = firstRow;
    }

    // Sideways: the part on the first line.
    TextPos firstEnd = end;
    if (last != first) {
        const TextLinePtr line = lineAt(first);
        firstEnd = line ? line->Offset() + line->Length() - line->delimiterLength() : start;
    }
    qint64 xs = 0, xe = 0, y = 0;
    XYAtCharPos(start, first, xs, y);
    XYAtCharPos(firstEnd, first, xe, y);
    const qint64 left = LineNumOffset();
    const qint64 right = width();
    const qint64 room = right - left;
    const qint64 wide = xe - xs;
    const qint64 margin = std::min<qint64>(RightScrollMargin, room / 4);
    qint64 shift = 0;
    if (xs < left || xe > right) {
        if (wide + 2 * margin <= room)
            shift = xe - (right - margin);
        else if (wide <= room)
            shift = xs - (left + (room - wide) / 2);
        else if (xs < left || xs >= right)
            shift = xs - left;
    }
    changeScrollValues(mScrollPositionX + shift, newRow);
}

void CodeEditField::ViewToCharPos(TextPos offset)
{
    ViewToCharPos(LineNumAtCharPos(offset), offset);
}

void CodeEditField::getFieldXY(qint64 &x, qint64 &y) const
{
    const QPoint corner = mapToGlobal(QPoint(0, 0));
    x = corner.x();
    y = corner.y();
}

TextPos CodeEditField::CharPosAtXY(qint64 x, qint64 y)
{
    const qint64 pitch = TextHeight();
    LineIndex row = qint64(std::floor(double(y + mscrollPosition * pitch) / double(pitch)));
    row = std::clamp<LineIndex>(row, 0, std::max<LineIndex>(LineCount() - 1, 0));
    if (mEnablelinefoldings)
        row = lines().getNumberOfLinesNeededToView(row);
    const TextLinePtr line = lineAt(row);
    if (!line)
        return -1;
    return offsetForXPos(line, x + mScrollPositionX - mLeftMarginOffset - LineNumOffset());
}

qint64 CodeEditField::caretDesiredColumn()
{
    const TextPos offset = desiredColumnCharPos < 0 ? mCaretPos : desiredColumnCharPos;
    qint64 x = 0;
    qint64 y = 0;
    XYAtCharPos(offset, x, y);
    return x - LineNumOffset() - mLeftMarginOffset + mScrollPositionX;
}

void CodeEditField::updateDesiredColumn(TextPos offset)
{
    if (!mLines || mLines->Count() == 0)
        return;
    desiredColumnCharPos = offset < 0 ? mCaretPos : offset;
}

// -- the selection ---------------------------------------------------------------------------------------

void CodeEditField::setSelStart(TextPos offset)
{
    changeSelection(offset, 0, false);
    Redraw(false);
}

void CodeEditField::setSelLength(TextPos length)
{
    changeSelection(mSelStart, length, false);
    Redraw(false);
}

void CodeEditField::setCaretPos(TextPos offset)
{
    if (offset != mCaretPos)
        changeSelection(offset, 0, false);
}

bool CodeEditField::betweenCrAndLf(TextPos offset)
{
    if (!mLines || mLines->Count() == 0 || offset <= 0 || offset >= TextLength())
        return false;
    const TextLinePtr line = lineAt(mLines->getLineNumberForOffset(offset, 0));
    return line && offset > line->Offset() + line->Length() - line->delimiterLength();
}

void CodeEditField::changeSelection(TextPos start, TextPos length, bool flag)
{
    // The offsets in force are taken again when an edit beside the caret made a CR before it and
    // an LF after it one line end (a forward delete of the CR of a CR LF that follows a CR):
    // the caret leaves the line end below.
    if (start == mSelStart && length == mSelLength && start + length <= TextLength() && !betweenCrAndLf(start)) {
        // The same offsets, but an edit before them may have moved the lines: the caret's line
        // follows the caret.
        if (mLines && mLines->Count() > 0) {
            const LineIndex caretLine = mLines->getLineNumberForOffset(mCaretPos, 0);
            if (caretLine != mCaretline) {
                InvalidateLine(mCaretline);
                mCaretline = caretLine;
                InvalidateLine(mCaretline);
            }
        }
        followCaretWithGap();
        return;
    }
    TextPos s = start;
    TextPos n = length;
    if (n < 0) {
        s += n;
        n = -n;
    }
    const TextPos textLength = TextLength();
    if (s < 0)
        s = 0;
    else if (s > textLength)
        s = textLength;
    if (s + n > textLength)
        n = textLength - s;

    LineManager &table = lines();
    LineIndex L = table.getLineNumberForOffset(s, 0);
    TextLinePtr line = lineAt(L);

    // Never inside a folded block: the start, or else the end, goes to the nearest shown line in
    // the direction it moved, at the column that vertical moves keep.
    if (mEnablelinefoldings && line) {
        bool startMoved = false;
        if (s != mSelStart && L != mCaretline && !line->visible) {
            const LineIndex shown = s > mSelStart ? table.nextVisibleLine(L) : table.previousVisibleLine(L);
            if (const TextLinePtr target = lineAt(shown)) {
                const TextPos oldEnd = mSelStart + mSelLength;
                s = offsetForXPos(target, caretDesiredColumn());
                L = shown;
                line = target;
                if (n > 0)
                    n = std::max<TextPos>(oldEnd - s, 0);
                startMoved = true;
            }
        }
        if (!startMoved && n >= 1 && n != mSelLength) {
            const LineIndex endLine = table.getLineNumberForOffset(s + n, 0);
            const TextLinePtr end = lineAt(endLine);
            if (end && !end->visible) {
                const LineIndex shown = n > mSelLength ? table.nextVisibleLine(endLine) : table.previousVisibleLine(endLine);
                if (const TextLinePtr target = lineAt(shown))
                    n = std::max<TextPos>(offsetForXPos(target, caretDesiredColumn()) - s, 0);
            }
        }
    }

    // Never between the two characters of a CR LF: a caret moved forward (or left where it was,
    // after the text before it) goes past them, one moved back before them.
    if (line && s > line->Offset() + line->Length() - line->delimiterLength()) {
        s = s >= mSelStart ? line->Offset() + line->Length() : line->Offset() + line->Length() - line->delimiterLength();
        n = std::min(n, textLength - s);
        L = table.getLineNumberForOffset(s, 0);
        line = lineAt(L);
    }

    // Placeholders are taken whole.
    TextPlaceholderPtr selectedPlaceholder;
    if (line && s != mSelStart) {
        if (const TextPlaceholderPtr p = line->PlaceholderForOffset(s)) {
            if (n == 0) {
                s = line->Offset() + p->Offset();
                n = p->Length();
                selectedPlaceholder = p;
            } else if (s > mSelStart) {
                s = line->Offset() + p->Offset() + p->Length();
                n = std::max<TextPos>(n - p->Length() + 1, 0);
            } else {
                s = line->Offset() + p->Offset();
                n = n + p->Length() - 1;
            }
            n = std::min(n, textLength - s);
        }
    } else if (line && s == mSelStart && n != mSelLength) {
        const TextLinePtr endLine = lineAt(table.getLineNumberForOffset(s + n, 0));
        if (const TextPlaceholderPtr p = endLine ? endLine->PlaceholderForOffset(s + n) : nullptr) {
            if (n < mSelLength)
                n = std::max<TextPos>(n - p->Length() + 1, 0);
            else
                n = std::min(n + p->Length() - 1, textLength - s);
        }
    }

    mSelStart = s;
    mSelLength = n;
    if (n == 0 || mCaretPos < s || mCaretPos > s + n) {
        if (L != mCaretline) {
            InvalidateLine(mCaretline);
            mCaretline = table.getLineNumberForOffset(s, 0);
        }
        mCaretPos = s;
        ViewToCharPos(mCaretline, mCaretPos);
    }
    enableBlinker(n == 0);
    if (!UndoMgr().IsUndoing()) {
        if (events.SelChanged)
            events.SelChanged(L + 1, s - (line ? line->Offset() : 0), n);
        if (selectedPlaceholder && events.PlaceholderSelected) {
            const QString label = TextStorage().getText(line->Offset() + selectedPlaceholder->textRange.Offset(),
                                                        selectedPlaceholder->textRange.Length());
            events.PlaceholderSelected(label, L, line, selectedPlaceholder, flag);
        }
    }
    // The grey completion follows a caret that comes to rest (also while undoing).
    if (n == 0 && EnableAutocomplete)
        updateTrailingSuggestion();
    followCaretWithGap();
}

namespace {

// A gap this near the caret stays where it is; a farther one moves by this many characters per
// turn of the event loop (4 MB of cells, well under a millisecond).
constexpr TextPos kGapNear = 1 << 16;
constexpr TextPos kGapSlice = 1 << 20;

} // namespace

void CodeEditField::followCaretWithGap()
{
    // An empty gap has nothing to move: the next edit grows the store anyway.
    if (!mTextstorage || TextStorage().GapLength() == 0 || std::abs(TextStorage().gapStart() - mSelStart) <= kGapNear)
        return;
    if (!mGapTimer)
        mGapTimer = new toolkit::Timer(0, toolkit::Timer::Mode::Off, [this] { moveGapSlice(); }, this);
    mGapTimer->setMode(toolkit::Timer::Mode::Single);
}

void CodeEditField::moveGapSlice()
{
    if (!mTextstorage)
        return;
    LinesLock lock(lines());
    if (!TextStorage().moveGapToward(mSelStart, kGapSlice))
        mGapTimer->setMode(toolkit::Timer::Mode::Single);
}

// -- scrolling -------------------------------------------------------------------------------------------

void CodeEditField::setScrollPosition(qint64 firstRow)
{
    changeScrollValues(mScrollPositionX, firstRow);
    Redraw(false);
}

void CodeEditField::setScrollPositionX(qint64 x)
{
    changeScrollValues(x, mscrollPosition);
    Redraw(false);
}

void CodeEditField::changeScrollValues(qint64 x, qint64 firstRow)
{
    if (caretBlinker)
        caretBlinker->reset();
    bool changed = false;
    bool repaint = false;
    if (x != mScrollPositionX) {
        const double room = double(lastLongestLinePixels) - width() + double(LineNumOffset()) + double(RightScrollMargin);
        x = qint64(std::max(std::min(double(x), room), 0.0));
        if (x != mScrollPositionX)
            InvalidateAllLines();
        mScrollPositionX = x;
        if (horizontalSB)
            horizontalSB->setValue(int(x));
        else
            repaint = true;
        if (events.HorizontalScrollValueChanged)
            events.HorizontalScrollValueChanged();
        changed = true;
    }
    if (firstRow != mscrollPosition) {
        const LineIndex hidden = mEnablelinefoldings ? lines().invisibleLines() : 0;
        const qint64 clamped = std::max<qint64>(std::min<qint64>(firstRow, LineCount() - hidden - MaxVisibleLines()), 0);
        // With lines folded away a request outside the rows is dropped rather than clamped.
        const bool dropped = mEnablelinefoldings && clamped != firstRow && hidden > 0;
        if (!dropped) {
            if (clamped != mscrollPosition)
                InvalidateAllLines();
            mscrollPosition = clamped;
            if (verticalSB)
                verticalSB->setValue(int(clamped));
            else
                repaint = true;
            if (events.VerticalScrollValueChanged)
                events.VerticalScrollValueChanged();
            changed = true;
        }
    }
    if (changed && events.ScrollValuesChanged)
        events.ScrollValuesChanged();
    if (repaint)
        Redraw(false);
}

void CodeEditField::CalculateMaxHorizontalSB()
{
    if (!horizontalSB)
        return;
    const qint64 total = qint64(double(lastLongestLinePixels) + double(LineNumOffset()) + double(RightScrollMargin));
    const qint64 range = total - width();
    horizontalSB->setMinimum(0);
    horizontalSB->setMaximum(range > 0 ? int(range) : 0);
    horizontalSB->setPageStep(range > 0 ? width() : 0);
    horizontalSB->setEnabled(range > 0);
    horizontalSB->setSingleStep(8);
}

void CodeEditField::CalculateMaxVerticalSB()
{
    if (!verticalSB)
        return;
    const LineIndex hidden = mEnablelinefoldings ? lines().invisibleLines() : 0;
    verticalSB->setMinimum(0);
    verticalSB->setMaximum(int(std::max<qint64>(LineCount() - hidden - MaxVisibleLines(), 0)));
    verticalSB->setPageStep(int(std::max<qint64>(MaxVisibleLines() - 1, 0)));
}

void CodeEditField::SetScrollbars(QScrollBar *horizontal, QScrollBar *vertical)
{
    horizontalSB = horizontal;
    verticalSB = vertical;
}
