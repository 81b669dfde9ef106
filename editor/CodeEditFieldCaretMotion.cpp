// Caret motion by the arrow keys, the character classes and scans that word motion, word
// selection and deletion rest on, and the commands that only scroll (paging, the two ends) or
// select whole stretches (all, a line).
//
// A motion only works out the new selection; changeSelection applies it (clamps, placeholders,
// folded lines, the caret blinker, SelChanged, scrolling the caret into view). With Shift the
// caret is the anchor of the selection and the other end, the free end, moves.
#include "CodeEditField.h"

#include "GapBuffer.h"
#include "LineManager.h"
#include "toolkit/Beep.h"
#include "toolkit/Keyboard.h"

#include <algorithm>

namespace {

// The lines the last paint showed; before the first paint the lines that fit.
qint64 shownLines(qint64 painted, qint64 fit)
{
    return painted < 1 ? fit : painted;
}

} // namespace

// -- character classes and scans ---------------------------------------------------------------------

bool CodeEditField::IsAlpha(const QString &text)
{
    return !text.isEmpty() && matchesRegex(QStringLiteral("\\w"), text);
}

bool CodeEditField::IsWhitespace(const QString &text)
{
    return !text.isEmpty() && matchesRegex(QStringLiteral("\\s"), text);
}

namespace {

// From offset + 1 up to the end of the text (read again at every step): the first offset whose
// character passes; else the end (or limit).
template <typename Pass>
TextPos scanForward(const GapBuffer &text, TextPos offset, TextPos limit, Pass pass)
{
    for (TextPos i = std::max<TextPos>(offset + 1, 0); i <= std::min(limit, text.Length()) - 1; ++i) {
        if (pass(text.getCharAt(i)))
            return i;
    }
    return limit;
}

// From offset - 1 down to 1: the first i whose preceding character (at i - 1) passes; else 0.
template <typename Pass>
TextPos scanBackward(const GapBuffer &text, TextPos offset, Pass pass)
{
    for (TextPos i = std::min(offset - 1, text.Length()); i >= 1; --i) {
        if (pass(text.getCharAt(i - 1)))
            return i;
    }
    return 0;
}

} // namespace

TextPos CodeEditField::nextAlpha(TextPos offset)
{
    const GapBuffer &text = TextStorage();
    return scanForward(text, offset, text.Length(), [](const QString &c) { return IsAlpha(c); });
}

TextPos CodeEditField::nextNonAlpha(TextPos offset)
{
    const GapBuffer &text = TextStorage();
    return scanForward(text, offset, text.Length(), [](const QString &c) { return !IsAlpha(c); });
}

TextPos CodeEditField::nextCharInSet(TextPos offset, const QString &pattern)
{
    const GapBuffer &text = TextStorage();
    return scanForward(text, offset, text.Length(), [&](const QString &c) { return matchesRegex(pattern, c); });
}

TextPos CodeEditField::nextNonWhitespace(TextPos offset, qint64 limit)
{
    const GapBuffer &text = TextStorage();
    if (limit < 0)
        limit = text.Length();
    return scanForward(text, offset, limit, [](const QString &c) { return !IsWhitespace(c); });
}

TextPos CodeEditField::previousAlpha(TextPos offset)
{
    return scanBackward(TextStorage(), offset, [](const QString &c) { return IsAlpha(c); });
}

TextPos CodeEditField::previousNonAlpha(TextPos offset)
{
    return scanBackward(TextStorage(), offset, [](const QString &c) { return !IsAlpha(c); });
}

TextPos CodeEditField::previousNonWhitespace(TextPos offset)
{
    return scanBackward(TextStorage(), offset, [](const QString &c) { return !IsWhitespace(c); });
}

TextPos CodeEditField::previousCharInSet(TextPos offset, const QString &pattern)
{
    return scanBackward(TextStorage(), offset, [&](const QString &c) { return matchesRegex(pattern, c); });
}

TextPos CodeEditField::previousLineDelimiter(TextPos offset)
{
    // One character against the whole ending: a CR LF text never matches.
    const QString ending = LineDelimiter();
    return scanBackward(TextStorage(), offset, [&](const QString &c) { return c == ending; });
}

// -- caret motion --------------------------------------------------------------------------------------

namespace {

// Highlights the partner of a bracket that stands just after the caret.
void showPartnerOf(CodeEditField &field, const QString &c, TextPos offset)
{
    if (!field.IsBlockChar(c))
        return;
    if (CodeEditField::BlockClosers.contains(c))
        field.HighlightOpeningBlock(c, offset);
    else
        field.HighlightClosingBlock(c, offset);
}

} // namespace

void CodeEditField::moveCaretLeft(bool lineBoundary)
{
    const bool shift = toolkit::Keyboard::AsyncShiftKey();
    const bool option = toolkit::Keyboard::AsyncOptionKey();
    if (!shift && SelLength() > 0) {
        changeSelection(SelStart(), 0, false);
    } else if (!shift) {
        TextPos target = SelStart() - 1;
        if (lineBoundary)
            target = LineOffset(LineNumAtCharPos(SelStart()));
        else if (option)
            target = previousNonAlpha(SelStart());
        changeSelection(target, 0, false);
        ViewToCharPos(CaretLine(), CaretPos());
        showPartnerOf(*this, TextStorage().getCharAt(CaretPos()), CaretPos());
    } else if (CaretPos() < SelStart() + SelLength()) {
        // The end is free.
        const TextPos end = SelStart() + SelLength();
        if (lineBoundary) {
            const LineIndex index = LineNumAtCharPos(end);
            const TextPos start = LineOffset(index);
            if (start < end)
                changeSelection(start, CaretPos() - start, false);
            ViewToCharPos(index, SelStart() + SelLength());
        } else if (option) {
            const TextPos p = previousNonAlpha(end);
            changeSelection(p, CaretPos() - p, false);
            ViewToCharPos(p);
        } else {
            changeSelection(SelStart(), SelLength() - 1, false);
            ViewToCharPos(SelStart() + SelLength());
        }
    } else {
        // The start is free.
        const TextPos start = SelStart();
        if (lineBoundary) {
            const LineIndex index = LineNumAtCharPos(std::max<TextPos>(start, 0));
            const TextPos lineStart = LineOffset(index);
            if (lineStart < start)
                changeSelection(lineStart, CaretPos() - lineStart, false);
            ViewToCharPos(index, SelStart());
        } else if (option) {
            const TextPos p = previousNonAlpha(start);
            changeSelection(p, CaretPos() - p, false);
            ViewToCharPos(SelStart());
        } else {
            changeSelection(start - 1, SelLength() + 1, false);
            ViewToCharPos(SelStart());
        }
    }
    updateDesiredColumn(CaretPos());
}

void CodeEditField::moveCaretRight(bool lineBoundary)
{
    const bool shift = toolkit::Keyboard::AsyncShiftKey();
    const bool option = toolkit::Keyboard::AsyncOptionKey();
    if (!shift && SelLength() > 0) {
        changeSelection(SelStart() + SelLength(), 0, false);
    } else if (!shift) {
        TextPos target = SelStart() + 1;
        if (lineBoundary) {
            const TextLinePtr line = lineAt(LineNumAtCharPos(SelStart()));
            if (line)
                target = line->Offset() + line->Length() - line->delimiterLength();
        } else if (option) {
            target = nextNonAlpha(SelStart());
        }
        showPartnerOf(*this, TextStorage().getCharAt(CaretPos()), CaretPos());
        changeSelection(target, 0, false);
        ViewToCharPos(CaretLine(), CaretPos());
    } else if (SelStart() < CaretPos()) {
        // The start is free.
        const TextPos start = SelStart();
        if (lineBoundary) {
            const LineIndex index = LineNumAtCharPos(start);
            if (const TextLinePtr line = lineAt(index)) {
                if (start < line->Offset() + line->Length()) {
                    const TextPos e = line->Offset() + line->Length() - line->delimiterLength();
                    changeSelection(e, CaretPos() - e, false);
                }
            }
            ViewToCharPos(index, SelStart());
        } else if (option) {
            const TextPos p = nextNonAlpha(start);
            changeSelection(p, CaretPos() - p, false);
            ViewToCharPos(p);
        } else {
            changeSelection(start + 1, SelLength() - 1, false);
            ViewToCharPos(SelStart());
        }
    } else {
        // The end is free.
        const TextPos end = SelStart() + SelLength();
        if (lineBoundary) {
            const LineIndex index = LineNumAtCharPos(end);
            if (const TextLinePtr line = lineAt(index)) {
                if (end < line->Offset() + line->Length())
                    changeSelection(SelStart(), line->Offset() + line->Length() - line->delimiterLength() - SelStart(),
                                    false);
            }
            ViewToCharPos(index, SelStart() + SelLength());
        } else if (option) {
            const TextPos p = nextNonAlpha(end);
            changeSelection(p, CaretPos() - p, false);
            ViewToCharPos(p);
        } else {
            changeSelection(SelStart(), SelLength() + 1, false);
            ViewToCharPos(SelStart() + SelLength());
        }
    }
    updateDesiredColumn(CaretPos());
}

namespace {

// One vertical move, down (+1) or up (-1): by a line, a page or to the far end, from the free
// end's line, at the desired column; Shift selects from the caret (the anchor) to the new offset.
void moveCaretVertically(CodeEditField &field, int direction, bool page, bool far)
{
    const bool shift = toolkit::Keyboard::AsyncShiftKey();
    if (!shift && field.SelLength() > 0) {
        field.changeSelection(direction > 0 ? field.SelStart() + field.SelLength() : field.SelStart(), 0, false);
        return;
    }
    const LineIndex count = field.LineCount();
    if (count == 0)
        return;
    const TextPos freeEnd = field.SelStart() < field.CaretPos() ? field.SelStart() : field.SelStart() + field.SelLength();
    const LineIndex from = field.LineNumAtCharPos(freeEnd);
    qint64 step = 1;
    if (far)
        step = direction > 0 ? (count - 1) - field.ScrollPosition() : field.ScrollPosition() + field.MaxVisibleLines();
    else if (page)
        step = field.MaxVisibleLines() - 1;
    // A field lower than one row pages by -1: the target stays within the lines.
    LineIndex target = std::clamp<LineIndex>(from + direction * step, -1, count);
    TextPos offset = 0;
    if (target >= count) {
        target = count - 1;
        const TextLinePtr last = field.lines().getLine(target);
        offset = last->Offset() + last->Length() - last->delimiterLength();
    } else if (target < 0) {
        target = 0;
    } else {
        offset = field.offsetForXPos(field.lines().getLine(target), field.caretDesiredColumn());
    }
    if (shift)
        field.changeSelection(std::min(field.CaretPos(), offset), std::abs(offset - field.CaretPos()), false);
    else
        field.changeSelection(offset, 0, false);
    if (direction < 0) {
        if (target < field.ScrollPosition())
            field.changeScrollValues(field.ScrollPositionX(), target);
        return;
    }
    const qint64 shown = shownLines(field.VisibleLineRange().Length(), field.MaxVisibleLines());
    if (target > field.ScrollPosition() + shown - 2)
        field.changeScrollValues(field.ScrollPositionX(), target - shown + 2);
}

} // namespace

void CodeEditField::moveCaretDown(bool page, bool far)
{
    moveCaretVertically(*this, 1, page, far);
}

void CodeEditField::moveCaretUp(bool page, bool far)
{
    moveCaretVertically(*this, -1, page, far);
}

// -- paging and whole selections -----------------------------------------------------------------------

void CodeEditField::PageDown()
{
    setScrollPosition(std::min<qint64>(LineCount(), ScrollPosition() + MaxVisibleLines()));
}

void CodeEditField::PageUp()
{
    setScrollPosition(std::max<qint64>(ScrollPosition() - MaxVisibleLines(), 0));
}

void CodeEditField::ScrollHome()
{
    setScrollPosition(0);
}

void CodeEditField::ScrollEnd()
{
    setScrollPosition(LineCount());
}

void CodeEditField::SelectAll()
{
    changeSelection(0, TextLength(), false);
}

void CodeEditField::SelectLine(LineIndex index, bool redraw)
{
    if (index < 0 || index >= LineCount()) {
        toolkit::beep();
        return;
    }
    TextLinePtr line = lineAt(index);
    if (!line->visible) {
        lines().revealLine(index);
        line = lineAt(index);
    }
    changeSelection(line->Offset(), line->Length() - line->delimiterLength(), false);
    ViewToCharRange(SelStart(), SelStart() + SelLength());
    if (redraw)
        Redraw(false);
}
