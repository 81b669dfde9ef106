// MemoryBlockStorageWide: the one kind of GapBuffer store: a block of cells of one width (1, 2 or 4
// bytes), each holding one character's code point, so every offset is a cell index.
//
// The block is kept when the store shrinks to no less than a quarter of it (counted in bytes),
// so loading one large text after another reuses the memory (no fresh pages to fault in);
// Size() is always the number of cells in use.
#pragma once

#include "IBufferStorage.h"

#include <memory>

class MemoryBlockStorageWide : public IBufferStorage {
public:
    explicit MemoryBlockStorageWide(TextPos size = 0, int cellWidth = 1);

    void Copy(const IBufferStorage &source, TextPos sourceIndex, TextPos destIndex, TextPos count) override;
    [[nodiscard]] TextPos Size() const override { return m_size; }
    void setSize(TextPos cells) override;
    void resizeForNewText(TextPos cells, int cellWidth) override;
    [[nodiscard]] QString StringValue(TextPos index, TextPos count) const override;
    void setStringValue(TextPos index, TextPos count, const QString &text) override;

    [[nodiscard]] int cellWidth() const override { return m_width; }
    [[nodiscard]] std::byte *data() override { return m_block.get(); }
    [[nodiscard]] const std::byte *data() const override { return m_block.get(); }

private:
    void resize(TextPos cells, int width, bool keep);

    std::unique_ptr<std::byte[]> m_block; // m_capacity bytes; not initialised where nothing was stored
    TextPos m_size = 0;                   // cells in use
    TextPos m_capacity = 0;               // bytes
    int m_width = 1;
};
