#include "TextAdvances.h"

#include "GapBuffer.h"
#include "toolkit/Fonts.h"
#include "toolkit/Graphics.h"

#include <QHash>
#include <cmath>
#include <limits>

namespace {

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
    , m_uniform(toolkit::uniformAsciiAdvance(metrics))
{
    for (int i = 0; i < kCount; ++i)
        m_ascii[i] = m_uniform ? *m_uniform : m_metrics.horizontalAdvance(QString(QChar(char16_t(kFirst + char32_t(i)))));
}

float TextAdvances::measurePair(char16_t a, char16_t b)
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

TextAdvances::Width TextAdvances::estimate(QStringView text)
{
    return estimateCells(text.utf16(), text.size(), false);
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
