// What the paint pass draws around the text: the gutter (its background, and per drawn line the
// number or a marker picture, the changed-line mark and the fold marker), the coloured ranges
// behind a line's text, the circle round a matching bracket, the right-margin line, the caret
// and the overlay that dims everything but the block under the mouse; and a line's text itself,
// in colours that stand out from the selection where it lies over the text.
#include "CodeEditField.h"

#include "EditFieldGlobals.h"
#include "toolkit/Dictionary.h"
#include "toolkit/Picture.h"

namespace {

QColor colourOf(QRgb rgb)
{
    return EditFieldGlobals::ColourOf(rgb);
}

} // namespace

std::shared_ptr<toolkit::Picture> CodeEditField::RightMarginLineImage()
{
    static const std::shared_ptr<toolkit::Picture> image = [] {
        auto picture = std::make_shared<toolkit::Picture>(1, 1, 32);
        picture->graphics().SetPixel(0, 0, colourOf(0xFF0000));
        picture->Mask().graphics().SetPixel(0, 0, colourOf(0xAAAAAA)); // mostly see-through
        return picture;
    }();
    return image;
}

// -- the gutter -------------------------------------------------------------------------------------

void CodeEditField::paintGutterBackground(toolkit::Graphics &g)
{
    const qint64 gutter = LineNumOffset();
    const qint64 fold = FoldingOffset();
    g.setForeColor(colourOf(EditFieldGlobals::LighterColor(mGutterBackgroundColor, 10)));
    g.FillRect(int(gutter - fold), 0, int(fold), g.Height());
    g.setForeColor(colourOf(mGutterBackgroundColor));
    g.FillRect(0, 0, int(gutter - fold), g.Height());
    g.setForeColor(colourOf(mGutterSeparationLineColor));
    g.DrawLine(int(gutter - 1), 0, int(gutter - 1), g.Height());
}

void CodeEditField::paintGutterCell(toolkit::Graphics &g, LineIndex index, const TextLine &line, qint64 top)
{
    const qint64 gutter = LineNumOffset();
    const qint64 fold = FoldingOffset();
    const qint64 pitch = TextHeight();
    const double cellHeight = g.TextHeight();
    if (mEnablelinefoldings) {
        g.setForeColor(colourOf(EditFieldGlobals::LighterColor(mGutterBackgroundColor, 10)));
        g.FillRect(int(gutter - fold - 1), int(top), int(fold), int(pitch));
    }
    const bool caretLine = index == mCaretline;
    g.setForeColor(colourOf(caretLine ? EditFieldGlobals::DarkerColor(mGutterBackgroundColor, 20)
                                      : mGutterBackgroundColor));
    g.setBold(caretLine);
    g.FillRect(0, int(top), int(gutter - 1 - fold), int(pitch));
    if (mDisplaydirtylines && line.isDirty) {
        g.setForeColor(colourOf(mDirtylinescolor));
        g.FillRect(int(gutter - 4), int(top), 3, int(pitch));
    }

    if (BookmarkTable().contains(index)) {
        std::shared_ptr<toolkit::Picture> picture;
        if (events.UseBookmarkIconForLine)
            picture = events.UseBookmarkIconForLine(index);
        if (!picture)
            picture = BookmarkImage();
        if (picture)
            g.DrawPicture(*picture, 0, int(double(top) + (cellHeight - picture->Height()) / 2.0));
    } else if (const std::shared_ptr<toolkit::Picture> icon = line.icon()) {
        g.DrawPicture(*icon, int(gutter - icon->Width() - 2 - fold),
                      int(double(top) + (cellHeight - icon->Height()) / 2.0));
    } else {
        const QString number = QString::number(index + 1);
        g.setForeColor(colourOf(mLineNumbersColor));
        g.setTextFont(mLinenumberstextfont);
        g.setTextSize(double(mLinenumberstextsize));
        const double right = double(gutter - 2 - fold);
        const double baseline = double(top) + cellHeight - (double(pitch) - g.TextAscent()) / 2.0;
        g.DrawString(number, right - g.StringWidth(number), baseline);
        g.setTextSize(double(mTextSize));
        g.setTextFont(mTextFont);
    }

    if (mEnablelinefoldings) {
        std::shared_ptr<toolkit::Picture> marker;
        if (line.isBlockStart())
            marker = line.folded ? BlockFoldedImage() : BlockStartImage();
        else if (line.isBlockEnd())
            marker = BlockEndImage();
        if (marker) {
            const double y = (double(top) + cellHeight - double(pitch)) + double(pitch - marker->Height()) / 2.0 + 1;
            g.DrawPicture(*marker, int(gutter - marker->Width() - 2), int(y));
        }
    }
    // The separation line again beside this row: a rounded range's last line starts 10 points
    // left of the text area and would otherwise cover it (the cells above leave it out).
    g.setForeColor(colourOf(mGutterSeparationLineColor));
    g.DrawLine(int(gutter - 1), int(top), int(gutter - 1), int(top + pitch - 1));
    g.setBold(false);
}

// -- ranges behind the text ------------------------------------------------------------------------

void CodeEditField::paintLineRanges(toolkit::Graphics &g, LineIndex index, const TextLine &line, qint64 top,
                                    const CharSelection &selection, QRgb unfocused)
{
    QList<CharSelectionPtr> ranges = HighlightedRanges().SelectionsForLine(index);
    line.AppendHighlightedWords(ranges, index);
    const int pitch = int(TextHeight());
    const int width = g.Width();
    const auto paint = [&](const CharSelection &r) {
        const std::optional<RangeSpan> span = rangeSpan(r, index, line, width);
        if (!span)
            return;
        g.setForeColor(colourOf(hasFocus || !r.LosesFocus ? r.SelectionColor : unfocused));
        if (!r.Rounded || (r.StartLine < index && index < r.EndLine)) {
            // A middle line is square even in a rounded range: it joins the lines around it.
            g.FillRect(int(span->x), int(top), int(span->width), pitch);
            return;
        }
        // The corners inside the text area only are round: the first line's rectangle reaches
        // past the right edge, the last line's past the gutter.
        qint64 x = span->x;
        qint64 w = span->width;
        if (index == r.StartLine && r.EndLine != r.StartLine) {
            w += 10;
        } else if (index == r.EndLine && r.EndLine != r.StartLine) {
            x -= 10;
            w += 10;
        }
        g.FillRoundRect(int(x), int(top), int(w), pitch, 8, 8);
    };
    for (const CharSelectionPtr &r : std::as_const(ranges))
        paint(*r);
    paint(selection);
    if (MatchingBlockHighlight)
        paint(*MatchingBlockHighlight);
}

std::optional<CodeEditField::RangeSpan> CodeEditField::rangeSpan(const CharSelection &r, LineIndex index,
                                                                const TextLine &line, int width)
{
    if (!r.IsLineIndexInRange(index))
        return std::nullopt;
    const qint64 gutter = LineNumOffset();
    qint64 x = 0;
    qint64 y = 0;
    if (r.StartLine < index && index < r.EndLine)
        return RangeSpan{gutter, width - line.VisualIndent(mIndentVisually)};
    if (index == r.StartLine && r.EndLine != r.StartLine) {
        XYAtCharPos(r.Offset(), index, x, y);
        return RangeSpan{x, width - x};
    }
    if (index == r.EndLine && r.EndLine != r.StartLine) {
        XYAtCharPos(r.Offset() + r.Length(), index, x, y);
        return RangeSpan{gutter, x - gutter};
    }
    qint64 x2 = 0;
    XYAtCharPos(r.Offset(), index, x, y);
    XYAtCharPos(r.Offset() + r.Length(), index, x2, y);
    return RangeSpan{x, x2 - x};
}

// -- the text ----------------------------------------------------------------------------------------

void CodeEditField::paintLineText(toolkit::Graphics &g, TextLine &line, double x, double baseline,
                                  bool displayInvisible, bool drawLeadingWhitespace,
                                  const std::optional<RangeSpan> &selected, QRgb behind)
{
    const auto paint = [&](toolkit::Graphics &into, int left) {
        line.Paint(TextStorage(), into, x - left, baseline, mTextColor, displayInvisible, mSelStart, mSelLength,
                   drawLeadingWhitespace, mIndentVisually);
    };
    const int width = g.Width();
    const int from = selected ? int(std::clamp<qint64>(selected->x, 0, width)) : width;
    const int to = selected ? int(std::clamp<qint64>(selected->x + selected->width, from, width)) : width;
    if (from >= to) {
        paint(g, 0);
        return;
    }
    // Left of the selection, on it and right of it, each part clipped to its columns (all rows:
    // a glyph may reach above its own). The syntax colours were chosen for the background, and
    // one of them on the selection may hardly show (a tag's green on the selection's blue).
    if (from > 0)
        paint(*g.Clip(0, 0, from, g.Height()), 0);
    const std::unique_ptr<toolkit::Graphics> on = g.Clip(from, 0, to - from, g.Height());
    on->setTextBackdrop(behind & 0xFFFFFF, mTextColor);
    paint(*on, from);
    if (to < width)
        paint(*g.Clip(to, 0, width - to, g.Height()), to);
}

// -- over the text -----------------------------------------------------------------------------------

void CodeEditField::PaintHighlightedBlock(toolkit::Graphics &g, qint64 indentOffset)
{
    if (!HighlightMatchingBrackets)
        return;
    g.setPenWidth(2);
    g.setPenHeight(2);
    g.setForeColor(colourOf(0x4444FF));
    const double cellHeight = g.TextHeight();
    const double x = double(indentOffset + blockBeginPosX) - 2 - g.StringWidth(QStringLiteral("(")) / 2.0;
    const double y = double(blockBeginPosY) - cellHeight - 1;
    const int side = int(cellHeight + 4);
    const bool antiAlias = g.AntiAlias();
    g.setAntiAlias(true); // a circle without antialiasing looks ragged
    g.DrawOval(int(x), int(y), side, side);
    g.setAntiAlias(antiAlias);
    g.setPenWidth(1);
    g.setPenHeight(1);
}

void CodeEditField::paintRightMarginMarker(toolkit::Graphics &g)
{
    if (!mDisplayrightmarginmarker || RightMarginAtPixel() <= 0)
        return;
    const std::shared_ptr<toolkit::Picture> line = RightMarginLineImage();
    const qint64 x = RightMarginAtPixel() - mScrollPositionX + mLeftMarginOffset + LineNumOffset();
    g.DrawPicture(*line, int(x), 0, 1, g.Height(), 0, 0, line->Width(), line->Height());
}

void CodeEditField::PaintCaret(TextPos offset, toolkit::Graphics &g, qint64 gutterWidth)
{
    if (!hasFocus && !DragSource)
        return;
    if (mSelLength > 0 && !DragTextSelection)
        return;
    CaretState = !CaretState;
    if (CaretState)
        return; // the hidden half of the blink
    qint64 x = 0;
    qint64 y = 0;
    if (offset == mCaretPos)
        XYAtCharPos(offset, mCaretline, x, y);
    else
        XYAtCharPos(offset, x, y);
    if (x < gutterWidth || y < 0)
        return;
    g.setForeColor(colourOf(mCaretColor));
    if (mThickInsertionPoint)
        g.setPenWidth(2);
    const qint64 pitch = TextHeight();
    g.DrawLine(int(x - 1), int(y - 1), int(x - 1), int(y - pitch + 1));
    g.setPenWidth(1);
}

void CodeEditField::paintMouseOverBlock(toolkit::Graphics &g)
{
    const toolkit::Dictionary &block = *MouseOverBlock;
    // A dictionary without one of the four keys raises here and ends the pass.
    const int x = block.value(QStringLiteral("x")).toInt();
    const int y = block.value(QStringLiteral("y")).toInt();
    const int w = block.value(QStringLiteral("w")).toInt();
    const int h = block.value(QStringLiteral("h")).toInt();
    const qint64 gutter = LineNumOffset();
    const int width = int(this->width() - gutter);
    if (width <= 0 || height() <= 0)
        return;
    toolkit::Picture overlay(width, height(), 32);
    overlay.graphics().setForeColor(colourOf(0x000000));
    overlay.graphics().FillRect(0, 0, width, height());
    toolkit::Graphics &mask = overlay.Mask().graphics();
    mask.setForeColor(colourOf(0xAAAAAA));
    mask.FillRect(0, 0, width, height());
    mask.setForeColor(colourOf(0xFFFFFF));
    mask.FillRoundRect(x + 1, y + 1, w - 2, h - 2, 10, 10);
    mask.setForeColor(colourOf(0x888888));
    mask.setPenWidth(2);
    mask.setPenHeight(2);
    mask.DrawRoundRect(x, y, w, h, 10, 10);
    g.DrawPicture(overlay, int(gutter), 0);
}
