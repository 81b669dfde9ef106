// How the field asks for its paint pass: lines marked for repainting, requests that a batch of
// changes holds back, requests from the highlighter's thread carried to the main thread by a
// one-shot timer, the repaint of an edit's rows and of coloured rows alone; and the caret's
// blinking and the loss of the focus.
#include "CodeEditField.h"

#include "CaretBlinker.h"
#include "CharSelectionManager.h"
#include "LineManager.h"
#include "LinesLock.h"
#include "toolkit/Thread.h"
#include "toolkit/Timer.h"

#include <algorithm>
#include <utility>

void CodeEditField::setIgnoreRepaint(bool on)
{
    if (mIgnoreRepaintCount < 0)
        mIgnoreRepaintCount = 0;
    if (on)
        ++mIgnoreRepaintCount;
    else if (mIgnoreRepaintCount > 0)
        --mIgnoreRepaintCount;
}

void CodeEditField::InvalidateLine(LineIndex line)
{
    // Marks are read for the rows on screen only, and not at all once the whole view is due. Past
    // a few screenfuls of marks (the highlighter colouring a big text that is not painted
    // meanwhile) the whole view is due instead, so the marks never grow with the text.
    constexpr qsizetype kMostMarkedLines = 4096;
    QHash<LineIndex, bool> &marked = invalidLines();
    if (marked.size() >= kMostMarkedLines) {
        fullRefresh = true;
        marked.clear();
    }
    fullRefresh = fullRefresh || line < 0;
    marked.insert(line, true);
}

void CodeEditField::Redraw(bool force)
{
    if (IgnoreRepaint() && !force)
        return;
    setIgnoreRepaint(false);
    mRedrawEverything = true;
    redrawThreadSafe();
}

void CodeEditField::redrawThreadSafe()
{
    // On the main thread the control is invalidated at once; from the highlighter's thread one
    // timer, made once, carries every request made before it fires to the main thread.
    if (!toolkit::Thread::current()) {
        update();
        return;
    }
    m_threadWantsAll = true;
    armRedrawTimer();
}

void CodeEditField::armRedrawTimer()
{
    if (!mRedrawTimer) {
        mRedrawTimer = new toolkit::Timer(0, toolkit::Timer::Mode::Off, [this] {
            if (std::exchange(m_threadWantsAll, false) || !updateInvalidRows(QRegion())) {
                mRedrawEverything = true;
                update();
            }
        }, this);
    }
    mRedrawTimer->setMode(toolkit::Timer::Mode::Single);
}

bool CodeEditField::rowsRepaintable()
{
    // Anything drawn for one pass only, or over rows by their text offsets, needs the whole view;
    // so do edits that no request has shown yet.
    if (!m_shown.valid || m_shown.transient || mRedrawEverything || fullRefresh || m_editsSinceRedraw > 0 || !isVisible())
        return false;
    if (mSelLength > 0 || blockBeginPosX >= 0 || MatchingBlockHighlight || MouseOverBlock ||
        !trailingSuggestion.isEmpty() || events.PaintOver || DragSource || HighlightedRanges().SelectionCount() > 0)
        return false;
    if (m_shown.top != mscrollPosition || m_shown.left != mScrollPositionX || m_shown.gutter != LineNumOffset() ||
        m_shown.pitch != TextHeight() || m_shown.size != size())
        return false;
    return lines().invisibleLines() == 0;
}

QRect CodeEditField::rowRect(LineIndex line)
{
    const qint64 pitch = TextHeight();
    const qint64 row = line - mscrollPosition;
    if (line < 0 || row < 0 || row * pitch >= height())
        return {};
    return QRect(0, int(row * pitch), width(), int(pitch));
}

bool CodeEditField::updateInvalidRows(QRegion area)
{
    if (!rowsRepaintable())
        return false;
    {
        LinesLock lock(lines());
        const QHash<LineIndex, bool> &marked = invalidLines();
        const LineIndex rows = height() / std::max<qint64>(TextHeight(), 1) + 1;
        for (LineIndex i = mscrollPosition; i <= mscrollPosition + rows && !marked.isEmpty(); ++i) {
            if (marked.contains(i))
                area += rowRect(i);
        }
    }
    area += rowRect(m_shown.caretLine);
    area += rowRect(mCaretline);
    update(area);
    return true;
}

void CodeEditField::RedrawInvalidLines()
{
    if (IgnoreRepaint())
        return;
    if (toolkit::Thread::current()) {
        // Carried by the timer, which repaints the whole view when a whole repaint was asked
        // for meanwhile.
        armRedrawTimer();
        return;
    }
    if (!updateInvalidRows(QRegion()))
        Redraw(false);
}

void CodeEditField::RedrawEdit()
{
    if (IgnoreRepaint())
        return;
    // The lines on screen that wait for re-indentation are indented first: a change of their
    // indentation marks them, so that they are repainted too.
    updateIndentation();
    const int edits = std::exchange(m_editsSinceRedraw, 0);
    const LineIndex line = m_editLine;
    const LineIndex delta = m_editDelta;
    if (edits != 1 || line < mscrollPosition || !rowsRepaintable()) {
        Redraw(false);
        return;
    }
    QRegion area;
    const qint64 pitch = TextHeight();
    const qint64 gutter = LineNumOffset();
    if (delta != 0) {
        // The rows below the edited line show the same lines as before, moved by the lines the
        // edit added or removed: their pixels are moved (the rows they leave are repainted).
        const qint64 movedTop = (line + 1 - mscrollPosition) * pitch;
        if (movedTop < height()) {
            QRect moved(int(gutter), int(movedTop), width() - int(gutter), height() - int(movedTop));
            if (mDrawFrame)
                moved.adjust(0, 0, -1, -1);
            scroll(0, int(delta * pitch), moved);
        }
    }
    for (LineIndex i = line - 1; i <= line + std::max<LineIndex>(delta, 0) + 1; ++i)
        area += rowRect(i);
    // A gutter cell shows its row's number and its line's marks: below the edit the numbers
    // stay with the rows while the lines move, so that part of the gutter is drawn again.
    if (delta != 0 && mDisplayLineNumbers) {
        const int top = int(std::max<qint64>(line - 1 - mscrollPosition, 0) * pitch);
        area += QRect(0, top, int(gutter), height() - top);
    }
    // The caret drawn last moved with its row when it was below the edit.
    if (m_shown.caretLine > line)
        area += rowRect(m_shown.caretLine + delta);
    {
        // Lines marked before the edit are marked by their numbers before it.
        LinesLock lock(lines());
        const QHash<LineIndex, bool> &marked = invalidLines();
        const LineIndex rows = height() / std::max<qint64>(pitch, 1) + 1;
        for (LineIndex i = std::max(mscrollPosition, line + 1 + delta); i <= mscrollPosition + rows && !marked.isEmpty(); ++i) {
            if (marked.contains(i - delta))
                area += rowRect(i);
        }
    }
    if (!updateInvalidRows(area))
        Redraw(false);
}

void CodeEditField::RedrawCaret()
{
    if (IgnoreRepaint() || mWindowIsClosing)
        return;
    const LineIndex first = firstShownLine();
    if (CaretLine() < first || first + VisibleLineRange().Length() < CaretLine())
        return;
    mRedrawCaret = true;
    redrawThreadSafe();
}

LineIndex CodeEditField::firstShownLine()
{
    return mEnablelinefoldings ? lines().getNumberOfLinesNeededToView(mscrollPosition) : mscrollPosition;
}

void CodeEditField::enableBlinker(bool on)
{
    if (!caretBlinker)
        return;
    if (on && !mReadOnly) {
        caretBlinker->setMode(toolkit::Timer::Mode::Multiple);
        CaretState = true;
    } else {
        caretBlinker->setMode(toolkit::Timer::Mode::Off);
        CaretState = false;
    }
}

void CodeEditField::loseFocus()
{
    CurrentEventID = 0;
    hasFocus = false;
    if (events.LostFocus)
        events.LostFocus();
    enableBlinker(false);
    Redraw(false);
}

void CodeEditField::ClearDirtyLines()
{
    lines().clearDirtyLines();
    repaintAll();
}
