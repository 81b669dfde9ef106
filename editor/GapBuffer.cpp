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

std::unique_ptr<IBufferStorage> GapBuffer::getBufferStorage(TextPos size)
{
    return std::make_unique<MemoryBlockStorageWide>(size);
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
    char32_t *cells = m_buffer->cells();
    const TextPos gap = GapLength();
    if (position < m_gapStart) {
        const TextPos n = m_gapStart - position;
        std::memmove(cells + position + gap, cells + position, size_t(n) * sizeof(char32_t));
        m_gapStart -= n;
        m_gapEnd -= n;
    } else {
        const TextPos n = position - m_gapStart;
        std::memmove(cells + m_gapStart, cells + m_gapEnd, size_t(n) * sizeof(char32_t));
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

void GapBuffer::ensureBufferSize(TextPos n)
{
    const TextPos gap = GapLength();
    const TextPos length = Length();
    TextPos wanted = gap;
    if (gap < n || (gap > kShrinkFloor && gap > 2 * length)) {
        // Grown when too small; cut back only when far larger than the text (a large removal).
        wanted = std::max(n, growthFor(length + n));
    }
    const TextPos delta = wanted - gap;
    if (delta == 0)
        return;
    std::unique_ptr<IBufferStorage> store = getBufferStorage(m_buffer->Size() + delta);
    store->Copy(*m_buffer, 0, 0, m_gapStart);
    const TextPos after = m_buffer->Size() - m_gapEnd;
    store->Copy(*m_buffer, m_gapEnd, store->Size() - after, after);
    m_buffer = std::move(store);
    m_gapEnd += delta;
}

void GapBuffer::replace(TextPos offset, TextPos length, const QString &text)
{
    replace(offset, length, CodePoints::toUtf32(text));
}

void GapBuffer::replace(TextPos offset, TextPos length, std::u32string_view text)
{
    const TextPos n = TextPos(text.size());
    checkBounds(offset);
    placeGap(offset);
    // The gap swallows the replaced characters first (a length past the end stops at the end),
    // so a replacement by a text of the same size needs no room.
    setGapEnd(m_gapEnd + std::max<TextPos>(length, 0));
    ensureBufferSize(n);
    if (n > 0)
        std::memcpy(m_buffer->cells() + m_gapStart, text.data(), size_t(n) * sizeof(char32_t));
    m_gapStart += n;
}

bool GapBuffer::remove(TextPos offset, TextPos length)
{
    if (offset < 0 || offset > Length() || Length() == 0)
        return false;
    replace(offset, length, std::u32string_view());
    return true;
}

void GapBuffer::copyOut(TextPos offset, TextPos length, char32_t *out) const
{
    forEachRun(offset, length, [&out](const char32_t *cells, TextPos n) {
        std::memcpy(out, cells, size_t(n) * sizeof(char32_t));
        out += n;
    });
}

QString GapBuffer::getText(TextPos offset, TextPos length) const
{
    if (length <= 0 || Length() == 0)
        return {};
    checkBounds(offset);
    QString out;
    forEachRun(offset, length, [&out](const char32_t *cells, TextPos n) { CodePoints::append(out, cells, n); });
    return out;
}

void GapBuffer::appendText(QString &out, TextPos offset, TextPos length) const
{
    if (length <= 0 || Length() == 0)
        return;
    checkBounds(offset);
    forEachRun(offset, length, [&out](const char32_t *cells, TextPos n) { CodePoints::append(out, cells, n); });
}

std::u32string GapBuffer::getCodePoints(TextPos offset, TextPos length) const
{
    if (length <= 0 || Length() == 0)
        return {};
    checkBounds(offset);
    std::u32string out(size_t(std::max<TextPos>(std::min(offset + length, Length()) - offset, 0)), U'\0');
    copyOut(offset, length, out.data());
    return out;
}

char32_t GapBuffer::charAt(TextPos index) const
{
    if (index < 0 || index >= Length())
        return 0;
    return m_buffer->cells()[index < m_gapStart ? index : index + GapLength()];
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
    // Decode straight into the store, the first half before the gap and the second after it:
    // UTF-16 never has fewer units than code points, so the store is cut back only when the
    // text holds astral characters. The half is not split inside a surrogate pair.
    const QStringView all(text);
    qsizetype half = all.size() / 2;
    if (half > 0 && half < all.size() && all[half].isLowSurrogate() && all[half - 1].isHighSurrogate())
        ++half;
    const TextPos gap = text.isEmpty() ? 0 : growthFor(text.size());
    m_buffer->resizeForNewText(text.size() + gap); // in place: a large block is used again
    char32_t *cells = m_buffer->cells();
    const TextPos first = CodePoints::decode(all.first(half), cells);
    const TextPos second = CodePoints::decode(all.sliced(half), cells + first + gap);
    m_buffer->setSize(first + gap + second);
    m_gapStart = first;
    m_gapEnd = first + gap;
}

void GapBuffer::setText(std::u32string_view text)
{
    const TextPos n = TextPos(text.size());
    const TextPos half = n / 2;
    const TextPos gap = n > 0 ? growthFor(n) : 0;
    m_buffer->resizeForNewText(n + gap);
    if (n > 0) {
        std::memcpy(m_buffer->cells(), text.data(), size_t(half) * sizeof(char32_t));
        std::memcpy(m_buffer->cells() + half + gap, text.data() + half, size_t(n - half) * sizeof(char32_t));
    }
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
