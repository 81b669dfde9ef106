// TextWord: the compact form in which a TextLine keeps its words: 12 bytes a word instead of a
// TextSegment's 64, because a big clip's lines hold millions of them.
//
// A word holds its range (offset and length relative to the line start, in characters), its
// kind (TextSegment::Kind) and the number of its style. The widths words were measured with are
// the line's, kept only for lines that were measured. Styles (text colour, background colour, bold, italic, underline) are kept
// once for the whole program in an append-only table (TextStyles), so a word of the hundredth
// line shares its style with the same word of the first.
//
// Threads: styles are added from any thread (the highlighter's, the main thread's plain split)
// and read from any thread. An entry never changes once made, and a style number reaches another
// thread only with the words that hold it (under the field's LinesLock), so reading takes no
// lock.
#pragma once

#include "TextSegment.h"

#include <QRgb>
#include <QtGlobal>

// A word's colours and font styles; HasBackgroundColor of a segment is background != 0.
struct TextStyle {
    QRgb text = 0;
    QRgb background = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const TextStyle &) const = default;
};

namespace TextStyles {

// The number of the style, made on first demand. Answers 0 (the plain black style) once the
// table holds MaxStyles styles, with one warning in the log: styles come from definitions and
// themes, so a real program never gets near that.
[[nodiscard]] quint16 numberOf(const TextStyle &style);
// The style of a number that numberOf answered.
[[nodiscard]] const TextStyle &style(quint16 number);

inline constexpr int MaxStyles = 65536;

} // namespace TextStyles

class TextWord {
public:
    TextWord() = default;
    TextWord(TextPos offset, TextPos length, qint64 type, quint16 styleNumber)
        : m_offset(quint32(offset))
        , m_length(quint32(length))
        , m_style(styleNumber)
        , Type(quint8(type))
    {
    }
    // The segment's range, kind, colours and styles.
    explicit TextWord(const TextSegment &segment);

    [[nodiscard]] TextPos Offset() const { return TextPos(m_offset); }
    [[nodiscard]] TextPos Length() const { return TextPos(m_length); }
    [[nodiscard]] TextPos EndOffset() const { return Offset() + Length(); }
    void setLength(TextPos length) { m_length = quint32(length); }
    [[nodiscard]] quint16 styleNumber() const { return m_style; }
    [[nodiscard]] const TextStyle &style() const { return TextStyles::style(m_style); }
    [[nodiscard]] bool HasBackgroundColor() const { return style().background != 0; }
    // The word as a full segment (range, kind, colours, styles; not measured), for whoever
    // needs one.
    [[nodiscard]] TextSegment segment() const;

private:
    quint32 m_offset = 0;
    quint32 m_length = 0;
    quint16 m_style = 0;

public:
    quint8 Type = TextSegment::Text;
};

static_assert(sizeof(TextWord) == 12, "a word stays 12 bytes: a big clip holds millions");
