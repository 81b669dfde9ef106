// SplitVector<T>: an array with a gap at the place of the last insertion or removal, for the
// editor's per-line tables (line starts, line slots).
//
// Promise: inserting or erasing at the gap costs O(count); moving the gap costs the number of
// elements between the old and the new place; element access is O(1). The backing store grows
// geometrically (the grow step doubles until it is at least a sixth of the size), so a run of
// insertions reallocates O(log n) times.
// Invariants: 0 <= part1Length <= size(); the gap holds default-constructed (or moved-from)
// elements that mean nothing; elements keep their order across every gap move.
// Out of range: at(i) with i outside [0, size()) is a caller error (QB_ASSERT, answers a dummy).
#pragma once

#include "toolkit/Assert.h"

#include <QtGlobal>
#include <algorithm>
#include <utility>
#include <vector>

template <class T>
class SplitVector {
public:
    [[nodiscard]] qsizetype size() const { return m_lengthBody; }
    [[nodiscard]] bool empty() const { return m_lengthBody == 0; }

    [[nodiscard]] const T &at(qsizetype i) const
    {
        QB_ASSERT(i >= 0 && i < m_lengthBody, return dummy());
        return i < m_part1Length ? m_body[size_t(i)] : m_body[size_t(i + m_gapLength)];
    }
    [[nodiscard]] T &at(qsizetype i)
    {
        QB_ASSERT(i >= 0 && i < m_lengthBody, return dummy());
        return i < m_part1Length ? m_body[size_t(i)] : m_body[size_t(i + m_gapLength)];
    }
    [[nodiscard]] const T &operator[](qsizetype i) const { return at(i); }
    [[nodiscard]] T &operator[](qsizetype i) { return at(i); }

    void insert(qsizetype position, T value)
    {
        QB_ASSERT(position >= 0 && position <= m_lengthBody, return);
        roomFor(1);
        gapTo(position);
        m_body[size_t(m_part1Length)] = std::move(value);
        ++m_part1Length;
        ++m_lengthBody;
        --m_gapLength;
    }
    // Inserts count copies of value.
    void insertValue(qsizetype position, qsizetype count, const T &value)
    {
        QB_ASSERT(position >= 0 && position <= m_lengthBody && count >= 0, return);
        if (count == 0)
            return;
        roomFor(count);
        gapTo(position);
        std::fill_n(m_body.begin() + m_part1Length, count, value);
        m_part1Length += count;
        m_lengthBody += count;
        m_gapLength -= count;
    }
    // Inserts count elements taken from values.
    template <class It>
    void insertRange(qsizetype position, It values, qsizetype count)
    {
        QB_ASSERT(position >= 0 && position <= m_lengthBody && count >= 0, return);
        if (count == 0)
            return;
        roomFor(count);
        gapTo(position);
        std::copy_n(values, count, m_body.begin() + m_part1Length);
        m_part1Length += count;
        m_lengthBody += count;
        m_gapLength -= count;
    }
    void erase(qsizetype position) { eraseRange(position, 1); }
    void eraseRange(qsizetype position, qsizetype count)
    {
        QB_ASSERT(position >= 0 && count >= 0 && position + count <= m_lengthBody, return);
        if (count == 0)
            return;
        if (position == 0 && count == m_lengthBody) {
            clear();
            return;
        }
        gapTo(position);
        // The erased elements join the gap; reset them so they release what they hold.
        for (qsizetype i = 0; i < count; ++i)
            m_body[size_t(m_part1Length + m_gapLength + i)] = T();
        m_lengthBody -= count;
        m_gapLength += count;
    }
    // Empties the array but keeps its store, so a table of the same size is refilled without
    // allocating (trimToSize() gives back a store that has become far too large).
    void clear()
    {
        forRangeOf(*this, 0, m_lengthBody, [](T &element) { element = T(); });
        m_lengthBody = m_part1Length = 0;
        m_gapLength = qsizetype(m_body.size());
    }
    // Reallocates to size() plus the grow step when the store is more than twice that.
    void trimToSize()
    {
        const qsizetype wanted = m_lengthBody + m_growSize;
        if (qsizetype(m_body.size()) <= 2 * wanted)
            return;
        std::vector<T> body;
        body.resize(size_t(wanted));
        gapTo(m_lengthBody);
        std::move(m_body.begin(), m_body.begin() + m_lengthBody, body.begin());
        m_body = std::move(body);
        m_gapLength = wanted - m_lengthBody;
    }
    // Makes room for `count` more elements without reallocating.
    void reserve(qsizetype count)
    {
        if (count > m_lengthBody)
            roomFor(count - m_lengthBody);
    }

    // Calls f(element) for the elements [from, to), in order.
    template <class F>
    void forRange(qsizetype from, qsizetype to, F &&f) const { forRangeOf(*this, from, to, f); }
    template <class F>
    void forRange(qsizetype from, qsizetype to, F &&f) { forRangeOf(*this, from, to, f); }

    // -- for tests: a small first grow step makes small tables reach the grow code.
    void setGrowSizeForTesting(qsizetype n) { m_growSize = std::max<qsizetype>(n, 1); }
    [[nodiscard]] qsizetype capacity() const { return qsizetype(m_body.size()); }
    [[nodiscard]] qsizetype gapPosition() const { return m_part1Length; }

private:
    template <class Self, class F>
    static void forRangeOf(Self &self, qsizetype from, qsizetype to, F &&f)
    {
        from = std::max<qsizetype>(from, 0);
        to = std::min(to, self.m_lengthBody);
        for (qsizetype i = from; i < to && i < self.m_part1Length; ++i)
            f(self.m_body[size_t(i)]);
        for (qsizetype i = std::max(from, self.m_part1Length); i < to; ++i)
            f(self.m_body[size_t(i + self.m_gapLength)]);
    }

    static T &dummy()
    {
        static T value{};
        value = T();
        return value;
    }

    void gapTo(qsizetype position)
    {
        if (position == m_part1Length)
            return;
        if (position < m_part1Length) {
            // Elements [position, part1) move to the end of the gap.
            std::move_backward(m_body.begin() + position, m_body.begin() + m_part1Length,
                               m_body.begin() + m_part1Length + m_gapLength);
        } else {
            // Elements after the gap up to `position` move to its start.
            std::move(m_body.begin() + m_part1Length + m_gapLength, m_body.begin() + position + m_gapLength,
                      m_body.begin() + m_part1Length);
        }
        m_part1Length = position;
    }

    void roomFor(qsizetype count)
    {
        if (m_gapLength >= count)
            return;
        while (m_growSize < m_lengthBody / 6)
            m_growSize *= 2;
        const qsizetype newSize = m_lengthBody + count + m_growSize;
        std::vector<T> body;
        body.resize(size_t(newSize));
        std::move(m_body.begin(), m_body.begin() + m_part1Length, body.begin());
        const qsizetype part2 = m_lengthBody - m_part1Length;
        std::move(m_body.begin() + m_part1Length + m_gapLength, m_body.end(), body.end() - part2);
        m_body = std::move(body);
        m_gapLength = newSize - m_lengthBody;
    }

    std::vector<T> m_body;
    qsizetype m_lengthBody = 0;  // elements held
    qsizetype m_part1Length = 0; // elements before the gap
    qsizetype m_gapLength = 0;
    qsizetype m_growSize = 8;
};
