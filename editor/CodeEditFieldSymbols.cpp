// What the field lays over its text without changing it: the document symbols that highlighting
// finds on the lines (for the symbol bar), and coloured character ranges (search hits).
#include "CodeEditField.h"

#include "LineManager.h"
#include "toolkit/Thread.h"

namespace {

// A new symbol with its offset counted from the start of the text.
DocumentSymbolPtr copyOf(const DocumentSymbol &symbol, const TextLine &line, bool hide)
{
    return std::make_shared<DocumentSymbol>(symbol.Name, symbol.Offset + line.Offset(), symbol.Type, hide);
}

} // namespace

// -- the lines that hold symbols -------------------------------------------------------------------

void CodeEditField::SymbolLines::insert(const TextLinePtr &line)
{
    if (m_order.contains(line.get()))
        return;
    m_order.insert(line.get(), m_next);
    m_lines.emplace(m_next++, line);
}

void CodeEditField::SymbolLines::remove(const TextLine *line)
{
    const auto it = m_order.constFind(line);
    if (it == m_order.constEnd())
        return;
    m_lines.erase(*it);
    m_order.erase(it);
}

void CodeEditField::SymbolLines::clear()
{
    m_lines.clear();
    m_order.clear();
}

TextLineList CodeEditField::SymbolLines::lines() const
{
    TextLineList out;
    out.reserve(qsizetype(m_lines.size()));
    for (const auto &[order, line] : m_lines)
        out.append(line);
    return out;
}

void CodeEditField::LineSymbolsRemoved(const TextLineList &removed)
{
    // Runs in the thread that changed the lines, maybe under the lines lock: no yield here.
    if (!CurrentDocumentSymbols)
        return;
    for (const TextLinePtr &line : removed)
        CurrentDocumentSymbols->remove(line.get());
}

qint64 CodeEditField::SymbolCount() const
{
    return CurrentDocumentSymbols ? CurrentDocumentSymbols->count() : 0;
}

QList<DocumentSymbolPtr> CodeEditField::DocumentSymbols()
{
    QList<DocumentSymbolPtr> out;
    if (!CurrentDocumentSymbols)
        return out;
    // A copy of the list: the highlighter may add lines while this yields.
    const TextLineList withSymbols = CurrentDocumentSymbols->lines();
    for (const TextLinePtr &line : withSymbols) {
        const LineSymbolsPtr symbols = line->LineSymbols(); // kept while the highlighter replaces it
        if (!symbols)
            continue;
        for (const QVariant &value : symbols->values()) {
            if (const DocumentSymbolPtr symbol = value.value<DocumentSymbolPtr>())
                out.append(copyOf(*symbol, *line, symbol->hide));
            toolkit::Thread::yield();
        }
    }
    return out;
}

DocumentSymbolPtr CodeEditField::firstSymbolOf(const TextLinePtr &line)
{
    if (!line || !line->LineSymbols() || line->LineSymbols()->isEmpty())
        return nullptr;
    return line->LineSymbols()->valueAt(0).value<DocumentSymbolPtr>();
}

DocumentSymbolPtr CodeEditField::SymbolAtLine(LineIndex line)
{
    // Each round climbs above the block that holds the line, so the search ends at the top of
    // the text at the latest; a loop, not a recursion, however far it climbs.
    for (;;) {
        if (line < 0)
            return nullptr;
        const TextLinePtr own = lineAt(line);
        if (const DocumentSymbolPtr symbol = firstSymbolOf(own))
            return copyOf(*symbol, *own, false);
        if (own && own->isBlockStart()) {
            // A line that holds only a block's opening belongs to the header line above it.
            const TextLinePtr previous = lineAt(line - 1);
            if (const DocumentSymbolPtr symbol = firstSymbolOf(previous))
                return copyOf(*symbol, *previous, false);
        }
        const LineIndex opening = OpeningBlockLineForLine(line);
        if (opening < 0)
            return nullptr;
        const TextLinePtr block = lineAt(opening);
        if (!block)
            return nullptr;
        if (const DocumentSymbolPtr symbol = firstSymbolOf(block))
            return copyOf(*symbol, *block, symbol->hide);
        const TextLinePtr header = lineAt(opening - 1);
        if (const DocumentSymbolPtr symbol = firstSymbolOf(header))
            return copyOf(*symbol, *header, false);
        line = opening - 1;
    }
}

// -- highlighted ranges --------------------------------------------------------------------------------

void CodeEditField::HighlightCharacterRange(TextPos offset, TextPos length, QRgb color, bool rounded)
{
    const TextPos textLength = TextLength();
    if (offset >= textLength || length == 0)
        return;
    if (offset + length >= textLength)
        length = textLength - offset;
    auto range = std::make_shared<CharSelection>(offset, length, LineNumAtCharPos(offset),
                                                 LineNumAtCharPos(offset + length), color);
    range->Rounded = rounded;
    range->LosesFocus = false;
    const CharSelectionPtr merged = HighlightedRanges().AddSelection(range);
    if (!merged)
        return;
    for (LineIndex i = merged->StartLine; i <= merged->EndLine; ++i) {
        InvalidateLine(i);
        toolkit::Thread::yield();
    }
}

void CodeEditField::ClearHighlightedCharacterRanges()
{
    if (HighlightedRanges().SelectionCount() == 0)
        return;
    HighlightedRanges().Clear();
    InvalidateAllLines();
}
