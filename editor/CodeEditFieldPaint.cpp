// The paint pass: every request ends in one pass that draws the whole visible content under the
// lines lock, after re-indenting the lines waiting for it. This pass draws the line backgrounds
// and the lines' text in their colours, the gutter's background and the area below the last
// line, and keeps the bookkeeping that the rest of the field reads (the lines painted, the
// request marks); and the scratch picture on which the field measures text between passes.
#include "CodeEditField.h"

#include "GapBuffer.h"
#include "LineManager.h"
#include "LinesLock.h"
#include "toolkit/Picture.h"

#include <algorithm>

namespace {

QColor colourOf(QRgb rgb)
{
    return QColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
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
        g.setForeColor(colourOf(mGutterBackgroundColor));
        g.FillRect(0, 0, int(gutter), g.Height());
        lastDrawnTopLine = mscrollPosition;
    }
    g.setTextSize(double(mTextSize));
    g.setTextFont(mTextFont);
    const qint64 pitch = TextHeight();
    const double ascent = g.TextAscent();
    const double textX = double(mLeftMarginOffset + gutter - mScrollPositionX);

    LineManager &table = lines();
    LineIndex first;
    LineIndex last;
    if (mEnablelinefoldings) {
        first = table.getNumberOfLinesNeededToView(mscrollPosition);
        last = table.Count() - 1;
    } else {
        first = mscrollPosition;
        last = std::min(table.Count() - 1, mscrollPosition + MaxVisibleLines());
    }
    qint64 top = 0;
    qint64 walked = 0;
    for (LineIndex i = first; i <= last; ++i) {
        ++walked;
        const TextLinePtr line = table.getLine(i);
        if (!line || !line->visible)
            continue;
        QRgb background = mBackColor;
        if (!(events.UseBackgroundColorForLine && events.UseBackgroundColorForLine(i, background)))
            background = mBackColor;
        g.setForeColor(colourOf(background));
        g.FillRect(int(gutter), int(top), g.Width() - int(gutter), int(pitch));
        if (events.PaintBelowLine)
            events.PaintBelowLine(i, g, int(gutter), int(top), g.Width() - int(gutter) - 1, int(pitch));
        line->Paint(TextStorage(), g, textX, double(top) + ascent, mTextColor, mDisplayInvisibleCharacters, mSelStart,
                    mSelLength, true, mIndentVisually);
        if (events.PaintAboveLine)
            events.PaintAboveLine(i, g, int(gutter), int(top), g.Width() - int(gutter) - 1, int(pitch));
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
    MatchingBlockHighlight = nullptr;
    blockBeginPosX = -1;
    blockBeginPosY = -1;
    if (mDrawFrame) {
        g.setForeColor(colourOf(mFrameColor));
        g.DrawRect(0, 0, g.Width(), g.Height());
    }
    if (events.PaintOver)
        events.PaintOver(g, int(gutter));
    mRedrawEverything = false;
    mRedrawCaret = false;
}
