// The plain split of a line's text (TextLine::ParseLine): a word for each space, tab and line
// break (CR LF is one), and one for each run of other characters, walked straight over the text
// store's cells, so that a line of millions of characters is split, measured or drawn without a
// copy of its text.
#pragma once

#include "GapBuffer.h"
#include "TextSegment.h"
#include "TextWord.h"

#include <algorithm>

namespace plainsplit {

// The plain split of n characters of the store from lineStart: f(word, cells) for each word in
// order (cells: its characters in the store, or null for a word across the store's gap) until f
// answers false. A text word longer than `longest` goes in pieces of at most that length.
template <class F>
void forEachPlainWord(const GapBuffer &buffer, TextPos lineStart, TextPos n, TextPos longest, quint16 style, F &&f)
{
    TextPos p = 0;    // where the text run under way began
    TextPos base = 0; // the line position of the run of cells
    bool pendingCr = false;
    bool stop = false;
    buffer.forEachRun(lineStart, n, [&](const auto *cells, TextPos count) {
        using Cells = decltype(cells);
        const auto text = [&](TextPos from, TextPos to) {
            for (TextPos at = from; at < to && !stop; at += longest) {
                const TextPos len = std::min(longest, to - at);
                stop = !f(TextWord(at, len, TextSegment::Text, style), at >= base ? cells + (at - base) : Cells(nullptr));
            }
        };
        const auto blank = [&](TextPos at, TextPos len, qint64 type) {
            if (!stop)
                stop = !f(TextWord(at, len, type, style), Cells(nullptr));
        };
        TextPos m = 0;
        if (pendingCr) {
            // A CR ended the run before: it takes this LF.
            pendingCr = false;
            const bool lf = count > 0 && cells[0] == U'\n';
            blank(base - 1, lf ? 2 : 1, TextSegment::LineBreak);
            p = base + (lf ? 1 : 0);
            m = lf ? 1 : 0;
        }
        // One separator at a time: a space, a tab, an LF, or a CR with the LF right after it.
        for (; m < count && !stop; ++m) {
            const char32_t c = char32_t(cells[m]);
            if (c > U' ')
                continue; // every separator lies at or below the space
            qint64 type;
            if (c == U' ')
                type = TextSegment::Space;
            else if (c == U'\t')
                type = TextSegment::Tab;
            else if (c == U'\n' || c == U'\r')
                type = TextSegment::LineBreak;
            else
                continue;
            text(p, base + m);
            if (c == U'\r' && m + 1 == count && base + m + 1 < n) {
                pendingCr = true; // its LF, if any, begins the next run
                p = base + m + 1;
                continue;
            }
            const TextPos len = c == U'\r' && m + 1 < count && cells[m + 1] == U'\n' ? 2 : 1;
            blank(base + m, len, type);
            m += len - 1;
            p = base + m + 1;
        }
        if (base + count == n && p < n)
            text(p, n);
        base += count;
    });
}

} // namespace plainsplit
