// The XML text field: opening with the stored settings, the clip's text in and out, the
// colouring per clip type, pasting a clip document, the settings toggles and the symbol at a
// line. Find and replace are in QBXMLFieldFind.cpp.
#include "viewer/QBXMLField.h"

#include "app/Prefs.h"
#include "clips/QBClip.h"
#include "editor/DecodedText.h"
#include "editor/LineManager.h"
#include "editor/UndoManager.h"
#include "platform/Pasteboard.h"
#include "toolkit/Thread.h"
#include "ui/extendCanvas.h"
#include "viewer/QBColorSyntax.h"
#include "viewer/QBEditFieldControls.h"
#include "viewer/QBSourceViewerControl.h"
#include "viewer/clipContainer.h"

#include <QColor>
#include <QTimer>

#include <optional>

namespace {

const QString kLineNumbers = QStringLiteral("source_linenumbers");
const QString kHiddenCharacters = QStringLiteral("source_hiddencharacters");
const QString kFont = QStringLiteral("source_font");
const QString kFontSize = QStringLiteral("source_fontsize");

// The first piece is made at once: a text it makes whole is shown without a wait.
int firstPieceMs = 40;
// The pieces after it, one between two turns of the event loop.
int pieceMs = 12;
// The size of the parsed XML from which the text is made between events from the start.
constexpr qsizetype kMadeAtOnceBelowBytes = qsizetype(1) << 20;

bool hasContent(const QBClip &clip)
{
    return clip.clipBoard().childCount() > 0;
}

// The symbol taken at its line: offset from the start of the text.
DocumentSymbolPtr takenAt(const DocumentSymbol &symbol, const TextLine &line)
{
    return std::make_shared<DocumentSymbol>(symbol.Name, line.Offset() + symbol.Offset, symbol.Type, symbol.hide);
}

} // namespace

QBXMLField::QBXMLField(QWidget *parent)
    : CodeEditField(parent)
{
    events.Open = [this] { Event_FieldOpen(); };
    events.TextChanged = [this] { Event_TextChanged(); };
}

struct QBXMLField::Loading {
    std::shared_ptr<QBClip> clip;           // held: the maker reads it
    QBClip::IndentedTextMaker maker;
    std::optional<DecodedText> decoded;     // the made text in the field's own form, once made
    bool readOnlyBefore = false;
    bool ready = false;                     // the text is made; it is shown from the event loop

    Loading(std::shared_ptr<QBClip> c, bool readOnly)
        : clip(std::move(c)), maker(*clip), readOnlyBefore(readOnly) {}
};

QBXMLField::~QBXMLField()
{
    // The thread's fiber is unwound before the load it works on goes.
    m_loader.reset();
}

std::shared_ptr<QBClip> QBXMLField::shownClip() const
{
    return parentContainer ? parentContainer->clip() : nullptr;
}

// -- opening ---------------------------------------------------------------------------------------

void QBXMLField::Event_FieldOpen()
{
    QBColorSyntax::init();
    setDisplayLineNumbers(Prefs::GetPref(kLineNumbers).toBool());
    setDisplayInvisibleCharacters(Prefs::GetPref(kHiddenCharacters).toBool());
    SetFont(Prefs::GetPref(kFont).toString());
    SetFontSize(Prefs::GetPref(kFontSize).toLongLong());
    EnableAutocomplete = false;
    HighlightMatchingBrackets = false;
    AutoCloseBrackets = false;
    setDisplayRightMarginMarker(false);
    setBorder(true);
    setThickInsertionPoint(true);
    setEnableLineFoldings(true);
    if (Opened)
        Opened();
}

void QBXMLField::SetFont(const QString &name)
{
    setTextFont(name);
    setLineNumbersTextFont(name);
    Prefs::SetPref(kFont, name);
}

void QBXMLField::SetFontSize(qint64 size)
{
    setTextSize(size);
    setLineNumbersTextSize(size);
    Prefs::SetPref(kFontSize, size);
}

bool QBXMLField::showLineNumbers()
{
    const bool on = !Prefs::GetPref(kLineNumbers).toBool();
    setDisplayLineNumbers(on);
    Prefs::SetPref(kLineNumbers, on);
    return true;
}

bool QBXMLField::showInvisibleCharacters()
{
    const bool on = !Prefs::GetPref(kHiddenCharacters).toBool();
    setDisplayInvisibleCharacters(on);
    Prefs::SetPref(kHiddenCharacters, on);
    return true;
}

// -- colouring -------------------------------------------------------------------------------------

bool QBXMLField::loadColorSyntax(int clipType)
{
    auto definition = std::make_shared<HighlightDefinition>();
    const QString text = QBColorSyntax::colorSyntax(clipType);
    // The bar follows the clip type even when the definition does not load.
    if (sourceViewContainer && sourceViewContainer->fieldInfo())
        sourceViewContainer->fieldInfo()->setClipType(clipType);
    if (!definition->LoadFromXml(text))
        return false;
    setSyntaxDefinition(definition);
    setTabWidth(4);
    setIndentVisually(true);
    setKeepEntireTextIndented(true);
    setEnableLineFoldings(definition->SupportsCodeBlocks());
    setBackColor(QBColorSyntax::colorBackground());
    setTextColor(QBColorSyntax::colorDefaultText());
    setTextSelectionColor(QBColorSyntax::colorTextSelection());
    const int brightness = extendCanvas::Brightness(QColor::fromRgb(QBColorSyntax::colorLineHighLight()));
    setCaretColor(brightness < 130 ? 0xFFFFFF : 0x000000);
    InvalidateAllLines();
    Redraw(false);
    return true;
}

// -- the clip's text -------------------------------------------------------------------------------

void QBXMLField::getTextFromClip()
{
    loseFocus();
    stopLoading();
    m_savedDocument.reset(); // the saved point goes with the text it belonged to
    const std::shared_ptr<QBClip> clip = shownClip();
    if (!clip)
        return;
    if (!hasContent(*clip)) {
        setText(QString());
        if (!clip->isDirty())
            markSaved();
        return;
    }
    loadColorSyntax(int(clip->clipType()));
    auto loading = std::make_unique<Loading>(clip, ReadOnly());
    // A clip of a megabyte or more takes longer than the first piece (a 10 MB one, some hundred
    // milliseconds): it goes to the thread at once, so the piece is not spent for nothing while
    // the window waits.
    if (firstPieceMs > 0 && clip->clipBoard().parsedBytes() < kMadeAtOnceBelowBytes
        && loading->maker.makeFor(firstPieceMs)) {
        setText(clip->clipBoardAsString());
        if (!clip->isDirty())
            markSaved();
        return;
    }
    // A big clip: the old text goes at once, and nothing is typed into a text that is not there.
    m_loading = std::move(loading);
    setText(QString());
    setReadOnly(true);
    Loading *const load = m_loading.get();
    m_loader = std::make_unique<toolkit::Thread>();
    m_loader->setBody([this, load] {
        toolkit::Thread::yield(); // a load stopped before its first turn ends here
        while (!load->maker.makeFor(std::max(pieceMs, 1)))
            toolkit::Thread::yield(); // a stopped load ends here (the kill unwinds)
        // Decoded for the field's store too: the pages of a text this big take long to touch.
        load->decoded.emplace(load->maker.text());
        while (!load->decoded->decodeFor(std::max(pieceMs, 1)))
            toolkit::Thread::yield();
        load->ready = true;
        // Shown from the event loop, not from the thread's stack.
        QTimer::singleShot(0, this, [this] {
            if (m_loading && m_loading->ready)
                showLoaded();
        });
    });
    m_loader->Run();
}

void QBXMLField::setLoadPieces(int firstMs, int laterMs)
{
    firstPieceMs = firstMs;
    pieceMs = laterMs;
}

void QBXMLField::stopLoading()
{
    if (m_loader)
        m_loader->Kill(); // parked at its yield: it never touches the load again
    if (!m_loading)
        return;
    setReadOnly(m_loading->readOnlyBefore);
    m_loading.reset();
}

void QBXMLField::finishLoading()
{
    if (m_loading)
        showLoaded();
}

void QBXMLField::showLoaded()
{
    if (m_loader)
        m_loader->Kill();
    std::unique_ptr<Loading> load = std::move(m_loading);
    load->maker.makeFor(0); // nothing left when the thread made it; the rest otherwise
    setReadOnly(load->readOnlyBefore);
    // The clip's own text (the maker made it of the clip's document as it is now), decoded
    // already when it was made in the thread and the document stayed as it was.
    const QString text = load->clip->clipBoardAsString();
    if (load->decoded && load->decoded->isDone() && load->decoded->text().constData() == text.constData())
        setText(std::move(*load->decoded));
    else
        setText(text);
    if (!load->clip->isDirty())
        markSaved();
    // The field holds the text in its own store now: the clip's copy of a text this big goes
    // before the colouring builds its tables (it is made again when asked).
    load->clip->releaseIndentedText();
    if (Loaded)
        Loaded();
}

void QBXMLField::getTextFromClipAfterReplace()
{
    finishLoading();
    loseFocus();
    const TextPos length = TextLength();
    const std::shared_ptr<QBClip> clip = shownClip();
    if (!clip)
        return;
    // The text a fresh open of the clip shows, from the clip's own indented form.
    const QString text = hasContent(*clip) ? clip->clipBoardAsString() : QString();
    Replace(0, length, text, true);
    heldByClip();
}

void QBXMLField::heldByClip()
{
    // The clean point is where the text is the clip's, not where it was loaded: an Undo past it
    // (of a Replace All, or of edits a replace wrote) shows text the clip no longer holds, which
    // the next save, copy or switch of view must write.
    ResetUndoDirtyFlag();
    if (parentContainer)
        parentContainer->isDirtySourceView = false;
}

bool QBXMLField::updateClipForce(bool force)
{
    finishLoading();
    if (!IsDirty() && !force)
        return true;
    const std::shared_ptr<QBClip> clip = shownClip();
    if (!clip)
        return true;
    if (clip->isDirtyClipBoardSet() && !force)
        return true;
    noteOtherChanges(*clip);
    keepSavedDocument(*clip);
    const bool set = clip->setClipboard(Text(), true);
    noteOwnChange(*clip);
    if (!set)
        return false;
    heldByClip();
    return true;
}

void QBXMLField::markSaved()
{
    UndoMgr().MarkSavedPoint();
    const std::shared_ptr<QBClip> clip = shownClip();
    m_changedElsewhere = !clip;
    m_savedDocument.reset();
    if (clip)
        m_changeMarksSeen = clip->changeMarks();
}

void QBXMLField::keepSavedDocument(const QBClip &clip)
{
    // Nothing but this field changed the clip since the saved point, and this is its first
    // write since: the clip still holds the document it was saved with.
    if (!m_savedDocument && !m_changedElsewhere)
        m_savedDocument = clip.clipBoard();
}

void QBXMLField::noteOtherChanges(const QBClip &clip)
{
    if (clip.changeMarks() != m_changeMarksSeen) {
        m_changedElsewhere = true;
        m_savedDocument.reset(); // perhaps changed in place: no longer the one saved
    }
}

void QBXMLField::noteOwnChange(const QBClip &clip)
{
    m_changeMarksSeen = clip.changeMarks();
}

void QBXMLField::Event_TextChanged()
{
    const std::shared_ptr<QBClip> clip = shownClip();
    if (!clip)
        return;
    noteOtherChanges(*clip);
    const bool dirty = IsDirty();
    clip->setIsDirtyClipBoard(dirty);
    noteOwnChange(*clip);
    parentContainer->isDirtySourceView = dirty;
    // Undone back to the text the clip was saved with, and nothing but this field changed the
    // clip since: the clip is as saved again.
    if (!clip->isDirty() || !UndoMgr().IsAtSavedPoint() || m_changedElsewhere)
        return;
    if (dirty) {
        // The clip holds XML this field wrote since (a Replace All, or edits written by a switch
        // of view): it takes back the document it was saved with, which the text shows, as
        // changed content (its summary and objects are made again when asked) but unchanged.
        if (!m_savedDocument)
            return;
        clip->setClipboard(m_savedDocument, true);
        noteOwnChange(*clip);
        heldByClip();
    }
    clip->setIsDirty(false);
}

// -- the editor's operations -----------------------------------------------------------------------

void QBXMLField::Paste()
{
    finishLoading();
    platform::Pasteboard &pasteboard = platform::Pasteboard::general();
    if (!pasteboard.hasText())
        return;
    const QString text = pasteboard.text();
    const std::shared_ptr<QBClip> clip = shownClip();
    if (clip && clip->clipType() == QBClip::clipTypes::unknown && SelText().size() == Text().size()) {
        auto pasted = std::make_shared<QBClip>();
        if (pasted->setClipboard(QString::fromUtf8(text.toUtf8()), true)
            && parentContainer->LoadClip(pasted, QBClipViewerPane::XMLView, true))
            return;
    }
    setSelText(text);
    InvalidateAllLines();
    Redraw(false);
}

void QBXMLField::Undo()
{
    CodeEditField::Undo();
}

// -- the symbol bar --------------------------------------------------------------------------------

DocumentSymbolPtr QBXMLField::SymbolAtLineNotHidden(LineIndex line)
{
    // Each round moves to the line above the block that holds the line: the search climbs to the
    // top of the text at the latest, as a loop rather than a recursion.
    LineManager &table = lines();
    for (;;) {
        if (line < 0)
            return nullptr;
        const TextLinePtr own = table.getLine(line);
        const DocumentSymbolPtr ownSymbol = firstSymbolOf(own);
        if (ownSymbol && !ownSymbol->hide)
            return takenAt(*ownSymbol, *own);
        if (!ownSymbol && own && own->isBlockStart()) {
            const TextLinePtr previous = table.getLine(line - 1);
            if (const DocumentSymbolPtr above = firstSymbolOf(previous); above && !above->hide)
                return takenAt(*above, *previous);
        }
        const LineIndex opening = OpeningBlockLineForLine(line);
        const TextLinePtr openingLine = opening >= 0 ? table.getLine(opening) : nullptr;
        if (!openingLine)
            return nullptr;
        if (const DocumentSymbolPtr symbol = firstSymbolOf(openingLine))
            return symbol->hide ? nullptr : takenAt(*symbol, *openingLine);
        const TextLinePtr header = table.getLine(opening - 1);
        const DocumentSymbolPtr headerSymbol = firstSymbolOf(header);
        if (headerSymbol)
            return headerSymbol->hide ? nullptr : takenAt(*headerSymbol, *header);
        if (opening - 1 >= line)
            return nullptr; // no progress: the block's opening line is this line or below
        line = opening - 1;
    }
}

