#include "MemoryBlockStorageWide.h"

#include "CodePoints.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

MemoryBlockStorageWide::MemoryBlockStorageWide(TextPos size)
    : m_cells(size > 0 ? std::make_unique_for_overwrite<char32_t[]>(size_t(size)) : nullptr)
    , m_size(std::max<TextPos>(size, 0))
    , m_capacity(m_size)
{
}

void MemoryBlockStorageWide::Copy(const IBufferStorage &source, TextPos sourceIndex, TextPos destIndex, TextPos count)
{
    if (count <= 0 || source.Size() == 0)
        return;
    const auto &wide = dynamic_cast<const MemoryBlockStorageWide &>(source); // std::bad_cast for another kind
    if (sourceIndex < 0 || destIndex < 0 || sourceIndex >= wide.m_size || destIndex >= m_size)
        return;
    const TextPos n = std::min({count, wide.m_size - sourceIndex, m_size - destIndex});
    std::memmove(m_cells.get() + destIndex, wide.m_cells.get() + sourceIndex, size_t(n) * sizeof(char32_t));
}

void MemoryBlockStorageWide::setSize(TextPos cells)
{
    resize(cells, true);
}

void MemoryBlockStorageWide::resizeForNewText(TextPos cells)
{
    resize(cells, false);
}

void MemoryBlockStorageWide::resize(TextPos cells, bool keep)
{
    cells = std::max<TextPos>(cells, 0);
    if (cells <= m_capacity && cells >= m_capacity / 4) {
        m_size = cells;
        return;
    }
    std::unique_ptr<char32_t[]> block = cells > 0 ? std::make_unique_for_overwrite<char32_t[]>(size_t(cells)) : nullptr;
    if (const TextPos kept = std::min(cells, m_size); keep && kept > 0)
        std::memcpy(block.get(), m_cells.get(), size_t(kept) * sizeof(char32_t));
    m_cells = std::move(block);
    m_size = cells;
    m_capacity = cells;
}

QString MemoryBlockStorageWide::StringValue(TextPos index, TextPos count) const
{
    if (count <= 0 || index < 0 || index >= m_size)
        return {};
    return CodePoints::toQString(m_cells.get() + index, std::min(count, m_size - index));
}

void MemoryBlockStorageWide::setStringValue(TextPos index, TextPos count, const QString &text)
{
    if (count <= 0 || index < 0 || index >= m_size)
        return;
    const std::u32string cells = CodePoints::toUtf32(text);
    const TextPos n = std::min({count, TextPos(cells.size()), m_size - index});
    std::memcpy(m_cells.get() + index, cells.data(), size_t(n) * sizeof(char32_t));
}
