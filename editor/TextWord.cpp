#include "TextWord.h"

#include <QHash>
#include <QtDebug>
#include <array>
#include <atomic>
#include <mutex>

namespace {

// The table: MaxStyles entries in blocks made as needed, so it costs a block until it grows.
constexpr int BlockBits = 10;
constexpr int BlockSize = 1 << BlockBits;
constexpr int BlockCount = TextStyles::MaxStyles / BlockSize;

struct StyleKey {
    quint64 colours; // text in the high half, background in the low half
    quint8 flags;
    bool operator==(const StyleKey &) const = default;
};

size_t qHash(const StyleKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.colours, key.flags);
}

StyleKey keyOf(const TextStyle &style)
{
    return {quint64(style.text) << 32 | style.background,
            quint8((style.bold ? 1 : 0) | (style.italic ? 2 : 0) | (style.underline ? 4 : 0))};
}

class StyleTable {
public:
    StyleTable()
    {
        for (auto &block : m_blocks)
            block.store(nullptr, std::memory_order_relaxed);
        (void)add(TextStyle{}); // number 0: the plain black style
    }

    quint16 add(const TextStyle &style)
    {
        const StyleKey key = keyOf(style);
        const std::lock_guard<std::mutex> guard(m_mutex);
        const auto found = m_numbers.constFind(key);
        if (found != m_numbers.constEnd())
            return *found;
        if (m_count == TextStyles::MaxStyles) {
            if (!m_warned)
                qWarning("The editor's style table is full: further styles are drawn plain.");
            m_warned = true;
            return 0;
        }
        const int number = m_count;
        TextStyle *block = m_blocks[size_t(number >> BlockBits)].load(std::memory_order_relaxed);
        if (!block) {
            block = new TextStyle[BlockSize]; // kept for the program's life, as the table is
            m_blocks[size_t(number >> BlockBits)].store(block, std::memory_order_release);
        }
        block[number & (BlockSize - 1)] = style;
        ++m_count;
        m_numbers.insert(key, quint16(number));
        return quint16(number);
    }

    const TextStyle &at(quint16 number) const
    {
        return m_blocks[size_t(number >> BlockBits)].load(std::memory_order_acquire)[number & (BlockSize - 1)];
    }

private:
    std::mutex m_mutex;
    QHash<StyleKey, quint16> m_numbers;
    std::array<std::atomic<TextStyle *>, BlockCount> m_blocks;
    int m_count = 0;
    bool m_warned = false;
};

StyleTable &table()
{
    static StyleTable *styles = new StyleTable; // never destroyed: lines may outlive statics
    return *styles;
}

} // namespace

namespace TextStyles {

quint16 numberOf(const TextStyle &style)
{
    // Each thread remembers the styles it asked for last, so colouring a line takes no lock: a
    // definition's words come in a handful of styles.
    struct Recent {
        StyleKey key{};
        quint16 number = 0;
        bool used = false;
    };
    thread_local std::array<Recent, 64> recent;
    const StyleKey key = keyOf(style);
    const quint64 mixed = (key.colours ^ key.flags) * 0x9E3779B97F4A7C15ull;
    Recent &slot = recent[size_t(mixed >> 58)]; // the top 6 bits: one of the 64 slots
    if (slot.used && slot.key == key)
        return slot.number;
    const quint16 number = table().add(style);
    slot = {key, number, true};
    return number;
}

const TextStyle &style(quint16 number)
{
    return table().at(number);
}

} // namespace TextStyles

TextWord::TextWord(const TextSegment &segment)
    : TextWord(segment.Offset(), segment.Length(), segment.Type,
               TextStyles::numberOf({segment.TextColor, segment.BackgroundColor, segment.Bold, segment.Italic,
                                     segment.Underline}))
{
}

TextSegment TextWord::segment() const
{
    const TextStyle &s = style();
    return TextSegment(Offset(), Length(), Type, s.text, s.background, s.bold, s.italic, s.underline);
}
