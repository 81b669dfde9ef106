// TextAdvances: how wide a text is in one font and style, from the advances of its characters,
// without having the text engine shape it. The editor measures a line's words by it before they
// are drawn: a line of millions of characters holds hundreds of thousands of words, and shaping
// each (some microseconds a word) would stop the window for seconds, while only the words on the
// screen are ever seen.
//
// One table per font name, size and style (bold, italic; underline changes no advance), made on
// first demand and kept for the program's life. It knows:
//   - the advance of each printable ASCII character (U+0020 to U+007E) alone;
//   - whether they all advance alike, alone and in any run (no kerning): a fixed-pitch font, as
//     the XML view's. Then a run of them is its count of advances, which is exact;
//   - otherwise the kerning of each pair of those characters, measured the first time the pair
//     is met. A word of them is then the sum of its characters' advances and of its pairs'
//     kerning: what the text engine answers for the words of the usual Latin fonts (ligatures and
//     contextual forms aside), but an estimate;
//   - the advance of any other character alone, measured once; a text holding one is an estimate.
// An estimate is for where the text is not seen; what is drawn is measured by the text engine
// (measure()), and so is whatever the caller needs exactly.
//
// Main thread only (painting and hit testing); the tables are not locked.
#pragma once

#include "TextPos.h"

#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <QStringView>
#include <memory>
#include <optional>

class GapBuffer;

namespace toolkit {
class Graphics;
}

class TextAdvances {
public:
    // The table of the context's font and style as they are set now.
    [[nodiscard]] static TextAdvances &of(toolkit::Graphics &g);
    // A font name as a small key, compared without regard to letter case (never 0).
    [[nodiscard]] static int fontKey(const QString &name);

    struct Width {
        double width = 0;
        bool exact = false; // what the text engine answers; otherwise an estimate
    };
    // The width of the n characters of storage from offset. With forScreen, U+0001 counts as the
    // "␀" that the screen shows for it.
    [[nodiscard]] Width estimate(const GapBuffer &storage, TextPos offset, TextPos n, bool forScreen);
    [[nodiscard]] Width estimate(QStringView text);
    // The same of n cells of a text store (GapBuffer::forEachRun: quint8, char16_t or char32_t),
    // one character each.
    template <class Cell>
    [[nodiscard]] Width estimate(const Cell *cells, TextPos n, bool forScreen)
    {
        return estimateCells(cells, n, forScreen);
    }
    // The advance every printable ASCII character has, alone and in any run; nothing in a font
    // whose characters differ or kern.
    [[nodiscard]] std::optional<double> uniformAdvance() const { return m_uniform; }
    // A space alone.
    [[nodiscard]] Width space() const { return {m_ascii[0], true}; }
    // What the text engine answers for the text (a run of printable ASCII in a uniform font by
    // its count, which is the same). Texts of up to 64 characters measured by the engine are
    // remembered, up to 65,536 of them: a text of words repeats its words.
    [[nodiscard]] double measure(const QString &text);

    // How many texts the text engine has measured for the editor's lines, for tests that show
    // what a paint or a measure shapes.
    [[nodiscard]] static qint64 shapedCount();

private:
    static constexpr char32_t kFirst = 0x20; // the printable ASCII characters: U+0020 to U+007E
    static constexpr int kCount = 95;
    [[nodiscard]] static bool printable(char32_t c) { return c - kFirst < char32_t(kCount); }

    explicit TextAdvances(const QFontMetricsF &metrics);
    // The kerning of two printable ASCII characters, measured the first time.
    [[nodiscard]] float pair(char32_t a, char32_t b)
    {
        if (m_pairs) {
            const float kerning = m_pairs[size_t(a - kFirst) * kCount + size_t(b - kFirst)];
            if (kerning == kerning) // not NaN: known
                return kerning;
        }
        return measurePair(char16_t(a), char16_t(b));
    }
    float measurePair(char16_t a, char16_t b);
    [[nodiscard]] double other(char32_t c, bool forScreen);
    // Adds the advances of the cells (and the kerning of their pairs, after `previous`).
    template <class Cell>
    void add(const Cell *cells, TextPos n, bool forScreen, double &width, bool &exact, char32_t &previous)
    {
        if (m_uniform) {
            // One pass without an early exit, which the compiler turns into wide compares.
            TextPos counted = 0;
            for (TextPos i = 0; i < n; ++i)
                counted += printable(char32_t(cells[i])) ? 1 : 0;
            width += *m_uniform * double(counted);
            if (counted == n)
                return;
            for (TextPos i = 0; i < n; ++i) {
                if (!printable(char32_t(cells[i]))) {
                    width += other(char32_t(cells[i]), forScreen);
                    exact = false;
                }
            }
            return;
        }
        for (TextPos i = 0; i < n; ++i) {
            const char32_t c = char32_t(cells[i]);
            if (printable(c)) {
                width += m_ascii[c - kFirst];
                if (printable(previous))
                    width += pair(previous, c);
            } else {
                width += other(c, forScreen);
                exact = false;
            }
            previous = c;
        }
    }
    template <class Cell>
    [[nodiscard]] Width estimateCells(const Cell *cells, TextPos n, bool forScreen)
    {
        Width w;
        w.exact = true;
        char32_t previous = 0;
        add(cells, n, forScreen, w.width, w.exact, previous);
        // Alone, a character measures as the table has it; kerned pairs are an estimate.
        w.exact = w.exact && (m_uniform || n <= 1);
        return w;
    }

    QFontMetricsF m_metrics;
    double m_ascii[95] = {};
    std::optional<double> m_uniform;
    std::unique_ptr<float[]> m_pairs; // 95 x 95 kernings, NaN until measured; made on first need
    QHash<char32_t, double> m_others;
    QHash<QString, double> m_measured;
};
