/*
 * Keeps text as fixed-width cells and funnels every change of size or width through resize(),
 * which decides between reusing the block and replacing it. Reads and writes clip their range to
 * the cells in use, and a start outside them does nothing. Storing text widens the whole store
 * first when a character needs wider cells, while copying from a wider store throws.
 */
#include "MemoryBlockStorageWide.h"

#include "CodePoints.h"

#include <algorithm>
#include <stdexcept>
#include <typeinfo>

MemoryBlockStorageWide::MemoryBlockStorageWide(TextPos size, int cellWidth)
    : m_width(cellWidth)
{
    resize(size, cellWidth, false);
}

void MemoryBlockStorageWide::Copy(const IBufferStorage &source, TextPos sourceIndex, TextPos destIndex, TextPos count)
{
    // Tested before the cast, so an empty source of another kind is accepted as nothing to copy.
    if (count <= 0 || source.Size() == 0)
        return;
    const auto &block = dynamic_cast<const MemoryBlockStorageWide &>(source); // std::bad_cast for another kind
    if (block.m_width > m_width)
        throw std::invalid_argument("MemoryBlockStorageWide: a copy from wider cells");
    if (sourceIndex < 0 || destIndex < 0 || sourceIndex >= block.m_size || destIndex >= m_size)
        return;
    const TextPos n = std::min({count, block.m_size - sourceIndex, m_size - destIndex});
    CodePoints::copyCells(block.m_block.get() + sourceIndex * block.m_width, block.m_width,
                          m_block.get() + destIndex * m_width, m_width, n);
}

void MemoryBlockStorageWide::setSize(TextPos cells)
{
    resize(cells, m_width, true);
}

void MemoryBlockStorageWide::resizeForNewText(TextPos cells, int cellWidth)
{
    resize(cells, cellWidth, false);
}

void MemoryBlockStorageWide::resize(TextPos cells, int width, bool keep)
{
    cells = std::max<TextPos>(cells, 0);
    const TextPos bytes = cells * width;
    // With a capacity of 400 bytes, 100 to 400 bytes reuse the block and 99 replace it. Kept cells
    // cannot stay in place under a new width, because their offsets and sizes would no longer
    // match.
    if (bytes <= m_capacity && bytes >= m_capacity / 4 && (!keep || width == m_width)) {
        m_size = cells;
        m_width = width;
        return;
    }
    // Allocated before any member changes, so a failed allocation leaves the store as it was.
    // Cells beyond those copied hold no defined value until they are written.
    std::unique_ptr<std::byte[]> block = bytes > 0 ? std::make_unique_for_overwrite<std::byte[]>(size_t(bytes)) : nullptr;
    if (const TextPos kept = std::min(cells, m_size); keep && kept > 0)
        CodePoints::copyCells(m_block.get(), m_width, block.get(), width, kept);
    m_block = std::move(block);
    m_size = cells;
    m_capacity = bytes;
    m_width = width;
}

QString MemoryBlockStorageWide::StringValue(TextPos index, TextPos count) const
{
    if (count <= 0 || index < 0 || index >= m_size)
        return {};
    const TextPos n = std::min(count, m_size - index);
    QString out;
    CodePoints::withCells(m_block.get() + index * m_width, m_width,
                          [&](const auto *cells) { CodePoints::append(out, cells, n); });
    return out;
}

void MemoryBlockStorageWide::setStringValue(TextPos index, TextPos count, const QString &text)
{
    if (count <= 0 || index < 0 || index >= m_size)
        return;
    const std::u32string cells = CodePoints::toUtf32(text);
    // The width is taken from the whole text, even when count cuts it short below.
    if (const int wanted = CodePoints::cellWidth(cells); wanted > m_width)
        resize(m_size, wanted, true);
    const TextPos n = std::min({count, TextPos(cells.size()), m_size - index});
    CodePoints::copyCells(cells.data(), 4, m_block.get() + index * m_width, m_width, n);
}
