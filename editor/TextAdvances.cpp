#include "TextAdvances.h"

#include "GapBuffer.h"
#include "toolkit/Graphics.h"

#include <QHash>
#include <cmath>
#include <limits>

namespace {

constexpr char32_t kFirst = 0x20; // the printable ASCII characters: U+0020 to U+007E
constexpr int kCount = 95;

bool printable(char32_t c)
{
    return c - kFirst < char32_t(kCount);
}

qint64 shaped = 0;

// The text engine's width of a text, counted for the tests.
double engineWidth(const QFontMetricsF &metrics, const QString &text)
{
    ++shaped;
    return metrics.horizontalAdvance(text);
}

} // namespace

int TextAdvances::fontKey(const QString &name)
{
    static QHash<QString, int> keys;
    const QString folded = name.toCaseFolded();
    auto it = keys.constFind(folded);
    if (it == keys.constEnd())
        it = keys.insert(folded, int(keys.size()) + 1);
    return *it;
}

TextAdvances &TextAdvances::of(toolkit::Graphics &g)
{
    // By the font's name, size and style as the context holds them (a QFont's own key is text
    // made anew at each call, which costs more than the measuring it saves).
    static QHash<quint64, TextAdvances *> tables; // kept for the program's life
    static QString lastName; // the font name of the last call, and its key
    static int lastNameKey = 0;
    if (const QString name = g.TextFont(); name != lastName || lastNameKey == 0) {
        lastName = name;
        lastNameKey = fontKey(name);
    }
    const quint64 key = quint64(lastNameKey) << 32 ^ quint64(qRound(g.TextSize() * 64)) << 2 ^ quint64(g.Bold()) << 1 ^
                        quint64(g.Italic());
    TextAdvances *&table = tables[key];
    if (!table)
        table = new TextAdvances(g.metrics());
    return *table;
}

TextAdvances::TextAdvances(const QFontMetricsF &metrics)
    : m_metrics(metrics)
{
    QString all;
    for (int i = 0; i < kCount; ++i) {
        const QChar c(char16_t(kFirst + char32_t(i)));
        m_ascii[i] = m_metrics.horizontalAdvance(QString(c));
        all.append(c);
    }
    const double advance = m_ascii['M' - kFirst];
    bool uniform = advance > 0;
    for (const double a : m_ascii)
        uniform = uniform && a == advance;
    // Pairs a proportional font kerns, and every character in one run.
    const QString pairs = QStringLiteral("AVATToWAYvLTFaP.r,y.");
    uniform = uniform && m_metrics.horizontalAdvance(all) == advance * double(all.size()) &&
              m_metrics.horizontalAdvance(pairs) == advance * double(pairs.size());
    if (uniform)
        m_uniform = advance;
}

double TextAdvances::pair(char16_t a, char16_t b)
{
    if (!m_pairs) {
        m_pairs = std::make_unique_for_overwrite<float[]>(size_t(kCount) * kCount);
        std::fill_n(m_pairs.get(), size_t(kCount) * kCount, std::numeric_limits<float>::quiet_NaN());
    }
    float &kerning = m_pairs[size_t(a - kFirst) * kCount + size_t(b - kFirst)];
    if (std::isnan(kerning)) {
        const QChar two[2] = {QChar(a), QChar(b)};
        kerning = float(m_metrics.horizontalAdvance(QString(two, 2)) - m_ascii[a - kFirst] - m_ascii[b - kFirst]);
    }
    return kerning;
}

double TextAdvances::other(char32_t c, bool forScreen)
{
    if (forScreen && c == 0x0001)
        c = 0x2400; // the screen shows "␀" for it
    auto it = m_others.constFind(c);
    if (it == m_others.constEnd())
        it = m_others.insert(c, m_metrics.horizontalAdvance(QString::fromUcs4(&c, 1)));
    return *it;
}

template <class Cell>
void TextAdvances::add(const Cell *cells, TextPos n, bool forScreen, double &width, bool &exact, char32_t &previous)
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
                width += pair(char16_t(previous), char16_t(c));
        } else {
            width += other(c, forScreen);
            exact = false;
        }
        previous = c;
    }
}

TextAdvances::Width TextAdvances::estimate(const GapBuffer &storage, TextPos offset, TextPos n, bool forScreen)
{
    Width w;
    w.exact = true;
    char32_t previous = 0;
    storage.forEachRun(offset, n, [&](const auto *cells, TextPos count) { add(cells, count, forScreen, w.width, w.exact, previous); });
    // Alone, a character measures as the table has it; kerned pairs are an estimate.
    w.exact = w.exact && (m_uniform || n <= 1);
    return w;
}

template <class Cell>
TextAdvances::Width TextAdvances::estimateCells(const Cell *cells, TextPos n, bool forScreen)
{
    Width w;
    w.exact = true;
    char32_t previous = 0;
    add(cells, n, forScreen, w.width, w.exact, previous);
    w.exact = w.exact && (m_uniform || n <= 1);
    return w;
}

TextAdvances::Width TextAdvances::estimate(QStringView text)
{
    return estimateCells(text.utf16(), text.size(), false);
}

TextAdvances::Width TextAdvances::estimate(const quint8 *cells, TextPos n, bool forScreen)
{
    return estimateCells(cells, n, forScreen);
}

TextAdvances::Width TextAdvances::estimate(const char16_t *cells, TextPos n, bool forScreen)
{
    return estimateCells(cells, n, forScreen);
}

TextAdvances::Width TextAdvances::estimate(const char32_t *cells, TextPos n, bool forScreen)
{
    return estimateCells(cells, n, forScreen);
}

double TextAdvances::measure(const QString &text)
{
    if (m_uniform && !text.isEmpty()) {
        const Width w = estimate(QStringView(text));
        if (w.exact)
            return w.width;
    }
    if (text.size() <= 1)
        return text.isEmpty() ? 0 : other(text.at(0).unicode(), false);
    // Words are remembered; the pieces of long runs and the prefixes a click steps through are not.
    constexpr qsizetype kRemembered = 64;
    if (text.size() > kRemembered)
        return engineWidth(m_metrics, text);
    auto it = m_measured.constFind(text);
    if (it != m_measured.constEnd())
        return *it;
    if (m_measured.size() >= 65536)
        m_measured.clear();
    return *m_measured.insert(text, engineWidth(m_metrics, text));
}

qint64 TextAdvances::shapedCount()
{
    return shaped;
}
