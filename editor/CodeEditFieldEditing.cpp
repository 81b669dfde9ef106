// Every change of the field's text: the replace path, the delete path, the raw replacement of the
// highlighter's helpers, the whole text, pasting and saving; and undo and redo, which replay
// their records through the same paths.
//
// Each path keeps four things in step: the text storage, the line table, the undo history and
// the selection; then it starts the highlighter and tells the host (TextChanged, TextRemoved,
// TextInserted).
#include "CodeEditField.h"

#include "CodeEditFieldLink.h"
#include "CodePoints.h"
#include "DecodedText.h"
#include "GapBuffer.h"
#include "LineManager.h"
#include "LinesLock.h"
#include "ModifiedLineRangeManager.h"
#include "UndoManager.h"
#include "UndoTarget.h"
#include "UndoableDelete.h"
#include "UndoableReplace.h"
#include "platform/Pasteboard.h"
#include "toolkit/Beep.h"
#include "toolkit/FolderItem.h"
#include "toolkit/RuntimeException.h"
#include "toolkit/Ticks.h"

#include <algorithm>
#include <utility>

namespace {

// The text with every line ending (CR LF, CR, LF) and every ETX (character 3) as ending.
QString withLineEnding(const QString &text, const QString &ending)
{
    const auto special = [](QChar c) { return c == u'\r' || c == u'\n' || c == QChar(3); };
    if (std::none_of(text.begin(), text.end(), special))
        return text;
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!special(c)) {
            out.append(c);
            continue;
        }
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        out.append(ending);
    }
    return out;
}

} // namespace

// A change of the line table in progress. The table reports changed lines and a new longest
// line while its lines are still being split (positions behind the edit not yet moved), so the
// field holds those reports until the table is whole: then the changed-line marks waiting for
// the highlighter move with the lines the edit added or removed, and only after that are the
// edit's own lines marked and the longest line measured.
class CodeEditField::TableEdit {
public:
    // keepMarks: an edit of a range, whose neighbours' marks stay with their lines (a new whole
    // text has no marks to keep).
    TableEdit(CodeEditField &field, TextPos offset, bool keepMarks)
        : m_field(field)
        , m_keepMarks(keepMarks)
    {
        LineManager &lines = field.lines();
        m_countBefore = lines.Count();
        m_line = std::clamp<LineIndex>(lines.getLineNumberForOffset(offset, 0), 0,
                                       std::max<LineIndex>(m_countBefore - 1, 0));
        ++field.m_tableEdits;
    }
    ~TableEdit()
    {
        if (m_finished)
            return;
        // The edit failed: what the table reported meanwhile is dropped with it.
        if (--m_field.m_tableEdits == 0)
            m_field.m_deferred.clear();
    }
    TableEdit(const TableEdit &) = delete;
    TableEdit &operator=(const TableEdit &) = delete;

    void finish()
    {
        m_finished = true;
        if (--m_field.m_tableEdits > 0)
            return;
        const LineIndex delta = m_field.lines().Count() - m_countBefore;
        ++m_field.m_editsSinceRedraw;
        m_field.m_editLine = m_line;
        m_field.m_editDelta = delta;
        // The backlog of re-indentation moves with the lines above it.
        if (m_field.mIndentBacklog > m_line)
            m_field.mIndentBacklog = std::max(m_line + 1, m_field.mIndentBacklog + delta);
        if (m_keepMarks && delta > 0)
            m_field.modifiedLines().LinesInserted(m_line + 1, delta);
        else if (m_keepMarks && delta < 0)
            m_field.modifiedLines().LinesRemoved(m_line + 1, -delta);
        const QList<DeferredMessage> held = std::exchange(m_field.m_deferred, {});
        for (const DeferredMessage &message : held) {
            if (message.kind == 2)
                m_field.handleLinesChanged(message.a, message.b);
            else
                m_field.MaxLineLengthChanged(message.a);
        }
    }

private:
    CodeEditField &m_field;
    bool m_keepMarks;
    bool m_finished = false;
    LineIndex m_countBefore = 0;
    LineIndex m_line = 0; // the line the edit begins in, before the edit
};

// -- the replace path ------------------------------------------------------------------------------

void CodeEditField::private_replace(TextPos offset, TextPos length, const QString &text, bool markForIndentation,
                                    qint64 eventID, bool keepSelection, bool skipBracketMatching)
{
    replaceRange(offset, length, text, markForIndentation, false, eventID, keepSelection, skipBracketMatching);
}

void CodeEditField::replaceRange(TextPos offset, TextPos length, const QString &text, bool markForIndentation,
                                 bool verbatim, qint64 eventID, bool keepSelection, bool skipBracketMatching)
{
    if (mReadOnly) {
        toolkit::beep();
        return;
    }
    QString replaced;
    QString inserted;
    {
        LinesLock lock(lines());
        // A range outside the text is refused before anything is recorded or changed.
        const TextPos textLength = TextStorage().Length();
        if (offset < 0 || offset > textLength)
            throw toolkit::OutOfBoundsException(
                QStringLiteral("Tried to replace text at offset %1 of a text of %2 characters.").arg(offset).arg(textLength));
        length = std::clamp<TextPos>(length, 0, textLength - offset);
        inserted = verbatim ? text : withLineEnding(text, lines().lineEnding());
        replaced = TextStorage().getText(offset, length);
        const QList<TextLineAttributesPtr> attributes = lines().getAttributesOfLinesInRange(offset, length);
        const qint64 id = eventID < 0 ? CurrentEventID : eventID;
        UndoMgr().Push(std::make_shared<UndoableReplace>(std::static_pointer_cast<UndoTarget>(m_link), offset, length,
                                                         replaced, inserted, attributes, CaretPos(), id));
        TableEdit edit(*this, offset, true);
        TextStorage().replace(offset, length, inserted);
        lines().replace(offset, length, inserted, markForIndentation);
        edit.finish();
        setSelectionAfterReplace(offset, length, CodePoints::count(inserted), keepSelection);
    }
    Highlight();
    if (UndoMgr().IsUndoing())
        return; // undo and redo tell the host once they are done
    HandleTextChanged();
    if (!replaced.isEmpty() && events.TextRemoved)
        events.TextRemoved(offset, replaced);
    if (events.TextInserted)
        events.TextInserted(offset, inserted);
    if (skipBracketMatching || !HighlightMatchingBrackets || CodePoints::count(inserted) > 1 || !IsBlockChar(inserted))
        return;
    if (BlockClosers.contains(inserted))
        HighlightOpeningBlock(inserted, offset);
    else
        HighlightClosingBlock(inserted, offset);
}

void CodeEditField::setSelectionAfterReplace(TextPos offset, TextPos oldLength, TextPos newLength, bool keepSelection)
{
    if (!keepSelection) {
        changeSelection(offset + newLength, 0, false);
        return;
    }
    if (newLength == oldLength)
        return;
    // The selection stays on its text: behind the change it moves with it; an end inside the
    // removed part goes back to the offset.
    const TextPos delta = newLength - oldLength;
    const TextPos kept = std::min(newLength, oldLength);
    TextPos s = mSelStart;
    TextPos e = s + mSelLength;
    if (e >= offset + kept)
        e = std::max(offset, e + delta);
    if (s >= offset + kept)
        s = std::max(offset, s + delta);
    changeSelection(s, std::max<TextPos>(0, e - s), false);
}

// -- the delete path and the raw replacement -----------------------------------------------------------

void CodeEditField::private_remove(TextPos offset, TextPos length, bool moveCaretBack)
{
    LinesLock lock(lines());
    if (mReadOnly) {
        toolkit::beep();
        return;
    }
    const TextPos textLength = TextStorage().Length();
    // The storage refuses these; nothing is read, recorded or raised for them.
    if (length == 0 || offset < 0 || offset > textLength || textLength == 0)
        return;
    const QString removed = TextStorage().getText(offset, length);
    const QList<TextLineAttributesPtr> attributes = lines().getAttributesOfLinesInRange(offset, length);
    TableEdit edit(*this, offset, true);
    if (!TextStorage().remove(offset, length))
        return;
    if (events.TextRemoved)
        events.TextRemoved(offset, removed);
    UndoMgr().Push(std::make_shared<UndoableDelete>(std::static_pointer_cast<UndoTarget>(m_link), offset, length,
                                                    removed, attributes, CaretPos(), CurrentEventID));
    lines().remove(offset, length);
    edit.finish();
    // A forward delete leaves the caret's offset as it was, but not its line (the lines before it
    // may have joined), nor always its place outside a CR LF (a CR before it and an LF after it
    // may have become one).
    changeSelection(moveCaretBack ? SelStart() - length : SelStart(), moveCaretBack ? 0 : SelLength(), false);
    Highlight();
    HandleTextChanged();
}

void CodeEditField::internalReplace(TextPos offset, TextPos length, const QString &text)
{
    LinesLock lock(lines());
    if (mReadOnly)
        return;
    QString inserted = text;
    if (text == QStringLiteral("\r") || text == QString(QChar(3)))
        inserted = lines().lineEnding();
    TableEdit edit(*this, offset, true);
    TextStorage().replace(offset, length, inserted);
    lines().replace(offset, length, inserted, false);
    edit.finish();
}

void CodeEditField::HandleTextChanged()
{
    if (ClearHighlightedRangesOnTextChange)
        ClearHighlightedCharacterRanges();
    if (events.TextChanged)
        events.TextChanged();
}

void CodeEditField::Insert(TextPos offset, const QString &text)
{
    private_replace(offset, 0, text, true, -1, false, false);
}

void CodeEditField::Replace(TextPos offset, TextPos length, const QString &text, bool markForIndentation)
{
    private_replace(offset, length, text, markForIndentation, -1, false, false);
}

// -- the whole text and pieces of it ---------------------------------------------------------------------

QString CodeEditField::Text() const
{
    return mTextstorage ? mTextstorage->getText(0, mTextstorage->Length()) : QString();
}

void CodeEditField::setText(const QString &text)
{
    loadText(text, [this, &text] { TextStorage().setText(text); });
}

void CodeEditField::setText(DecodedText &&decoded)
{
    const QString text = decoded.text();
    loadText(text, [this, &decoded] { TextStorage().setText(decoded.takeStore()); });
}

void CodeEditField::loadText(const QString &text, const std::function<void()> &store)
{
    StopHighlighter();
    LinesLock lock(lines());
    loadingDocument = true;
    setIgnoreRepaint(true);
    mCaretline = 0;
    changeSelection(0, 0, false);
    if (disableReset) {
        const QString old = Text();
        UndoMgr().Push(std::make_shared<UndoableReplace>(std::static_pointer_cast<UndoTarget>(m_link), 0,
                                                         CodePoints::count(old), old, text,
                                                         QList<TextLineAttributesPtr>(), CaretPos(), CurrentEventID));
        disableReset = false;
    } else {
        UndoMgr().Reset();
    }
    modifiedLines().Clear();
    TableEdit edit(*this, 0, false);
    store();
    lines().setText(TextStorage().Length());
    edit.finish();
    // Every line of the new text waits for its indentation: a backlog, apart from the edits'.
    lines().IndentationFinished();
    mIndentBacklog = 0;
    if (lines().Count() > MaxLinesForFolding) {
        if (mEnablelinefoldings)
            enableLineFoldingSetting = true;
        setEnableLineFoldings(false);
    } else if (enableLineFoldingSetting) {
        setEnableLineFoldings(true);
    }
    if (events.TextChanged)
        events.TextChanged();
    Highlight();
    InvalidateAllLines();
    setIgnoreRepaint(false);
    loadingDocument = false;
    followCaretWithGap();
    Redraw(false);
}

QString CodeEditField::Text(TextPos offset, TextPos length) const
{
    if (offset < 0 || length < 1 || !mTextstorage)
        return {};
    return mTextstorage->getText(offset, length);
}

TextPos CodeEditField::TextLength() const
{
    return mTextstorage ? mTextstorage->Length() : 0;
}

QString CodeEditField::SelText() const
{
    return Text(mSelStart, mSelLength);
}

void CodeEditField::setSelText(const QString &text)
{
    CurrentEventID = newUndoEventID();
    private_replace(SelStart(), SelLength(), text, true, -1, false, false);
}

QString CodeEditField::GetLine(LineIndex line) const
{
    if (!mLines || line < 0 || line >= mLines->Count())
        return {};
    return Text(mLines->lineOffset(line), mLines->lineLength(line));
}

void CodeEditField::Paste()
{
    platform::Pasteboard &pasteboard = platform::Pasteboard::general();
    if (!pasteboard.hasText())
        return;
    QString text = pasteboard.text();
    if (mIndentVisually)
        text = LTrimLines(text);
    text.replace(QChar(0), QChar(1)); // the editor keeps NUL as U+0001
    setSelText(text);
    repaintAll();
}

QString CodeEditField::LTrimLines(const QString &text)
{
    const QString ending = QStringLiteral("\n"); // the platform's own line ending
    QStringList pieces = withLineEnding(text, ending).split(ending);
    for (QString &piece : pieces) {
        qsizetype lead = 0;
        while (lead < piece.size() && (piece.at(lead) == u' ' || piece.at(lead) == u'\t'))
            ++lead;
        piece.remove(0, lead);
    }
    return pieces.join(ending);
}

QString CodeEditField::Reverse(const QString &text)
{
    // By characters: a pair of UTF-16 surrogates stays one character, in its order.
    std::u32string cells = CodePoints::toUtf32(text);
    if (cells.size() < 2)
        return text;
    std::reverse(cells.begin(), cells.end());
    return CodePoints::toQString(cells);
}

bool CodeEditField::Save(const toolkit::FolderItem &file, const QString &, std::optional<toolkit::TextStream::Encoding> encoding)
{
    if (file.isNull())
        return false;
    // Written beside the file and put in its place when complete: a failure keeps the old file.
    toolkit::TextStream stream = toolkit::TextStream::create(file, encoding.value_or(toolkit::TextStream::Encoding::UTF8));
    stream.write(Text());
    stream.close();
    UndoMgr().ResetDirtyFlag();
    ClearDirtyLines();
    return true;
}

bool CodeEditField::Save(const toolkit::FolderItem &file, std::optional<toolkit::TextStream::Encoding> encoding)
{
    return Save(file, QStringLiteral("Text"), encoding);
}

// -- undo and redo -------------------------------------------------------------------------------------

qint64 CodeEditField::newUndoEventID()
{
    static qint64 last = 0;
    last = std::max(toolkit::Ticks(), last + 1);
    return last;
}

void CodeEditField::Undo()
{
    replayUndoStep(false);
}

void CodeEditField::Redo()
{
    replayUndoStep(true);
}

void CodeEditField::replayUndoStep(bool redo)
{
    // A read-only field changes no text, so its history must not move either.
    if (mReadOnly) {
        toolkit::beep();
        return;
    }
    {
        LinesLock lock(lines());
        setIgnoreRepaint(true);
        if (redo)
            UndoMgr().Redo();
        else
            UndoMgr().Undo();
    }
    raiseSelChanged();
    HandleTextChanged();
    if (!UndoMgr().IsDirty())
        ClearDirtyLines();
    setIgnoreRepaint(false);
    RedrawEdit();
}

void CodeEditField::raiseSelChanged()
{
    const TextLinePtr line = lineAt(CaretLine());
    if (line && events.SelChanged)
        events.SelChanged(CaretLine() + 1, SelStart() - line->Offset(), SelLength());
}

bool CodeEditField::CanUndo()
{
    return UndoMgr().CanUndo();
}

bool CodeEditField::CanRedo()
{
    return UndoMgr().CanRedo();
}

void CodeEditField::ResetUndo()
{
    UndoMgr().Reset();
    ClearDirtyLines();
}

void CodeEditField::ResetUndoDirtyFlag()
{
    UndoMgr().ResetDirtyFlag();
}

bool CodeEditField::IsDirty()
{
    return UndoMgr().IsDirty();
}

bool CodeEditField::IsUndoing()
{
    return UndoMgr().IsUndoing();
}

void CodeEditField::DisableUndoHandling()
{
    UndoMgr().setEnabled(false);
}
