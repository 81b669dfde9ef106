// Completion of the word at the caret from the host's candidates (the field never makes any up):
// the lookup, the grey completion shown after a caret at the end of its line, completion on the
// host's trigger key (accepting the grey text, or opening the suggestion window below the caret),
// applying the option chosen; and stepping to the next placeholder of the text.
#include "CodeEditField.h"

#include "CodePoints.h"
#include "EditFieldGlobals.h"
#include "GapBuffer.h"
#include "LineManager.h"
#include "MessageCenter.h"
#include "SuggestionWindow.h"
#include "TextPlaceholder.h"

#include <algorithm>

namespace {

const QString kEllipsis = QString(QChar(0x2026));

// The text without its first n characters (code points).
QString withoutFirst(const QString &text, TextPos n)
{
    // QString::mid counts UTF-16 units while n counts code points, so n is converted first; a
    // character outside the basic plane takes two units. A negative n drops nothing.
    return text.mid(CodePoints::utf16Index(text, std::max<TextPos>(n, 0)));
}

} // namespace

SuggestionWindow *CodeEditField::CurrentSuggestionWindow() const
{
    return currentSuggestionWindow.data();
}

bool CodeEditField::fetchAutocompleteOptions()
{
    // Cleared before any test, so every early return leaves no options from an earlier word; the
    // callers look at this member and not at the return value.
    mCurrentAutocompleteOptions.reset();
    const TextSegment word = CurrentWord();
    // With the caret at the start of the word nothing stands before it to complete.
    if (word.Length() == 0 || CaretPos() == word.Offset())
        return false;
    const QString prefix = TextStorage().getText(word.Offset(), word.Length()).trimmed();
    if (prefix.isEmpty() || prefix == QLatin1String("."))
        return false;
    if (!events.AutocompleteOptionsForPrefix)
        return false;
    mCurrentAutocompleteOptions = events.AutocompleteOptionsForPrefix(prefix);
    if (!mCurrentAutocompleteOptions)
        return false;
    if (mCurrentAutocompleteOptions->Options.isEmpty()) {
        mCurrentAutocompleteOptions.reset();
        return false;
    }
    mCurrentAutocompleteOptions->Prefix = prefix;
    // For the prefix "foo.ba" the last dot is at 3, so the component is "ba". Without a dot
    // lastIndexOf gives -1 and the component is the whole prefix.
    mCurrentAutocompleteOptions->CurrentPathComponent = prefix.mid(prefix.lastIndexOf(QLatin1Char('.')) + 1);
    return true;
}

void CodeEditField::updateTrailingSuggestion()
{
    trailingSuggestion.clear();
    const TextLinePtr line = lineAt(CaretLine());
    // The line's length includes its delimiter: at offset 10 with length 6 and a one-character
    // delimiter, the caret has to be at 15.
    if (line && CaretPos() == line->Offset() + line->Length() - line->delimiterLength())
        AutocompleteEOL();
    // Needed even when no suggestion results, so that grey text painted earlier disappears.
    InvalidateLine(CaretLine());
}

void CodeEditField::AutocompleteEOL()
{
    fetchAutocompleteOptions();
    const AutocompleteOptionsPtr options = mCurrentAutocompleteOptions;
    if (!options)
        return;
    const QString &component = options->CurrentPathComponent;
    if (options->Options.size() >= 2) {
        const QString &common = options->LongestCommonPrefix;
        OptionForTrailingSuggestion = common;
        // The common prefix beyond what has been typed (nothing when it is not longer).
        const TextPos typed = CodePoints::count(component);
        // With "ba" typed, a common prefix "bar" gives "r" and the ellipsis; a common prefix "ba"
        // gives the ellipsis alone, which AutocompleteManual does not accept as a completion.
        trailingSuggestion = (CodePoints::count(common) > typed ? withoutFirst(common, typed) : QString()) + kEllipsis;
    } else {
        const QString &option = options->Options.first();
        // The whole option is kept, not the grey remainder, because AutocompleteOptionSelected
        // takes off the typed part itself.
        OptionForTrailingSuggestion = option;
        trailingSuggestion = withoutFirst(option, EditFieldGlobals::LongestCommonPrefixIndex(option, component));
    }
    qint64 y = 0;
    XYAtCharPos(CaretPos(), CaretLine(), AutocompleteSuggestionInsertionX, y);
}

void CodeEditField::AutocompleteManual()
{
    if (CurrentWord().Length() == 0)
        return;
    // A lone ellipsis means several options with nothing further in common, so the choice goes to
    // the window. Otherwise the stored option is applied, which never contains the ellipsis.
    if (!trailingSuggestion.isEmpty() && trailingSuggestion != kEllipsis) {
        AutocompleteOptionSelected(OptionForTrailingSuggestion);
        return;
    }
    fetchAutocompleteOptions();
    if (!mCurrentAutocompleteOptions || mCurrentAutocompleteOptions->Options.isEmpty())
        return;
    qint64 x = 0;
    qint64 y = 0;
    XYAtCharPos(CaretPos(), CaretLine(), x, y);
    qint64 left = 0;
    qint64 top = 0;
    getFieldXY(left, top);
    int screenX = int(x + left);
    int screenY = int(y + top);
    if (events.ShouldDisplaySuggestionWindowAtPos) {
        // The handler works on copies, so the computed position stands when it returns false; the
        // window is shown in either case.
        int movedX = screenX;
        int movedY = screenY;
        if (events.ShouldDisplaySuggestionWindowAtPos(movedX, movedY)) {
            screenX = movedX;
            screenY = movedY;
        }
    }
    auto *window = new SuggestionWindow;
    currentSuggestionWindow = window;
    MessageCenter::registerForMessage(this, window);
    window->show(screenX, screenY);
}

void CodeEditField::AutocompleteOptionSelected(const QString &option)
{
    // An empty option inserts nothing but still releases the window, restores the focus and
    // redraws.
    if (!option.isEmpty()) {
        const QString component = mCurrentAutocompleteOptions ? mCurrentAutocompleteOptions->CurrentPathComponent : QString();
        if (SelLength() > 0) {
            setSelText(option);
        } else if (AutocompleteAppliesStandardCase) {
            const TextPos typed = CodePoints::count(component);
            // Replaces the typed characters too, so their case becomes that of the option: with
            // "pri" typed and the caret at 20, three characters from 17 on give way to "Print".
            // The other branch keeps what was typed and inserts only the rest.
            private_replace(CaretPos() - typed, typed, option, true, -1, false, false);
        } else {
            setSelText(withoutFirst(option, EditFieldGlobals::LongestCommonPrefixIndex(option, component)));
        }
    }
    if (currentSuggestionWindow)
        MessageCenter::unregisterForMessage(this, currentSuggestionWindow.data());
    currentSuggestionWindow = nullptr;
    if (AutoIndentNewLines && !mIndentVisually) {
        const LineIndex caretLine = CaretLine();
        if (const TextLinePtr line = lineAt(caretLine); line && line->isBlockEnd()) {
            std::optional<QString> state;
            if (private_indentline(caretLine, false, state))
                InvalidateLine(caretLine);
        }
    }
    SetFocus();
    Redraw(false);
}

void CodeEditField::SelectNextPlaceholder()
{
    const TextPos pos = CaretPos();
    const LineIndex startLine = CaretLine();
    const LineIndex count = LineCount();
    TextLinePtr found;
    TextPlaceholderPtr placeholder;
    const auto firstOf = [&](LineIndex index, bool onStartLine) {
        const TextLinePtr line = lineAt(index);
        if (!line || !line->visible || !line->HasPlaceholders())
            return false;
        // On the caret's line the search begins at the caret; any other line offers its first
        // placeholder.
        TextPlaceholderPtr p = onStartLine ? line->NextPlaceholderFromOffset(pos) : line->Placeholders().front();
        if (!p)
            return false;
        found = line;
        placeholder = std::move(p);
        return true;
    };
    bool hit = false;
    for (LineIndex i = startLine; i < count && !hit; ++i)
        hit = firstOf(i, i == startLine);
    for (LineIndex i = 0; i <= startLine && i < count && !hit; ++i)
        hit = firstOf(i, false);
    if (!hit)
        return;
    // The placeholder's offset counts from its line: line offset 40, placeholder offset 4 and
    // length 6 put the empty selection at 47, inside the placeholder.
    changeSelection(found->Offset() + placeholder->Offset() + placeholder->Length() / 2, 0, false);
    Redraw(false);
}
