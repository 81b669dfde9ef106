// MemoryBlockStorageWide: the one kind of GapBuffer store: a block of 32-bit cells, each holding
// one character as a UTF-32 code unit, so every offset is a cell index.
//
// The block is kept when the store shrinks to no less than a quarter of it, so loading one large
// text after another reuses the memory (no fresh pages to fault in); Size() is always the
// number of cells in use.
#pragma once

#include "IBufferStorage.h"

#include <memory>

class MemoryBlockStorageWide : public IBufferStorage {
public:
    explicit MemoryBlockStorageWide(TextPos size = 0);

    void Copy(const IBufferStorage &source, TextPos sourceIndex, TextPos destIndex, TextPos count) override;
    [[nodiscard]] TextPos Size() const override { return m_size; }
    void setSize(TextPos cells) override;
    void resizeForNewText(TextPos cells) override;
    [[nodiscard]] QString StringValue(TextPos index, TextPos count) const override;
    void setStringValue(TextPos index, TextPos count, const QString &text) override;

    [[nodiscard]] char32_t *cells() override { return m_cells.get(); }
    [[nodiscard]] const char32_t *cells() const override { return m_cells.get(); }

private:
    void resize(TextPos cells, bool keep);

    std::unique_ptr<char32_t[]> m_cells; // m_capacity cells; not initialised where nothing was stored
    TextPos m_size = 0;
    TextPos m_capacity = 0;
};
