// The paint pass: every request ends in one pass that draws the whole visible content under the
// lines lock, after re-indenting the lines waiting for it: per line its background, its coloured
// ranges and the selection, its text, a folded block's closing line, the inline suggestion and
// its gutter cell; then the area below the last line, the frame, the partner bracket's circle,
// the right margin, the caret and the mouse-over block (CodeEditFieldOverlays.cpp draws those
// around the text). It keeps the bookkeeping that the rest of the field reads (the lines
// painted, the request marks); and the scratch picture on which the field measures text
// between passes.
#include "CodeEditField.h"

#include "GapBuffer.h"
#include "LineManager.h"
#include "EditFieldGlobals.h"
#include "LinesLock.h"
#include "toolkit/Picture.h"

#include <algorithm>

namespace {

QColor colourOf(QRgb rgb)
{
    return EditFieldGlobals::ColourOf(rgb);
}

} // namespace

toolkit::Picture &CodeEditField::tmpPicture()
{
    if (!sharedTmpPicture)
        sharedTmpPicture = std::make_unique<toolkit::Picture>(2, 2, 32);
    toolkit::Graphics &g = sharedTmpPicture->graphics();
    g.setTextFont(mTextFont);
    g.setTextSize(double(mTextSize));
    g.setBold(false);
    g.setItalic(false);
    g.setUnderline(false);
    return *sharedTmpPicture;
}

void CodeEditField::drawContents(toolkit::Graphics &g)
{
    LinesLock lock(lines());
    updateIndentation();
    if (g.Height() <= 0 || g.Width() <= 0)
        return;
    CalculateMaxHorizontalSB();
    CalculateMaxVerticalSB();

    const qint64 gutter = LineNumOffset();
    if (mDisplayLineNumbers) {
        paintGutterBackground(g);
        lastDrawnTopLine = mscrollPosition;
    }

    // The selection of this pass: no lines at all when nothing is selected.
    LineManager &table = lines();
    auto selection = std::make_shared<CharSelection>(-1, -1, -1, -1, mTextselectioncolor);
    if (mSelLength > 0) {
        selection->setOffset(mSelStart);
        selection->setLength(mSelLength);
        selection->StartLine = table.getLineNumberForOffset(mSelStart, 0);
        selection->EndLine = table.getLineNumberForOffset(mSelStart + mSelLength, 0);
    }

    // Without the focus the selection takes a colour that stands out from the background and
    // from the caret line's, which lies around the selection that Find or a symbol made.
    QRgb unfocused = 0;
    if (!hasFocus) {
        QRgb caretLineColour = mBackColor;
        if (!(events.UseBackgroundColorForLine && events.UseBackgroundColorForLine(mCaretline, caretLineColour)))
            caretLineColour = mBackColor;
        unfocused = EditFieldGlobals::UnfocusedSelectionColor(mBackColor, caretLineColour, mTextColor);
    }
    const QRgb selectionColour = hasFocus ? selection->SelectionColor : unfocused;

    g.setTextSize(double(mTextSize));
    g.setTextFont(mTextFont);
    const qint64 pitch = TextHeight();
    const double ascent = g.TextAscent();
    const double textX = double(mLeftMarginOffset + gutter - mScrollPositionX);

    LineIndex first;
    LineIndex last;
    if (mEnablelinefoldings) {
        first = table.getNumberOfLinesNeededToView(mscrollPosition);
        last = table.Count() - 1;
    } else {
        first = mscrollPosition;
        last = std::min(table.Count() - 1, mscrollPosition + MaxVisibleLines());
    }
    // A pass over some areas draws the rows that reach into them, with a row's margin around
    // each (a glyph may reach into the rows beside its own); a row that reaches them in the
    // gutter only draws its gutter cell, unless the text is scrolled under the gutter.
    const bool someAreas = !m_paintArea.isEmpty();
    const int textWidth = std::max(g.Width() - int(gutter), 0);
    qint64 top = 0;
    qint64 walked = 0;
    for (LineIndex i = first; i <= last; ++i) {
        ++walked;
        const TextLinePtr line = table.getLine(i);
        if (!line || !line->visible)
            continue;
        if (someAreas) {
            const int bandTop = int(top - pitch);
            const int bandHeight = int(3 * pitch);
            if (!m_paintArea.intersects(QRect(int(gutter), bandTop, textWidth, bandHeight))) {
                const bool gutterCell = m_paintArea.intersects(QRect(0, bandTop, int(gutter), bandHeight));
                if (gutterCell && mScrollPositionX != 0) {
                    // the text reaches under the gutter: the whole row, as below
                } else {
                    if (gutterCell && mDisplayLineNumbers)
                        paintGutterCell(g, i, *line, top);
                    top += pitch;
                    if (top > g.Height())
                        break;
                    continue;
                }
            }
        }
        const double baseline = double(top) + ascent;
        QRgb background = mBackColor;
        if (!(events.UseBackgroundColorForLine && events.UseBackgroundColorForLine(i, background)))
            background = mBackColor;
        g.setForeColor(colourOf(background));
        g.FillRect(int(gutter), int(top), g.Width() - int(gutter), int(pitch));
        paintLineRanges(g, i, *line, top, *selection, unfocused);
        if (events.PaintBelowLine)
            events.PaintBelowLine(i, g, int(gutter), int(top), g.Width() - int(gutter) - 1, int(pitch));
        const std::optional<RangeSpan> selected = rangeSpan(*selection, i, *line, g.Width());
        paintLineText(g, *line, textX, baseline, mDisplayInvisibleCharacters, true, selected, selectionColour);
        if (events.PaintAboveLine)
            events.PaintAboveLine(i, g, int(gutter), int(top), g.Width() - int(gutter) - 1, int(pitch));
        if (line->folded) {
            // The block's closing line, in italics, after the folded line's text and trail picture.
            if (const TextLinePtr closing = table.getLine(table.nextBlockEndLine(i, false))) {
                const std::shared_ptr<toolkit::Picture> trail = EditFieldGlobals::BlockFoldedTrailImage();
                const double x = textX + double(line->TotalWidth()) + (trail ? trail->Width() : 0) + 6;
                closing->Italic = true;
                paintLineText(g, *closing, x, baseline, false, false, selected, selectionColour);
                closing->Italic = false;
            }
        }
        if (mSelLength == 0 && mCaretline == i && !trailingSuggestion.isEmpty()) {
            g.setForeColor(colourOf(0xAAAAAA));
            g.DrawString(trailingSuggestion, double(AutocompleteSuggestionInsertionX), baseline);
        }
        if (mDisplayLineNumbers)
            paintGutterCell(g, i, *line, top);
        top += pitch;
        if (top > g.Height())
            break;
    }
    DataRange &visible = VisibleLineRange();
    visible.setOffset(first);
    visible.setLength(walked);
    if (g.Height() > top) {
        g.setForeColor(colourOf(mBackColor));
        g.FillRect(int(gutter), int(top), g.Width() - int(gutter), g.Height() - int(top));
    }

    invalidLines().clear();
    fullRefresh = false;
    previouslyDrawnSelection = selection;
    // What the screen shows now, for a later repaint of some rows.
    if (!someAreas)
        m_editsSinceRedraw = 0;
    m_shown.valid = true;
    m_shown.transient = mSelLength > 0 || blockBeginPosX >= 0 || MatchingBlockHighlight || MouseOverBlock ||
                        !trailingSuggestion.isEmpty() || events.PaintOver || DragSource ||
                        HighlightedRanges().SelectionCount() > 0;
    m_shown.top = mscrollPosition;
    m_shown.left = mScrollPositionX;
    m_shown.gutter = gutter;
    m_shown.pitch = pitch;
    m_shown.size = QSize(g.Width(), g.Height());
    m_shown.caretLine = mCaretline;
    MatchingBlockHighlight = nullptr; // a matching bracket shows in one pass only
    if (mDrawFrame) {
        g.setForeColor(colourOf(mFrameColor));
        g.DrawRect(0, 0, g.Width(), g.Height());
    }
    if (blockBeginPosX >= 0) {
        // blockBeginPosX is a field x that holds the partner line's visual indentation already.
        PaintHighlightedBlock(g, 0);
        blockBeginPosX = -1;
        blockBeginPosY = -1;
    }
    paintRightMarginMarker(g);
    PaintCaret(DragSource ? DragTextPos : mCaretPos, g, gutter);
    if (events.PaintOver)
        events.PaintOver(g, int(gutter));
    if (MouseOverBlock)
        paintMouseOverBlock(g);
    mRedrawEverything = false;
    mRedrawCaret = false;
}
