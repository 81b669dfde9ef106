// The field's side of syntax colouring: the life of its highlighter thread, the definition in
// use, and the messages of the editor's bus from its line table, its highlighter and its
// autocomplete pop-up.
#include "CodeEditField.h"

#include "CodeEditFieldLink.h"
#include "GapBuffer.h"
#include "LineHighlighter.h"
#include "LineManager.h"
#include "LinesLock.h"
#include "Message.h"
#include "MessageCenter.h"
#include "ModifiedLineRangeManager.h"
#include "SuggestionWindow.h"
#include "toolkit/Picture.h"
#include "toolkit/Thread.h"
#include "toolkit/Timer.h"


void CodeEditField::receiveMessage(Message &message)
{
    const int kind = message.Info(1).toInt();
    const void *sender = message.Sender();
    if (mLines && sender == mLines.get()) {
        switch (kind) {
        case 1:
            LineCountChanged(message.Info(2).toLongLong() - message.Info(3).toLongLong());
            break;
        case 2:
        case 3:
            // While the table is being edited its lines are not whole yet: see TableEdit.
            if (m_tableEdits > 0)
                m_deferred.append({kind, message.Info(2).toLongLong(), message.Info(3).toLongLong()});
            else if (kind == 2)
                handleLinesChanged(message.Info(2).toLongLong(), message.Info(3).toLongLong());
            else
                MaxLineLengthChanged(message.Info(2).toLongLong());
            break;
        case 4:
            LineSymbolsRemoved(message.Info(2).value<TextLineList>());
            break;
        default:
            break;
        }
        return;
    }
    if (currentSuggestionWindow && sender == currentSuggestionWindow.data()) {
        switch (kind) {
        case 1:
            AutocompleteCancelled(message.Info(2).toBool());
            break;
        case 2:
            message.AddInfo(3, QVariant::fromValue(CurrentAutocompleteOptions()));
            break;
        case 3:
            HandleKeyDown(message.Info(2).toString());
            break;
        case 4:
            AutocompleteOptionSelected(message.Info(2).toString());
            break;
        default:
            break;
        }
        return;
    }
    if (mHighlighter && sender == mHighlighter.get()) {
        switch (kind) {
        case 0:
            if (events.HighlightingComplete)
                events.HighlightingComplete();
            break;
        case 1:
            LineHighlighted(message.Info(2).toLongLong());
            break;
        case 2:
            RedrawInvalidLines();
            break;
        default:
            break;
        }
    }
}

void CodeEditField::handleLinesChanged(LineIndex first, LineIndex count)
{
    // The line being typed in is coloured at once, without waiting for the thread to reach it.
    if (first == CaretLine() && HighLighterTaskBusy())
        mHighlighter->HighlightLine(first);
    if (!mSyntaxDefinition && loadingDocument)
        return; // a text loaded without a definition needs no colouring
    modifiedLines().AddRange(first, count);
}

// -- the highlighter thread --------------------------------------------------------------------------

LineHighlighter *CodeEditField::highLighterTask(bool create)
{
    if (!mHighlighter && create) {
        mHighlighter = std::make_unique<LineHighlighter>(std::static_pointer_cast<HighlighterHost>(m_link),
                                                         mSyntaxDefinition);
        MessageCenter::registerForMessage(this, mHighlighter.get());
    }
    return mHighlighter.get();
}

bool CodeEditField::HighLighterTaskBusy() const
{
    return mHighlighter && mHighlighter->isRunning();
}

void CodeEditField::Highlight()
{
    HighlightNow();
}

void CodeEditField::HighlightNow()
{
    // A running thread loops until no changed line is left, so it takes up new ranges itself.
    if (HighLighterTaskBusy())
        return;
    highLighterTask(true)->Run();
}

void CodeEditField::ReHighlight()
{
    lines().MarkAllLinesAsChanged();
    Highlight();
}

void CodeEditField::StopHighlighter()
{
    if (!mHighlighter)
        return;
    if (toolkit::Thread::current() == mHighlighter.get()) {
        // Asked from the highlighter's own run (a host's handler of an event it raised): the
        // thread cannot be unwound under its own feet, so it ends at its next yield.
        mHighlighter->Kill();
    } else if (mHighlighter->isRunning()) {
        // A killed thread ends only at its next turn, and until then it cannot be run again. The
        // field unwinds it now (destroying a live thread does) and keeps a fresh one in its place,
        // so that the next Highlight starts at once.
        const auto definition = mHighlighter->definition;
        MessageCenter::unregisterForMessage(this, mHighlighter.get());
        mHighlighter.reset();
        mHighlighter = std::make_unique<LineHighlighter>(std::static_pointer_cast<HighlighterHost>(m_link), definition);
        MessageCenter::registerForMessage(this, mHighlighter.get());
    }
    // A lock left entered by a killed run must block nobody: the next LinesLock makes a new one.
    if (mLines)
        mLines->linesLock = nullptr;
}

void CodeEditField::setSyntaxDefinition(const HighlightDefinitionPtr &definition)
{
    if (definition == mSyntaxDefinition)
        return;
    mSyntaxDefinition = definition;
    lines().unfoldAll();
    InvalidateAllLines();
    if (CurrentDocumentSymbols)
        CurrentDocumentSymbols->clear();
    modifiedLines().Clear();
    if (mHighlighter) {
        StopHighlighter();
        mHighlighter->definition = definition;
        lines().MarkAllLinesAsChanged();
        VisibleLineRange().setLength(-1);
        Highlight();
    }
    if (!definition && events.HighlightingComplete)
        events.HighlightingComplete();
}

// -- what the messages do --------------------------------------------------------------------------------

void CodeEditField::LineHighlighted(LineIndex line)
{
    // Runs in the highlighter's thread, under its lines lock: it marks and records, and never
    // yields (the lock is never held across a yield). The repaint follows the lines on screen.
    InvalidateLine(line);
    if (line == lines().LongestLineIdx())
        followLongestLineWidth(); // its words may measure otherwise now
    const TextLinePtr textLine = lines().getLine(line);
    if (!textLine || !textLine->LineSymbols() || textLine->LineSymbols()->isEmpty())
        return;
    if (!CurrentDocumentSymbols)
        CurrentDocumentSymbols = std::make_unique<SymbolLines>();
    CurrentDocumentSymbols->insert(textLine);
}

void CodeEditField::LineCountChanged(LineIndex)
{
    setLineNumOffset(0);
    if (events.LineCountChanged)
        events.LineCountChanged(lines().Count());
    CalculateMaxVerticalSB();
    // During an edit of the table its repaint request moves or repaints the rows (RedrawEdit).
    if (m_tableEdits == 0)
        InvalidateAllLines();
}

void CodeEditField::MaxLineLengthChanged(LineIndex line)
{
    if (line < 0)
        return;
    const TextLinePtr textLine = lines().getLine(line);
    if (!textLine)
        return;
    // Measured after every change: the line keeps its words' widths (estimates where not drawn),
    // so this reads only the words the edit touched.
    lastLongestLineLength = textLine->Length();
    setLongestLinePixels(
        float(textLine->TextWidth(TextStorage(), tmpPicture().graphics(), mDisplayInvisibleCharacters, -1)));
    if (textLine->hasEstimatedWidths())
        followLongestLineWidth();
}

void CodeEditField::setLongestLinePixels(float width)
{
    if (width == lastLongestLinePixels)
        return;
    lastLongestLinePixels = width;
    if (events.MaxLineLengthChanged)
        events.MaxLineLengthChanged(width);
    CalculateMaxHorizontalSB();
}

namespace {

// A slice of the longest line's measuring between two events.
constexpr qint64 kWidthSliceNs = 4'000'000;

} // namespace

void CodeEditField::followLongestLineWidth()
{
    if (!mWidthTimer)
        mWidthTimer = new toolkit::Timer(0, toolkit::Timer::Mode::Off, [this] { longestLineWidthSlice(); }, this);
    mWidthTimer->setMode(toolkit::Timer::Mode::Single);
}

void CodeEditField::longestLineWidthSlice()
{
    if (!mLines || mWindowIsClosing)
        return;
    LinesLock lock(lines());
    const TextLinePtr line = lines().getLongestLine();
    if (!line)
        return;
    toolkit::Graphics &g = tmpPicture().graphics();
    const bool done = line->MeasureEstimatedWords(TextStorage(), g, mDisplayInvisibleCharacters, kWidthSliceNs);
    lastLongestLineLength = line->Length();
    setLongestLinePixels(float(line->TextWidth(TextStorage(), tmpPicture().graphics(), mDisplayInvisibleCharacters, -1)));
    if (!done)
        mWidthTimer->setMode(toolkit::Timer::Mode::Single);
}

void CodeEditField::AutocompleteCancelled(bool giveBackFocus)
{
    if (giveBackFocus)
        SetFocus();
    if (currentSuggestionWindow)
        MessageCenter::unregisterForMessage(this, currentSuggestionWindow.data());
    currentSuggestionWindow = nullptr;
}
