// The field's construction and life cycle, its plain properties, its measured metrics, the
// components it makes on first use, and the small queries about lines.
#include "CodeEditField.h"

#include "CaretBlinker.h"
#include "CodeEditFieldLink.h"
#include "EditFieldGlobals.h"
#include "GapBuffer.h"
#include "LineHighlighter.h"
#include "LineManager.h"
#include "MessageCenter.h"
#include "ModifiedLineRangeManager.h"
#include "UndoManager.h"
#include "toolkit/Picture.h"
#include "toolkit/Thread.h"
#include "toolkit/Timer.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPageSize>
#include <QPalette>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace {

// The desktop's colour of selected text, 0xRRGGBB.
QRgb systemHighlightColor()
{
    // QColor::rgb() sets the alpha byte to 0xFF; the mask drops it, so 0xFF3399FF becomes
    // 0x3399FF.
    return QGuiApplication::palette().color(QPalette::Highlight).rgb() & 0xFFFFFF;
}

std::shared_ptr<toolkit::Picture> maskedResource(const char *name)
{
    // The temporary holding the resource picture lives until the end of this full expression, so
    // the raw pointer stays valid throughout the masking call.
    return EditFieldGlobals::loadMaskedPicture(EditFieldGlobals::resourcePicture(QString::fromLatin1(name)).get());
}

} // namespace

CodeEditField::CodeEditField(QWidget *parent)
    : toolkit::Canvas(parent)
    , m_link(std::make_shared<CodeEditFieldLink>(*this))
{
    setIgnoreRepaint(true); // the host's initial property values request nothing; Event_Open ends it
    setAttribute(Qt::WA_InputMethodEnabled, true); // composed characters arrive as committed text
    bindEditMenu();
}

CodeEditField::~CodeEditField()
{
    // Event_Close unregisters too; doing it here as well covers a field destroyed without having
    // been closed.
    MessageCenter::unregisterReceiver(this);
    // A live highlighter is unwound here, while the field it works on is still whole.
    mHighlighter.reset();
    if (mCurrentfocusedfield == this)
        mCurrentfocusedfield = nullptr;
}

// -- life cycle ------------------------------------------------------------------------------------

void CodeEditField::Event_Open()
{
    // The field paints every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setAutoFillBackground(false);
    blockBeginPosX = -1;
    // A second level on top of the constructor's: the host's Open handler and the defaults below
    // can change properties without requesting a repaint for each one.
    setIgnoreRepaint(true);
    if (events.Open)
        events.Open();
    // The host's Open handler has already run, so the font and size defaults fill in only what it
    // left unset.
    if (mTextFont.isEmpty())
        setTextFont(QStringLiteral("System"));
    if (mTextSize == 0)
        setTextSize(12);
    setMouseCursor(toolkit::MouseCursor::IBeam);
    cursorIsIbeam = true;
    setAcceptFocus(true);
    CalculateMaxVerticalSB();
    CalculateMaxHorizontalSB();
    AcceptTextDrop();
    AcceptRawDataDrop(QStringLiteral("objectID"));
    enableBlinker(hasFocus && SelLength() == 0);
    setIgnoreRepaint(false);
    // The constructor's level ends here: a field whose host never lowered it dropped every
    // request, and a view that opened uncoloured stayed so until something else repainted it.
    if (std::exchange(mConstructionHoldsRepaint, false))
        setIgnoreRepaint(false);
    // 0 means that no selection colour was chosen, so the desktop's highlight colour is taken.
    if (mTextselectioncolor == 0)
        setTextSelectionColor(systemHighlightColor());
}

// Takes the field apart in dependency order: messages and timers stop first, then the highlighter,
// and only then is the line table let go. The host's Close handler runs last, when these parts are
// gone; a call to lines() from it would make a new table and register the field for its messages
// again.
void CodeEditField::Event_Close()
{
    MessageCenter::unregisterReceiver(this);
    if (mRedrawTimer)
        mRedrawTimer->setMode(toolkit::Timer::Mode::Off);
    if (mIndentTimer)
        mIndentTimer->setMode(toolkit::Timer::Mode::Off);
    if (mGapTimer)
        mGapTimer->setMode(toolkit::Timer::Mode::Off);
    if (mWidthTimer)
        mWidthTimer->setMode(toolkit::Timer::Mode::Off);
    StopHighlighter();
    mHighlighter.reset();
    // The blinker exists only once TextStorage() has run, so the pointer may be null, which delete
    // accepts. The storage itself is kept, so a later TextStorage() call does not make another
    // blinker.
    delete caretBlinker;
    caretBlinker = nullptr;
    setLines(nullptr);
    if (mCurrentfocusedfield == this)
        mCurrentfocusedfield = nullptr;
    mWindowIsClosing = true;
    if (events.Close)
        events.Close();
}

void CodeEditField::Event_GotFocus()
{
    hasFocus = true;
    if (events.GotFocus)
        events.GotFocus();
    // Asked after the host's handler, because that handler may have changed the selection; the
    // caret blinks only when nothing is selected.
    enableBlinker(SelLength() == 0);
    Redraw(false);
    mCurrentfocusedfield = this;
}

void CodeEditField::Event_LostFocus()
{
    loseFocus();
}

void CodeEditField::Event_Paint(toolkit::Graphics &g, const QList<QRect> &areas)
{
    // Rows outside the areas are left as the screen has them (the painter is clipped to them).
    m_paintArea = QRegion();
    // The areas are joined into one region. When they cover the whole field, the region is emptied
    // again: an empty m_paintArea stands for no restriction, as it does outside a paint event. For
    // a 200 x 100 field, one 200 x 100 area leaves nothing after the subtraction, so everything is
    // drawn.
    for (const QRect &area : areas)
        m_paintArea += area;
    if (QRegion(rect()).subtracted(m_paintArea).isEmpty())
        m_paintArea = QRegion();
    drawContents(g);
    // Reset so that drawing started outside a paint event is not limited to the areas of this one.
    m_paintArea = QRegion();
}

bool CodeEditField::focusNextPrevChild(bool)
{
    // Answering false tells Qt that focus did not move, so Tab and Shift+Tab reach the field as
    // ordinary key presses instead of leaving it.
    return false;
}

// -- plain properties --------------------------------------------------------------------------------

void CodeEditField::repaintAll()
{
    // Setters that change how the lines themselves look come through here. Those for the border
    // colour, the caret colour and the right margin marker call Redraw(false) alone and leave the
    // lines valid.
    InvalidateAllLines();
    Redraw(false);
}

void CodeEditField::setBackColor(QRgb color)
{
    mBackColor = color;
    repaintAll();
}

void CodeEditField::setTextColor(QRgb color)
{
    mTextColor = color;
    repaintAll();
}

void CodeEditField::setDirtyLinesColor(QRgb color)
{
    mDirtylinescolor = color;
    repaintAll();
}

void CodeEditField::setGutterBackgroundColor(QRgb color)
{
    mGutterBackgroundColor = color;
    repaintAll();
}

void CodeEditField::setGutterSeparationLineColor(QRgb color)
{
    mGutterSeparationLineColor = color;
    repaintAll();
}

void CodeEditField::setLineNumbersColor(QRgb color)
{
    mLineNumbersColor = color;
    repaintAll();
}

void CodeEditField::setBorderColor(QRgb color)
{
    mFrameColor = color;
    Redraw(false);
}

void CodeEditField::setCaretColor(QRgb color)
{
    mCaretColor = color;
    Redraw(false);
}

void CodeEditField::setTextSelectionColor(QRgb color)
{
    // Passing 0 goes back to the desktop's colour as it is at this moment; a later change of the
    // desktop's palette is not followed. No repaint is requested here.
    mTextselectioncolor = color == 0 ? systemHighlightColor() : color;
}

void CodeEditField::setBorder(bool on)
{
    mDrawFrame = on;
    repaintAll();
}

void CodeEditField::setDisplayDirtyLines(bool on)
{
    mDisplaydirtylines = on;
    repaintAll();
}

void CodeEditField::setLeftMarginOffset(qint64 pixels)
{
    mLeftMarginOffset = pixels;
    repaintAll();
}

void CodeEditField::setDisplayRightMarginMarker(bool on)
{
    mDisplayrightmarginmarker = on;
    Redraw(false);
}

void CodeEditField::setRightMarginAtPixel(qint64 pixels)
{
    mRightmargin = pixels;
    Redraw(false);
}

void CodeEditField::setDisplayInvisibleCharacters(bool on)
{
    mDisplayInvisibleCharacters = on;
    updateDesiredColumn(-1);
    repaintAll();
}

void CodeEditField::setDisplayLineNumbers(bool on)
{
    mDisplayLineNumbers = on;
    updateDesiredColumn(-1);
    repaintAll();
}

void CodeEditField::setIndentVisually(bool on)
{
    // An unchanged value returns early, because ReindentText works on the text and not just on its
    // display.
    if (on == mIndentVisually)
        return;
    mIndentVisually = on;
    ReindentText();
}

void CodeEditField::setKeepEntireTextIndented(bool on)
{
    if (on == mKeepEntireTextIndented)
        return;
    mKeepEntireTextIndented = on;
    ReindentText();
}

void CodeEditField::setReadOnly(bool on)
{
    mReadOnly = on;
    // Only switching read-only on touches the blinker; switching it off leaves the blinker as it
    // is until something else, such as gaining focus, calls enableBlinker.
    if (on)
        enableBlinker(false);
}

// -- fonts and tabs ----------------------------------------------------------------------------------

void CodeEditField::setTextFont(const QString &name)
{
    // Font names are compared without regard to case: "system" after "System" changes nothing and
    // keeps the measured metrics.
    if (name.compare(mTextFont, Qt::CaseInsensitive) == 0)
        return;
    mTextFont = name;
    // 0 marks the height as unmeasured, so the next TextHeight() measures with the new font. This
    // has to come before the scroll ranges are calculated below.
    setTextHeight(0);
    // Another font gives the longest line another width: the horizontal range follows it.
    lastLongestLineLength = 0;
    lastLongestLinePixels = 0;
    if (mLines)
        MaxLineLengthChanged(mLines->LongestLineIdx());
    InvalidateAllLines();
    CalculateMaxHorizontalSB();
    CalculateMaxVerticalSB();
    Redraw(false);
}

void CodeEditField::setTextSize(qint64 size)
{
    if (size == mTextSize)
        return;
    mTextSize = size;
    setTextHeight(0);
    lastLongestLineLength = 0;
    lastLongestLinePixels = 0;
    // lines() makes the table, and with it the text storage and the caret blinker, if there is
    // none yet; setTextFont tests mLines instead and makes nothing.
    MaxLineLengthChanged(lines().LongestLineIdx());
    CalculateMaxHorizontalSB();
    CalculateMaxVerticalSB();
    repaintAll();
}

void CodeEditField::setLineNumbersTextFont(const QString &name)
{
    mLinenumberstextfont = name;
    // 0 discards the cached gutter width, and the next LineNumOffset() measures it with the new
    // font.
    setLineNumOffset(0);
    repaintAll();
}

void CodeEditField::setLineNumbersTextSize(qint64 size)
{
    mLinenumberstextsize = size;
    setLineNumOffset(0);
    repaintAll();
}

void CodeEditField::setTabWidth(qint64 width)
{
    // A width of 0 or -3 becomes 1, so a tab always takes at least one space.
    width = std::max<qint64>(width, 1);
    mIndentString.clear();
    mTabwidth = width;
    // The line table is given its own tab width when lines() makes it, so a later change must be
    // passed on here to keep the two equal.
    lines().setTabWidth(width);
    // Tabs measure as TabWidth spaces: the longest line's width changes with them.
    lastLongestLineLength = 0;
    lastLongestLinePixels = 0;
    MaxLineLengthChanged(lines().LongestLineIdx());
    updateDesiredColumn(-1);
    repaintAll();
}

// -- metrics -----------------------------------------------------------------------------------------

qint64 CodeEditField::TextHeight()
{
    // The cache holds the bare measured height, and the extra pixel is added on return: a measured
    // 14 is stored as 14 and answered as 15. Storing the sum instead would make rows grow by one
    // more pixel.
    if (mTextHeight == 0)
        mTextHeight = qint64(tmpPicture().graphics().TextHeight());
    return mTextHeight + 1;
}

qint64 CodeEditField::LineNumOffset()
{
    // The cached width is left alone while the numbers are hidden, and is used again when they are
    // shown.
    if (!mDisplayLineNumbers)
        return 0;
    if (mlineNumOffset != 0)
        return mlineNumOffset;
    toolkit::Graphics &g = tmpPicture().graphics();
    g.setTextFont(mLinenumberstextfont);
    g.setTextSize(double(mLinenumberstextsize));
    g.setBold(true);
    // The gutter is as wide as the line count in bold digits plus 10 pixels. If "1200" measures
    // 28, that gives 38; with foldings on and a marker 9 wide, 38 + 9 + 2 = 49. The result is kept
    // until setLineNumOffset(0) clears it.
    mlineNumOffset = qint64(g.StringWidth(QString::number(mLines ? mLines->Count() : 0)) + 10);
    if (mEnablelinefoldings) {
        if (const std::shared_ptr<toolkit::Picture> image = BlockStartImage())
            mlineNumOffset += image->Width() + 2;
    }
    return mlineNumOffset;
}

qint64 CodeEditField::MaxVisibleLines()
{
    // The highlighter reads it from its thread: the value measured last, no measuring there.
    if (toolkit::Thread::current())
        return mMaxVisibleLines;
    // Rows that fit, but no more than there are lines, rounded down. A height of 300 with rows of
    // 16 gives 18.75: 18 for a text of 1000 lines, 5 for a text of 5.
    const double fit = double(height()) / double(TextHeight());
    mMaxVisibleLines = qint64(std::min(fit, double(lines().Count())));
    return mMaxVisibleLines;
}

qint64 CodeEditField::RightMarginAtPixel()
{
    if (mRightmargin == 0) {
        // The width of the default printer page: Letter where the locale measures in inches.
        const QPageSize page(QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                        : QPageSize::A4);
        // The page width in points is taken as pixels: 595 for A4, 612 for Letter. It is stored,
        // so the locale is not asked again unless the margin is set back to 0.
        mRightmargin = qint64(page.sizePoints().width());
    }
    return mRightmargin;
}

// -- components made on first read ------------------------------------------------------------------

GapBuffer &CodeEditField::TextStorage()
{
    // Storage and blinker are made together, so code that needs caretBlinker must have caused a
    // call to this method first.
    if (!mTextstorage) {
        mTextstorage = std::make_shared<GapBuffer>();
        caretBlinker = new CaretBlinker(this);
    }
    return *mTextstorage;
}

LineManager &CodeEditField::lines()
{
    if (!mLines) {
        // The storage comes first because the line table is built on a reference to it. The field
        // then registers for the table's messages, which setLines() undoes when the table is
        // replaced.
        GapBuffer &storage = TextStorage();
        mLines = std::make_shared<LineManager>(storage, mTabwidth);
        MessageCenter::registerForMessage(this, mLines.get());
    }
    return *mLines;
}

void CodeEditField::setLines(std::shared_ptr<LineManager> table)
{
    // The registration is keyed by the table's raw pointer, so it is removed while the old table
    // is still held. Setting the same table again keeps the registration; setting null lets the
    // next lines() call make a new one.
    if (mLines && mLines != table)
        MessageCenter::unregisterForMessage(this, mLines.get());
    mLines = std::move(table);
}

UndoManager &CodeEditField::UndoMgr()
{
    if (!mUndomgr)
        mUndomgr = std::make_shared<UndoManager>();
    return *mUndomgr;
}

void CodeEditField::setUndoMgr(std::shared_ptr<UndoManager> manager)
{
    // Null is allowed: the next UndoMgr() call then starts with a new manager.
    mUndomgr = std::move(manager);
}

ModifiedLineRangeManager &CodeEditField::modifiedLines()
{
    if (!mModifiedlines)
        mModifiedlines = std::make_shared<ModifiedLineRangeManager>();
    return *mModifiedlines;
}

void CodeEditField::setModifiedLines(std::shared_ptr<ModifiedLineRangeManager> ranges)
{
    mModifiedlines = std::move(ranges);
}

DataRange &CodeEditField::VisibleLineRange()
{
    if (!mVisibleLineRange)
        mVisibleLineRange = std::make_shared<DataRange>(0, 0);
    return *mVisibleLineRange;
}

QHash<LineIndex, QVariant> &CodeEditField::BookmarkTable()
{
    if (!mBookmarktable)
        mBookmarktable = std::make_shared<QHash<LineIndex, QVariant>>();
    return *mBookmarktable;
}

CharSelectionManager &CodeEditField::HighlightedRanges()
{
    if (!mHighlightedranges)
        mHighlightedranges = std::make_shared<CharSelectionManager>();
    return *mHighlightedranges;
}

void CodeEditField::setHighlightedRanges(std::shared_ptr<CharSelectionManager> ranges)
{
    // A reference obtained earlier from HighlightedRanges() may dangle after this, since the field
    // gives up its share of the old manager; fetch it again.
    mHighlightedranges = std::move(ranges);
}

QHash<LineIndex, bool> &CodeEditField::invalidLines()
{
    if (!mInvalidlines)
        mInvalidlines = std::make_shared<QHash<LineIndex, bool>>();
    return *mInvalidlines;
}

// -- the shared pictures -------------------------------------------------------------------------------

std::shared_ptr<toolkit::Picture> CodeEditField::BlockStartImage()
{
    // A function-local static: the picture is loaded at the first call and shared by later ones,
    // whichever field asks. A null result would be kept as well, which is why LineNumOffset()
    // tests the pointer.
    static const std::shared_ptr<toolkit::Picture> image = maskedResource("blockStartMarker.bmp");
    return image;
}

std::shared_ptr<toolkit::Picture> CodeEditField::BlockEndImage()
{
    static const std::shared_ptr<toolkit::Picture> image = maskedResource("blockEndMarker.bmp");
    return image;
}

std::shared_ptr<toolkit::Picture> CodeEditField::BlockFoldedImage()
{
    static const std::shared_ptr<toolkit::Picture> image = maskedResource("blockFoldedMarker.bmp");
    return image;
}

std::shared_ptr<toolkit::Picture> CodeEditField::BookmarkImage()
{
    static const std::shared_ptr<toolkit::Picture> image = maskedResource("bookmarksimg.bmp");
    return image;
}

// -- line queries ----------------------------------------------------------------------------------------

TextLinePtr CodeEditField::lineAt(LineIndex index)
{
    return lines().getLine(index);
}

LineIndex CodeEditField::LineCount()
{
    return lines().Count();
}

QString CodeEditField::LineDelimiter()
{
    return lines().lineEnding();
}

bool CodeEditField::LineHasBookmark(LineIndex line)
{
    return BookmarkTable().contains(line);
}

std::shared_ptr<toolkit::Picture> CodeEditField::LineIcon(LineIndex line)
{
    const TextLinePtr textLine = lineAt(line);
    return textLine ? textLine->icon() : nullptr;
}

void CodeEditField::setLineIcon(LineIndex line, const std::shared_ptr<toolkit::Picture> &icon)
{
    const TextLinePtr textLine = lineAt(line);
    // An index without a line is ignored, with no repaint. Otherwise the line is marked invalid
    // before the redraw is requested, so that the redraw includes it.
    if (!textLine)
        return;
    textLine->setIcon(icon);
    InvalidateLine(line);
    Redraw(false);
}

LineIndex CodeEditField::LineNumAtCharPos(TextPos offset)
{
    return lines().getLineNumberForOffset(offset, 0);
}

TextPos CodeEditField::LineOffset(LineIndex line)
{
    const TextLinePtr textLine = lineAt(line);
    // A missing line answers 0 here, the same as the first line's offset; CharPosAtLineNum()
    // answers -1 instead and lets a caller tell the two apart.
    return textLine ? textLine->Offset() : 0;
}

TextPos CodeEditField::CharPosAtLineNum(LineIndex line)
{
    const TextLinePtr textLine = lineAt(line);
    return textLine ? textLine->Offset() : -1;
}

TextPos CodeEditField::CaretColumn()
{
    const TextLinePtr line = lineAt(CaretLine());
    // Counted in characters from the line's start: a caret at 57 in a line that starts at 50 is in
    // column 7.
    return line ? CaretPos() - line->Offset() : 0;
}

// -- checks ------------------------------------------------------------------------------------------------

void CodeEditField::checkInvariants()
{
    // Throws std::logic_error at the first rule broken, so the later rules go unchecked. Call it
    // only between complete edits, when text, selection, caret and line table agree again.
    const TextPos length = TextLength();
    const auto fail = [](const QString &what) { throw std::logic_error(("CodeEditField: " + what).toStdString()); };
    // The end may equal the text's length but not pass it: in a text of 10, selection (8, 2) holds
    // and (8, 3) fails.
    if (mSelStart < 0 || mSelLength < 0 || mSelStart + mSelLength > length)
        fail(QStringLiteral("selection (%1, %2) outside the text of %3").arg(mSelStart).arg(mSelLength).arg(length));
    if (mCaretPos < 0 || mCaretPos > length)
        fail(QStringLiteral("caret %1 outside the text of %2").arg(mCaretPos).arg(length));
    // mLines is read directly, so the check does not make a table itself; without a table, or with
    // an empty one, the caret line is not compared.
    if (mLines && mLines->Count() > 0 && mCaretline != mLines->getLineNumberForOffset(mCaretPos, 0))
        fail(QStringLiteral("caret line %1 does not hold the caret at %2").arg(mCaretline).arg(mCaretPos));
    // With a CR at 4 and its LF at 5, a caret at 5 fails. The rule applies only while nothing is
    // selected.
    if (mSelLength == 0 && betweenCrAndLf(mCaretPos))
        fail(QStringLiteral("caret %1 between a CR and its LF").arg(mCaretPos));
    if (mscrollPosition < 0 || mScrollPositionX < 0)
        fail(QStringLiteral("negative scroll position"));
}
