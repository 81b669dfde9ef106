// IBufferStorage: the backing store of a GapBuffer: a run of cells, one character (one Unicode
// code point) per cell.
//
// The gap buffer reaches its store only through this interface, so the kind of store is chosen
// in one place (GapBuffer::getBufferStorage). Reads and writes never pass the store's end: a run
// that would is cut at the last cell.
#pragma once

#include "TextPos.h"

#include <QString>

class IBufferStorage {
public:
    virtual ~IBufferStorage() = default;

    // Copies count characters of source, from its cell sourceIndex on, into this store from cell
    // destIndex on. The source must be a store of the same kind (std::bad_cast otherwise).
    virtual void Copy(const IBufferStorage &source, TextPos sourceIndex, TextPos destIndex, TextPos count) = 0;
    [[nodiscard]] virtual TextPos Size() const = 0;
    // Resizes the store; the cells below the smaller of the two sizes keep their contents.
    virtual void setSize(TextPos cells) = 0;
    // Resizes the store for new contents: nothing need be kept, so nothing is copied.
    virtual void resizeForNewText(TextPos cells) = 0;
    // The characters of count cells from index (fewer at the end of the store).
    [[nodiscard]] virtual QString StringValue(TextPos index, TextPos count) const = 0;
    // Stores the characters of text into count cells from index.
    virtual void setStringValue(TextPos index, TextPos count, const QString &text) = 0;

    // The cells themselves, for the buffer's own loops (one code point each).
    [[nodiscard]] virtual char32_t *cells() = 0;
    [[nodiscard]] virtual const char32_t *cells() const = 0;
};
