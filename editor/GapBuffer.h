// GapBuffer: the whole text of one editor field, one character (Unicode code point) per cell of
// its store, with a gap (unused cells) at the place of the last edit.
//
// Promise: every offset, index and length counts characters (TextPos.h). Typing or deleting at
// one place moves no text; moving the edit place moves only the characters between the old and
// the new place. When the gap is too small it grows geometrically (to at least a sixth of the
// text, never less than 256 cells), so a run of edits reallocates O(log n) times; the gap is cut
// back only when it has become much larger than the text (after a large removal), never at
// every edit. setText() leaves a gap of that growth in the middle of the text, so the first
// edits after a load copy nothing but the characters between the middle and the edit (the gap's
// cells are not touched, so a large block's pages there take no memory until they are used).
// moveGapToward() lets the owner bring the gap to the caret ahead of the next edit, in slices.
//
// Cells are as narrow as the text allows (CodePoints::cellWidth): one byte while every
// character is below U+0100, two while all lie in the Basic Multilingual Plane, four otherwise.
// A load picks the width of its text; an edit that brings a wider character widens the whole
// store once, in the same copy that grows the gap when that is due. A store never narrows
// until the next load.
//
// Layout invariant: 0 <= gapStart <= gapEnd <= storage size. Character i lies in cell i when
// i < gapStart, else in cell i + GapLength(). Cells of the gap mean nothing.
//
// Out of range: replace(), insert() and getText() raise toolkit::OutOfBoundsException ("Tried
// to access the buffer at invalid index." ...) for an offset below 0 or past Length(), before
// anything changes; remove() answers false instead; getCharAt() answers an empty string at or
// after Length(). A range that runs past the end is cut at the end of the text.
//
// Text enters and leaves as QString at the edges, or as code points (std::u32string_view) for
// the editor's own loops. The buffer takes no lock and posts no message; callers hold the
// field's LinesLock where another thread may interleave.
#pragma once

#include "CodePoints.h"
#include "IBufferStorage.h"
#include "TextPos.h"

#include <QString>
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

class GapBuffer {
public:
    GapBuffer();
    ~GapBuffer();
    GapBuffer(const GapBuffer &) = delete;
    GapBuffer &operator=(const GapBuffer &) = delete;

    [[nodiscard]] TextPos Length() const { return m_buffer->Size() - GapLength(); }
    [[nodiscard]] TextPos GapLength() const { return gapEnd() - m_gapStart; }

    // The characters in [offset, offset + length); empty for length <= 0 or an empty buffer,
    // without checking the offset.
    [[nodiscard]] QString getText(TextPos offset, TextPos length) const;
    // Appends the same text to out (which the caller may have reserved room in).
    void appendText(QString &out, TextPos offset, TextPos length) const;
    // The same as code points, with the same checks.
    [[nodiscard]] std::u32string getCodePoints(TextPos offset, TextPos length) const;
    // The one character at index, or an empty string at or after Length() (no bounds check).
    [[nodiscard]] QString getCharAt(TextPos index) const;
    // The code point at index; 0 outside [0, Length()).
    [[nodiscard]] char32_t charAt(TextPos index) const;

    void replace(TextPos offset, TextPos length, const QString &text);
    void replace(TextPos offset, TextPos length, std::u32string_view text);
    void insert(TextPos offset, const QString &text) { replace(offset, 0, text); }
    // False, with nothing changed, for an offset below 0 or past Length() and for an empty
    // buffer; true otherwise (also at offset == Length(), where nothing is removed).
    bool remove(TextPos offset, TextPos length);
    void setText(const QString &text);
    void setText(std::u32string_view text);
    // Moves the gap toward position (cut to the text) by at most cells characters, so that a
    // long move can be made in slices between events; true once the gap is there.
    bool moveGapToward(TextPos position, TextPos cells);
    // A store filled ahead of time (DecodedText) becomes the text, with an empty gap in the middle.
    void setText(std::unique_ptr<IBufferStorage> filled);

    // Calls f(cells, TextPos n) for the one or two runs of cells that hold [offset, offset +
    // length) in order, without copying (the range is cut to the text). cells is a const
    // quint8 *, const char16_t * or const char32_t * as the store's cells are wide, each cell a
    // code point: f is a generic lambda (const auto *cells, TextPos n).
    template <class F>
    void forEachRun(TextPos offset, TextPos length, F &&f) const
    {
        offset = std::max<TextPos>(offset, 0);
        const TextPos end = std::min(offset + length, Length());
        if (end <= offset)
            return;
        CodePoints::withCells(m_buffer->data(), m_buffer->cellWidth(),
                              [&](const auto *cells) { runsOf(cells, offset, end, f); });
    }

    // -- the layout, for tests and diagnostics
    [[nodiscard]] TextPos gapStart() const { return m_gapStart; }
    [[nodiscard]] TextPos gapEnd() const { return m_gapEnd; }
    [[nodiscard]] TextPos storageSize() const { return m_buffer->Size(); }
    // The bytes of one cell of the store: 1, 2 or 4.
    [[nodiscard]] int cellWidth() const { return m_buffer->cellWidth(); }
    // The smallest gap a growth makes (256 cells); tests lower it to reach the grow code.
    void setMinimumGrowthForTesting(TextPos cells) { m_minimumGrowth = std::max<TextPos>(cells, 1); }
    // Throws std::logic_error naming the broken layout rule.
    void checkInvariants() const;

private:
    friend class DecodedText; // fills a store of the buffer's kind ahead of time
    void checkBounds(TextPos index) const;
    // Gives the gap room for n characters (and cuts back a gap far too large), in cells of at
    // least the width given.
    void ensureBufferSize(TextPos n, int width);
    // The gap a growth makes for a text of that length.
    [[nodiscard]] TextPos growthFor(TextPos length) const;
    [[nodiscard]] static std::unique_ptr<IBufferStorage> getBufferStorage(TextPos size, int cellWidth = 1);
    void placeGap(TextPos position);
    void setGapEnd(TextPos value);
    // Checks the offset, puts the gap there in place of length characters with room for n
    // more in cells of at least the width given, and answers the gap's first byte.
    std::byte *openGap(TextPos offset, TextPos length, TextPos n, int width);
    template <class Cell, class F>
    void runsOf(const Cell *cells, TextPos offset, TextPos end, F &f) const
    {
        if (offset < m_gapStart) {
            const TextPos firstEnd = std::min(end, m_gapStart);
            f(cells + offset, firstEnd - offset);
            if (end > m_gapStart)
                f(cells + gapEnd(), end - m_gapStart);
        } else {
            f(cells + offset + GapLength(), end - offset);
        }
    }

    // -- configuration
    TextPos m_minimumGrowth = 256;
    // -- state
    std::unique_ptr<IBufferStorage> m_buffer; // owned
    TextPos m_gapStart = 0;
    TextPos m_gapEnd = 0; // written through setGapEnd(), which keeps it within the store
};
