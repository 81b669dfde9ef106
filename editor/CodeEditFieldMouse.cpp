// The mouse: presses place the caret, extend the selection with Shift, select or fold lines in
// the gutter, or arm a drag of the selected text; drags select and scroll at the edges; releases
// count double and triple clicks; the wheel scrolls; moves over the fold strip of the gutter
// outline the block under the pointer (the block hover).
//
// Geometry: the gutter spans x from 0 to LineNumOffset, its last (fold marker width + 2) points
// being the fold strip; at x = LineNumOffset a press counts as in the text, a release or a move
// as over the gutter. Times are ticks (toolkit/Ticks.h); the double-click interval is the
// desktop's. A series of clicks is made in this field alone: a press anywhere else in the program
// (another control, another window) or a contextual click ends it, so that the next click here
// only places the caret.
#include "CodeEditField.h"

#include "DragImage.h"
#include "GapBuffer.h"
#include "LineManager.h"
#include "TextPlaceholder.h"
#include "toolkit/DragItem.h"
#include "toolkit/Keyboard.h"
#include "toolkit/Picture.h"
#include "toolkit/Canvas.h"
#include "toolkit/RectControl.h"
#include "toolkit/Ticks.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <algorithm>
#include <cmath>

namespace {

// A drag begins when the pointer is this far from the press on either axis.
constexpr qint64 kDragDistance = 4;
// Two releases closer than this on both axes (ends included) make a double click.
constexpr qint64 kClickSlop = 4;
// The interval when the desktop reports none.
constexpr qint64 kFallbackDoubleClickTicks = 30;
// The vertical drag scroll steps at most once in this many ticks (plus one).
constexpr qint64 kDragScrollTicks = 5;

// The width of the fold strip at the right end of the gutter.
qint64 foldStripWidth()
{
    const std::shared_ptr<toolkit::Picture> marker = CodeEditField::BlockStartImage();
    return (marker ? marker->Width() : 0) + 2;
}

} // namespace

qint64 CodeEditField::doubleClickTicks()
{
    const int ms = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    return qint64(ms) * toolkit::TicksPerSecond / 1000;
}

// -- press, drag, release ---------------------------------------------------------------------------

bool CodeEditField::Event_MouseDown(int x, int y)
{
    const quint64 presses = toolkit::PressCount();
    if (presses != lastPressCount + 1 || toolkit::IsContextualClick())
        forgetClicks();
    lastPressCount = presses;
    CurrentEventID = 0;
    Dragging = false;
    if (!hasFocus)
        SetFocus();
    DragTextOnDrag = false;
    if (events.MouseDown && events.MouseDown(x, y))
        return true;
    if (toolkit::IsContextualClick())
        return false;
    setIgnoreRepaint(true);
    const TextPos pos = CharPosAtXY(x, y);
    const qint64 gutter = LineNumOffset();
    if (toolkit::Keyboard::AsyncShiftKey()) {
        changeSelection(std::min(pos, CaretPos()), std::abs(pos - CaretPos()), false);
    } else if (x < gutter) {
        selectedLine = lines().getLineNumberForOffset(pos, 0);
        if (mEnablelinefoldings && x >= gutter - foldStripWidth()) {
            ToggleLineFold(selectedLine);
            CreateMouseOverBlockHighlight(selectedLine);
        } else {
            SelectLine(selectedLine, false);
            if (events.GutterClicked)
                events.GutterClicked(selectedLine, x, y);
        }
    } else if (SelLength() > 0 && SelStart() <= pos && pos <= SelStart() + SelLength()) {
        DragTextOnDrag = true;
    } else {
        selectedLine = -1;
        changeSelection(pos, 0, false);
    }
    updateDesiredColumn(-1);
    lastMouseDownX = x;
    lastMouseDownY = y;
    setIgnoreRepaint(false);
    Redraw(false);
    return true;
}

void CodeEditField::Event_MouseDrag(int x, int y)
{
    if (std::abs(x - lastMouseDownX) < kDragDistance && std::abs(y - lastMouseDownY) < kDragDistance)
        return;
    Dragging = true;
    if (DragTextOnDrag) {
        HandleTextDrag(x, y);
        return;
    }
    setIgnoreRepaint(true);
    HandleDragOnGutter(x, y);
    HandleVerticalMouseDrag(x, y);
    HandleHorizontalMouseDrag(x, y);
    setIgnoreRepaint(false);
    Redraw(false);
}

void CodeEditField::Event_MouseUp(int x, int y)
{
    Dragging = false;
    // A release over the gutter ends here (a field without a gutter has none to be over).
    const qint64 gutter = LineNumOffset();
    if (gutter > 0 && x <= gutter)
        return;
    if (checkTripleClick(x, y) || checkDoubleClick(x, y))
        return;
    if (events.MouseUp)
        events.MouseUp(x, y);
    isDoubleClick = false;
    if (DragTextOnDrag) {
        DragTextOnDrag = false;
        if (!DragTextSelection)
            changeSelection(CharPosAtXY(x, y), 0, false);
        DragSource = nullptr;
        DragTextSelection.reset();
        InvalidateAllLines();
        Redraw(false);
    }
}

// -- multiple clicks ----------------------------------------------------------------------------------

void CodeEditField::forgetClicks()
{
    // Ticks are never 0, so 0 lies further back than any interval.
    lastClickTicks = 0;
    isDoubleClick = false;
}

bool CodeEditField::checkDoubleClick(qint64 x, qint64 y)
{
    qint64 interval = doubleClickTicks();
    if (interval <= 0)
        interval = kFallbackDoubleClickTicks;
    const qint64 now = toolkit::Ticks();
    bool made = false;
    if (now - lastClickTicks <= interval) {
        if (std::abs(x - lastMouseUpX) <= kClickSlop && std::abs(y - lastMouseUpY) <= kClickSlop) {
            isDoubleClick = true;
            handleDoubleClick();
            made = true;
        } else {
            isDoubleClick = false;
        }
    }
    lastClickTicks = now;
    lastMouseUpX = x;
    lastMouseUpY = y;
    return made;
}

bool CodeEditField::checkTripleClick(qint64 x, qint64 y)
{
    if (!isDoubleClick)
        return false;
    isDoubleClick = false;
    // Measured from the release that completed the double click, so that the third click of a
    // quick series selects the line.
    const qint64 now = toolkit::Ticks();
    bool made = false;
    if (now - lastClickTicks <= doubleClickTicks() && std::abs(x - lastMouseUpX) <= kClickSlop &&
        std::abs(y - lastMouseUpY) <= kClickSlop) {
        handleTripleClick();
        made = true;
    }
    lastTripleClickTicks = now;
    lastMouseUpX = x;
    lastMouseUpY = y;
    return made;
}

void CodeEditField::handleDoubleClick()
{
    GapBuffer &text = TextStorage();
    const TextPos caret = CaretPos();
    // The character that decides: the one at the caret, or the one before it when that is white
    // space (or the caret is at the end of the text).
    TextPos at = caret;
    QString c = text.getCharAt(caret);
    if (c.isEmpty() || IsWhitespace(c)) {
        at = std::max<TextPos>(caret - 1, 0);
        c = text.getCharAt(at);
    }
    TextPos start = caret;
    TextPos length = 0;
    const TextLinePtr line = lineAt(CaretLine());
    if (line && line->PlaceholderForOffset(caret + 1)) {
        // A caret inside a placeholder: the selection takes the whole placeholder.
        start = caret + 1;
    } else if (IsBlockChar(c)) {
        QString partner;
        if (BlockOpeners.contains(c)) {
            const TextPos close = NextBlockChar(c, caret, partner);
            if (close >= 0) {
                start = caret + 1;
                length = close - caret - 1;
            }
        } else {
            const TextPos open = PreviousBlockChar(c, caret, partner);
            if (open >= 0) {
                start = open + 1;
                length = caret - start;
            }
        }
    } else {
        // The run of the deciding character's class that holds it.
        TextPos end = at;
        if (IsWhitespace(c)) {
            start = previousNonWhitespace(at + 1);
            end = nextNonWhitespace(at, -1);
        } else if (IsAlpha(c)) {
            start = previousNonAlpha(at + 1);
            end = nextNonAlpha(at);
        } else if (!c.isEmpty()) {
            start = previousAlpha(at + 1);
            end = nextAlpha(at);
        } else {
            start = caret;
        }
        length = std::max<TextPos>(end - start, 0);
    }
    changeSelection(start, length, true);
    Redraw(false);
}

void CodeEditField::handleTripleClick()
{
    SelectLine(CaretLine(), true);
}

// -- dragging --------------------------------------------------------------------------------------------

void CodeEditField::HandleDragOnGutter(qint64 x, qint64 y)
{
    const TextPos p = CharPosAtXY(x, y);
    if (selectedLine >= 0 && x < LineNumOffset()) {
        const LineIndex l = lines().getLineNumberForOffset(p, 0);
        const TextLinePtr first = lineAt(std::min(selectedLine, l));
        const TextLinePtr last = lineAt(std::max(selectedLine, l));
        if (first && last)
            changeSelection(first->Offset(),
                            last->Offset() + last->Length() - first->Offset() - last->delimiterLength(), false);
        return;
    }
    changeSelection(std::min(p, CaretPos()), std::abs(p - CaretPos()), false);
}

void CodeEditField::HandleVerticalMouseDrag(qint64, qint64 y)
{
    const qint64 h = height();
    if (y >= 0 && y <= h)
        return;
    const qint64 rows = y < 0 ? y / TextHeight() : (y - h) / TextHeight();
    const qint64 now = toolkit::Ticks();
    if (now > lastDragTicks + kDragScrollTicks) {
        changeScrollValues(ScrollPositionX(), ScrollPosition() + rows);
        lastDragTicks = now;
    }
}

void CodeEditField::HandleHorizontalMouseDrag(qint64 x, qint64)
{
    const qint64 gutter = LineNumOffset();
    if (x < gutter)
        changeScrollValues(ScrollPositionX() + x - gutter, ScrollPosition());
    else if (x > width())
        changeScrollValues(ScrollPositionX() + x - width(), ScrollPosition());
}

void CodeEditField::HandleTextDrag(qint64, qint64)
{
    DragTextSelection = DataRange(SelStart(), SelLength());
    const std::shared_ptr<toolkit::Picture> picture = SelectedTextDragImage();
    toolkit::DragItem item;
    item.setText(SelText());
    DragImage::SetImage(item, picture.get());
    DragSource = this;
    QPointer<CodeEditField> self(this);
    item.Drag(this);
    if (!self)
        return;
    // The drag consumed the release: the press's drag state ends with the drag.
    DragTextOnDrag = false;
    Dragging = false;
    DragSource = nullptr;
    DragTextSelection.reset();
    InvalidateAllLines();
    Redraw(false);
}

// -- moves, exit, wheel, block hover ---------------------------------------------------------------------

namespace {

// Removes the block hover; repaints only when one was shown.
void removeHover(CodeEditField &field)
{
    if (!field.MouseOverBlock)
        return;
    field.MouseOverBlock.reset();
    field.Redraw(false);
}

} // namespace

void CodeEditField::Event_MouseMove(int x, int y)
{
    if (events.MouseMove)
        events.MouseMove(x, y);
    const qint64 gutter = LineNumOffset();
    if (x > gutter) {
        if (!cursorIsIbeam) {
            setMouseCursor(toolkit::MouseCursor::IBeam);
            cursorIsIbeam = true;
            removeHover(*this);
        }
        return;
    }
    setMouseCursor(toolkit::MouseCursor::StandardPointer);
    cursorIsIbeam = false;
    if (mEnablelinefoldings && HighlightBlocksOnMouseOverGutter && x >= gutter - foldStripWidth())
        CreateMouseOverBlockHighlight(LineNumAtCharPos(CharPosAtXY(x, y)));
    else
        removeHover(*this);
}

void CodeEditField::Event_MouseExit()
{
    removeHover(*this);
    if (events.MouseExit)
        events.MouseExit();
}

bool CodeEditField::Event_MouseWheel(int, int, int deltaX, int deltaY)
{
    MouseOverBlock.reset();
    changeScrollValues(ScrollPositionX() + 5 * qint64(deltaX), ScrollPosition() + deltaY);
    return false;
}

void CodeEditField::CreateMouseOverBlockHighlight(LineIndex index)
{
    const TextLinePtr line = lineAt(index);
    if (!line)
        return;
    const LineIndex opening = line->isBlockStart() ? index : OpeningBlockLineForLine(index);
    if (opening < 0)
        return;
    const TextLinePtr openLine = lineAt(opening);
    if (!openLine)
        return;
    // The bottom edge of a line's row.
    const auto bottomOf = [this](const TextLinePtr &line, LineIndex lineIndex) {
        qint64 x = 0;
        qint64 y = 0;
        XYAtCharPos(line->Offset(), lineIndex, x, y);
        return y;
    };
    const qint64 y1 = bottomOf(openLine, opening);
    const LineIndex closing = lines().nextBlockEndLine(opening, false);
    const TextLinePtr closeLine = closing >= 0 ? lineAt(closing) : nullptr;
    if (!closeLine)
        return;
    const qint64 y2 = bottomOf(closeLine, closing);
    const qint64 top = y1 - TextHeight() - 2;
    const qint64 h = y2 - y1 + TextHeight() + 4;
    if (MouseOverBlock && MouseOverBlock->value(QStringLiteral("y")).toLongLong() == top &&
        MouseOverBlock->value(QStringLiteral("h")).toLongLong() == h)
        return;
    auto hover = std::make_shared<toolkit::Dictionary>();
    hover->setValue(QStringLiteral("startLine"), qint64(opening));
    hover->setValue(QStringLiteral("x"), mLeftMarginOffset - 3);
    hover->setValue(QStringLiteral("y"), top);
    hover->setValue(QStringLiteral("w"), qint64(width()) - LineNumOffset() - mLeftMarginOffset);
    hover->setValue(QStringLiteral("h"), h);
    MouseOverBlock = std::move(hover);
    Redraw(false);
}
