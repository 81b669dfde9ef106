// The keyboard: the key event (offered to the host first), the field's own key handling with
// its grouping of typing and deleting into undo steps, and the deletion behind Backspace and
// forward Delete.
//
// Key strings are the toolkit's (toolkit/Keyboard.h): the text a key types, or one character
// with the classic code of a key that types nothing. The desktop's keyboard layout has already
// turned key and modifiers into text; a dead key waits in the input method, which hands over the
// composed character as committed text (inputMethodEvent), so both arrive here as one string.
#include "CodeEditField.h"

#include "CaretBlinker.h"
#include "GapBuffer.h"
#include "LineManager.h"
#include "TextPlaceholder.h"
#include "toolkit/Application.h"
#include "toolkit/Beep.h"
#include "toolkit/Keyboard.h"
#include "toolkit/Ticks.h"

#include <QInputMethodEvent>

namespace {

// Key codes of the keys that type nothing.
constexpr ushort kHome = 1;
constexpr ushort kEnd = 4;
constexpr ushort kBackspace = 8;
constexpr ushort kPageUp = 11;
constexpr ushort kPageDown = 12;
constexpr ushort kReturn = 13;
constexpr ushort kLeft = 28;
constexpr ushort kRight = 29;
constexpr ushort kUp = 30;
constexpr ushort kDown = 31;
constexpr ushort kDelete = 127;

// An undo group lasts at most this long from its first key (3 seconds).
constexpr qint64 kGroupTicks = 180;

} // namespace

// -- the key event ------------------------------------------------------------------------------------

bool CodeEditField::Event_KeyDown(const QString &key)
{
    if (key.isEmpty())
        return true; // a dead key waiting for its second stroke
    if (events.KeyDown && events.KeyDown(key)) {
        Redraw(false);
        return true;
    }
    if (caretBlinker)
        caretBlinker->reset();
    return HandleKeyDown(key);
}

void CodeEditField::inputMethodEvent(QInputMethodEvent *event)
{
    // Only the committed text counts: a composition in progress shows nothing yet.
    const QString text = event->commitString();
    if (!text.isEmpty())
        toolkit::Application::runGuarded([&] { Event_KeyDown(text); });
    event->accept();
}

QVariant CodeEditField::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled)
        return !mReadOnly;
    if (query == Qt::ImCursorRectangle) {
        // The caret's row, so that a composition window opens beside it.
        auto *self = const_cast<CodeEditField *>(this);
        qint64 x = 0;
        qint64 y = 0;
        self->XYAtCharPos(mCaretPos, mCaretline, x, y);
        const qint64 h = self->TextHeight();
        return QRect(int(x), int(y - h), 1, int(h));
    }
    return toolkit::Canvas::inputMethodQuery(query);
}

// -- the field's key handling -----------------------------------------------------------------------------

bool CodeEditField::HandleKeyDown(const QString &key)
{
    setIgnoreRepaint(true);
    const ushort code = key.isEmpty() ? 0 : key.at(0).unicode();
    const bool option = toolkit::Keyboard::AsyncOptionKey();
    const bool command = toolkit::Keyboard::AsyncCommandKey();
    const qint64 now = toolkit::Ticks();
    switch (code) {
    case kBackspace:
    case kDelete:
        if (typing || CurrentEventID == 0 || CurrentEventID + kGroupTicks < now)
            CurrentEventID = newUndoEventID();
        typing = false;
        DeleteChars(code == kDelete);
        updateDesiredColumn(-1);
        break;
    case kLeft:
        CurrentEventID = 0;
        moveCaretLeft(command);
        break;
    case kRight:
        CurrentEventID = 0;
        moveCaretRight(command);
        break;
    case kUp:
        CurrentEventID = 0;
        moveCaretUp(option, command);
        break;
    case kDown:
        CurrentEventID = 0;
        moveCaretDown(option, command);
        break;
    case kPageUp:
        PageUp();
        break;
    case kPageDown:
        PageDown();
        break;
    case kHome:
        ScrollHome();
        break;
    case kEnd:
        ScrollEnd();
        break;
    default: {
        if (EnableAutocomplete && events.ShouldTriggerAutocomplete) {
            const bool found = fetchAutocompleteOptions();
            if (events.ShouldTriggerAutocomplete(key, found)) {
                AutocompleteManual();
                break;
            }
        }
        if (code <= 31 && code != kReturn) {
            setIgnoreRepaint(false);
            return false;
        }
        if (!typing || CurrentEventID == 0 || CurrentEventID + kGroupTicks < now)
            CurrentEventID = newUndoEventID();
        typing = true;
        if (SelLength() > 0) {
            private_replace(SelStart(), SelLength(), key, true, -1, false, false);
        } else {
            QString typed = key;
            bool closed = false;
            if (AutoCloseBrackets) {
                const qsizetype kind = BlockOpeners.indexOf(key);
                if (key.size() == 1 && kind >= 0) {
                    typed += BlockClosers.at(kind);
                    closed = true;
                }
            }
            Insert(SelStart(), typed);
            if (closed)
                setCaretPos(CaretPos() - 1);
        }
        if (AutoIndentNewLines && !mIndentVisually) {
            const LineIndex caretLine = CaretLine();
            if (const TextLinePtr line = lineAt(caretLine); line && (code == kReturn || line->isBlockEnd())) {
                std::optional<QString> state;
                if (private_indentline(caretLine, false, state))
                    InvalidateLine(caretLine);
            }
        }
        updateDesiredColumn(-1);
        break;
    }
    }
    if (MouseOverBlock)
        CreateMouseOverBlockHighlight(CaretLine());
    setIgnoreRepaint(false);
    RedrawEdit();
    return true;
}

// -- deletion --------------------------------------------------------------------------------------------

void CodeEditField::DeleteChars(bool forward)
{
    // A placeholder beside the caret is selected first, so that it goes as a whole.
    if (const TextLinePtr line = lineAt(CaretLine()); line && line->HasPlaceholders()) {
        if (const TextPlaceholderPtr p = line->PlaceholderForOffset(forward ? CaretPos() + 1 : CaretPos() - 1))
            changeSelection(line->Offset() + p->Offset(), p->Length(), false);
    }
    if (SelLength() > 0) {
        private_replace(SelStart(), SelLength(), QString(), true, -1, false, false);
        return;
    }
    const bool option = toolkit::Keyboard::AsyncOptionKey();
    TextPos amount = 1;
    if (!forward) {
        if (option)
            amount = CaretPos() - previousNonAlpha(CaretPos());
    } else {
        if (CaretPos() >= TextLength())
            return;
        if (option)
            amount = nextNonAlpha(CaretPos()) - CaretPos();
    }
    // A field that keeps its whole text indented itself guards the blank start of a line.
    if (!mIndentVisually && mKeepEntireTextIndented) {
        const TextPos column = CaretColumn();
        const QString text = GetLine(CaretLine());
        if (text.left(column).trimmed().isEmpty()) {
            if (!forward) {
                // The line joins the previous one; the first line has none to join.
                const TextLinePtr previous = lineAt(CaretLine() - 1);
                amount = previous ? column + previous->delimiterLength() : 0;
            } else if (column < text.size()) {
                const QChar next = text.at(column);
                const bool ending = next == u'\r' || next == u'\n';
                if (!ending && next.isSpace()) {
                    toolkit::beep();
                    return;
                }
            }
        }
    }
    const TextPos start = forward ? SelStart() : SelStart() - amount;
    private_remove(start, amount, !forward);
}

TextSegment CodeEditField::CurrentWord()
{
    static const QString separators = QStringLiteral("[^\\w\\.]");
    const TextPos start = previousCharInSet(CaretPos() + 1, separators);
    const TextPos end = nextCharInSet(CaretPos() - 1, separators);
    return TextSegment(start, std::max<TextPos>(end - start, 0), TextSegment::Text, 0, 0, false, false, false);
}
