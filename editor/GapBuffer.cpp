#include "GapBuffer.h"

#include "CodePoints.h"
#include "MemoryBlockStorageWide.h"
#include "toolkit/RuntimeException.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// A gap larger than this many cells and than twice the text is cut back at the next edit.
constexpr TextPos kShrinkFloor = 1 << 16;

} // namespace

GapBuffer::GapBuffer()
    : m_buffer(getBufferStorage(0))
{
}

GapBuffer::~GapBuffer() = default;

std::unique_ptr<IBufferStorage> GapBuffer::getBufferStorage(TextPos size, int cellWidth)
{
    return std::make_unique<MemoryBlockStorageWide>(size, cellWidth);
}

void GapBuffer::setGapEnd(TextPos value)
{
    m_gapEnd = std::min(value, m_buffer->Size());
}

void GapBuffer::checkBounds(TextPos index) const
{
    if (index < 0 || index > Length()) {
        throw toolkit::OutOfBoundsException(QStringLiteral("Tried to access the buffer at invalid index.\n"
                                                           "Logic length = %1, index = %2")
                                                .arg(Length())
                                                .arg(index));
    }
}

void GapBuffer::placeGap(TextPos position)
{
    if (position == m_gapStart || m_buffer->Size() == 0)
        return;
    std::byte *cells = m_buffer->data();
    const size_t width = size_t(m_buffer->cellWidth());
    const TextPos gap = GapLength();
    if (position < m_gapStart) {
        const TextPos n = m_gapStart - position;
        std::memmove(cells + size_t(position + gap) * width, cells + size_t(position) * width, size_t(n) * width);
        m_gapStart -= n;
        m_gapEnd -= n;
    } else {
        const TextPos n = position - m_gapStart;
        std::memmove(cells + size_t(m_gapStart) * width, cells + size_t(m_gapEnd) * width, size_t(n) * width);
        m_gapStart += n;
        m_gapEnd += n;
    }
}

bool GapBuffer::moveGapToward(TextPos position, TextPos cells)
{
    position = std::clamp<TextPos>(position, 0, Length());
    const TextPos distance = position - m_gapStart;
    if (distance >= -cells && distance <= cells) {
        placeGap(position);
        return true;
    }
    placeGap(m_gapStart + (distance > 0 ? cells : -cells));
    return false;
}

TextPos GapBuffer::growthFor(TextPos length) const
{
    // A sixth of the text at least, so big texts reallocate seldom.
    return std::max(m_minimumGrowth, length / 6);
}

void GapBuffer::ensureBufferSize(TextPos n, int width)
{
    width = std::max(width, m_buffer->cellWidth());
    const TextPos gap = GapLength();
    const TextPos length = Length();
    TextPos wanted = gap;
    if (gap < n || (gap > kShrinkFloor && gap > 2 * length)) {
        // Grown when too small; cut back only when far larger than the text (a large removal).
        wanted = std::max(n, growthFor(length + n));
    }
    const TextPos delta = wanted - gap;
    if (delta == 0 && width == m_buffer->cellWidth())
        return;
    // One copy both resizes the gap and widens the cells; the old store goes right after it.
    std::unique_ptr<IBufferStorage> store = getBufferStorage(m_buffer->Size() + delta, width);
    store->Copy(*m_buffer, 0, 0, m_gapStart);
    const TextPos after = m_buffer->Size() - m_gapEnd;
    store->Copy(*m_buffer, m_gapEnd, store->Size() - after, after);
    m_buffer = std::move(store);
    m_gapEnd += delta;
}

std::byte *GapBuffer::openGap(TextPos offset, TextPos length, TextPos n, int width)
{
    checkBounds(offset);
    placeGap(offset);
    // The gap swallows the replaced characters first (a length past the end stops at the end),
    // so a replacement by a text of the same size needs no room.
    setGapEnd(m_gapEnd + std::max<TextPos>(length, 0));
    ensureBufferSize(n, width);
    return m_buffer->data() + m_gapStart * m_buffer->cellWidth();
}

void GapBuffer::replace(TextPos offset, TextPos length, const QString &text)
{
    // Without surrogates each UTF-16 unit is one character: the text goes straight into the
    // gap, with no copy in code points between (four bytes a character for a big paste).
    const int width = CodePoints::cellWidth(text);
    if (width == 4) {
        replace(offset, length, CodePoints::toUtf32(text));
        return;
    }
    const TextPos n = text.size();
    std::byte *gap = openGap(offset, length, n, width);
    CodePoints::decode(text, gap, m_buffer->cellWidth());
    m_gapStart += n;
}

void GapBuffer::replace(TextPos offset, TextPos length, std::u32string_view text)
{
    const TextPos n = TextPos(text.size());
    std::byte *gap = openGap(offset, length, n, CodePoints::cellWidth(text));
    CodePoints::copyCells(text.data(), 4, gap, m_buffer->cellWidth(), n);
    m_gapStart += n;
}

bool GapBuffer::remove(TextPos offset, TextPos length)
{
    if (offset < 0 || offset > Length() || Length() == 0)
        return false;
    replace(offset, length, std::u32string_view());
    return true;
}

QString GapBuffer::getText(TextPos offset, TextPos length) const
{
    if (length <= 0 || Length() == 0)
        return {};
    checkBounds(offset);
    QString out;
    forEachRun(offset, length, [&out](const auto *cells, TextPos n) { CodePoints::append(out, cells, n); });
    return out;
}

void GapBuffer::appendText(QString &out, TextPos offset, TextPos length) const
{
    if (length <= 0 || Length() == 0)
        return;
    checkBounds(offset);
    forEachRun(offset, length, [&out](const auto *cells, TextPos n) { CodePoints::append(out, cells, n); });
}

std::u32string GapBuffer::getCodePoints(TextPos offset, TextPos length) const
{
    if (length <= 0 || Length() == 0)
        return {};
    checkBounds(offset);
    std::u32string out(size_t(std::max<TextPos>(std::min(offset + length, Length()) - offset, 0)), U'\0');
    char32_t *to = out.data();
    forEachRun(offset, length, [&to](const auto *cells, TextPos n) {
        CodePoints::copyCells(cells, int(sizeof(*cells)), to, 4, n);
        to += n;
    });
    return out;
}

char32_t GapBuffer::charAt(TextPos index) const
{
    if (index < 0 || index >= Length())
        return 0;
    const TextPos cell = index < m_gapStart ? index : index + GapLength();
    return CodePoints::withCells(m_buffer->data(), m_buffer->cellWidth(),
                                 [cell](const auto *cells) { return char32_t(cells[cell]); });
}

QString GapBuffer::getCharAt(TextPos index) const
{
    if (index < 0 || index >= Length())
        return {};
    const char32_t c = charAt(index);
    return CodePoints::toQString(&c, 1);
}

void GapBuffer::setText(const QString &text)
{
    // Decode straight into the store, in the narrowest cells the text allows, the first half
    // before the gap and the second after it: UTF-16 never has fewer units than code points,
    // so the store is cut back only when the text holds astral characters. The half is not
    // split inside a surrogate pair.
    const QStringView all(text);
    qsizetype half = all.size() / 2;
    if (half > 0 && half < all.size() && all[half].isLowSurrogate() && all[half - 1].isHighSurrogate())
        ++half;
    const TextPos gap = text.isEmpty() ? 0 : growthFor(text.size());
    const int width = CodePoints::cellWidth(all);
    m_buffer->resizeForNewText(text.size() + gap, width); // in place: a large block is used again
    std::byte *cells = m_buffer->data();
    const TextPos first = CodePoints::decode(all.first(half), cells, width);
    const TextPos second = CodePoints::decode(all.sliced(half), cells + (first + gap) * width, width);
    m_buffer->setSize(first + gap + second);
    m_gapStart = first;
    m_gapEnd = first + gap;
}

void GapBuffer::setText(std::u32string_view text)
{
    const TextPos n = TextPos(text.size());
    const TextPos half = n / 2;
    const TextPos gap = n > 0 ? growthFor(n) : 0;
    const int width = CodePoints::cellWidth(text);
    m_buffer->resizeForNewText(n + gap, width);
    CodePoints::copyCells(text.data(), 4, m_buffer->data(), width, half);
    CodePoints::copyCells(text.data() + half, 4, m_buffer->data() + (half + gap) * width, width, n - half);
    m_gapStart = half;
    m_gapEnd = half + gap;
}

void GapBuffer::setText(std::unique_ptr<IBufferStorage> filled)
{
    m_buffer = std::move(filled);
    const TextPos n = m_buffer->Size();
    m_gapStart = n / 2;
    m_gapEnd = n / 2;
}

void GapBuffer::checkInvariants() const
{
    if (m_gapStart < 0)
        throw std::logic_error("GapBuffer: gapStart below 0");
    if (m_gapEnd < m_gapStart)
        throw std::logic_error("GapBuffer: gapEnd before gapStart");
    if (m_gapEnd > m_buffer->Size())
        throw std::logic_error("GapBuffer: gapEnd past the store");
}
