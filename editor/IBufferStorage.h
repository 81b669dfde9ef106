// IBufferStorage: the backing store of a GapBuffer: a run of cells, one character (one Unicode
// code point) per cell, each cell 1, 2 or 4 bytes wide as the text needs (CodePoints::cellWidth).
//
// The gap buffer reaches its store only through this interface, so the kind of store is chosen
// in one place (GapBuffer::getBufferStorage). Reads and writes never pass the store's end: a run
// that would is cut at the last cell.
#pragma once

#include "TextPos.h"

#include <QString>
#include <cstddef>

class IBufferStorage {
public:
    virtual ~IBufferStorage() = default;

    // Copies count characters of source, from its cell sourceIndex on, into this store from cell
    // destIndex on; narrower source cells are widened. The source must be a store of the same
    // kind (std::bad_cast otherwise) with cells no wider than this store's (std::invalid_argument
    // otherwise).
    virtual void Copy(const IBufferStorage &source, TextPos sourceIndex, TextPos destIndex, TextPos count) = 0;
    [[nodiscard]] virtual TextPos Size() const = 0;
    // Resizes the store; the cells below the smaller of the two sizes keep their contents.
    virtual void setSize(TextPos cells) = 0;
    // Resizes the store for new contents in cells of the width given: nothing need be kept, so
    // nothing is copied.
    virtual void resizeForNewText(TextPos cells, int cellWidth) = 0;
    // The characters of count cells from index (fewer at the end of the store).
    [[nodiscard]] virtual QString StringValue(TextPos index, TextPos count) const = 0;
    // Stores the characters of text into count cells from index; the store's cells are widened
    // first when a character needs wider ones.
    virtual void setStringValue(TextPos index, TextPos count, const QString &text) = 0;

    // The bytes of one cell: 1, 2 or 4.
    [[nodiscard]] virtual int cellWidth() const = 0;
    // The cells themselves, for the buffer's own loops: Size() cells of cellWidth() bytes, read
    // as quint8, char16_t or char32_t.
    [[nodiscard]] virtual std::byte *data() = 0;
    [[nodiscard]] virtual const std::byte *data() const = 0;
};
