// DataRange: a half-open range of positions, [Offset, EndOffset), of characters (a selection, a
// placeholder's label) or of lines (a changed-line range: Offset the first line, Length the
// number of lines).
//
// Promise: the three tests read Offset(), Length() and EndOffset() through the (virtual)
// accessors and check nothing else: negative lengths are neither refused nor normalised.
// setLength() to a value other than the stored one raises Event_LengthChanged() after storing
// it; the constructors and setOffset() raise nothing.
#pragma once

#include "TextPos.h"

#include <QString>

class DataRange {
public:
    DataRange() = default;
    DataRange(TextPos offset, TextPos length) : m_offset(offset), m_length(length) {}
    virtual ~DataRange() = default;
    DataRange(const DataRange &) = default;
    DataRange &operator=(const DataRange &) = default;

    [[nodiscard]] virtual TextPos Offset() const { return m_offset; }
    virtual void setOffset(TextPos offset) { m_offset = offset; }
    [[nodiscard]] virtual TextPos Length() const { return m_length; }
    virtual void setLength(TextPos length);
    [[nodiscard]] TextPos EndOffset() const { return Offset() + Length(); }
    // "[3,7[" for the range at 3 of length 4 (half-open notation), for diagnostics.
    [[nodiscard]] QString DebugDescription() const;

    // Offset <= position < EndOffset; an empty range contains nothing.
    [[nodiscard]] virtual bool InRange(TextPos position) const;
    // Shares or touches: touching ranges and two empty ranges at one place count.
    [[nodiscard]] bool OverlapsOrTouchesRange(const DataRange &other) const;
    // Shares a position: touching ranges do not; an empty range strictly inside another does.
    [[nodiscard]] bool OverlapsRange(const DataRange &other) const;

protected:
    virtual void Event_LengthChanged() {}

    TextPos m_offset = 0;
    TextPos m_length = 0;
};
