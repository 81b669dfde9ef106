/*
 * Reads a comma-separated list of column widths, given as points, percentages or weighted shares,
 * and turns it into whole widths for a given space. Tokens are parsed anew at each layout;
 * setPoints() changes the tokens, and text() then answers them instead of the text first given.
 */
#include "toolkit/ColumnWidths.h"

#include <algorithm>
#include <cmath>

namespace toolkit {

ColumnWidths::ColumnWidths(const QString &text)
    : m_text(text)
{
    if (!text.trimmed().isEmpty()) {
        for (const QString &token : text.split(QLatin1Char(',')))
            m_tokens.append(token.trimmed());
    }
}

QString ColumnWidths::text() const
{
    return m_edited ? m_tokens.join(QLatin1Char(',')) : m_text;
}

namespace {

// Stored texts are read from the preferences, where anything may stand: widths beyond what any
// screen shows, and weights that would overflow their sum, are held to these bounds.
constexpr double kMaxPoints = 32000; // the widest window
constexpr double kMaxPercent = 100;
constexpr double kMaxWeight = 1000;

// The value held within [0, most]; a value that is no number at all is 0.
double bounded(double value, double most)
{
    // Positive infinity passes the test and is clamped to most; NaN and negative infinity fail it
    // and become 0.
    return std::isfinite(value) || value > 0 ? std::clamp(value, 0.0, most) : 0.0;
}

} // namespace

// A token that cannot be read gives the default Entry, just as an empty one or a lone star does.
ColumnWidths::Entry ColumnWidths::parse(const QString &token)
{
    Entry e;
    if (token.isEmpty() || token == QLatin1String("*"))
        return e;
    bool ok = false;
    if (token.endsWith(QLatin1Char('*'))) {
        const double weight = token.chopped(1).trimmed().toDouble(&ok);
        if (ok && weight >= 0)
            e.value = bounded(weight, kMaxWeight);
        return e;
    }
    if (token.endsWith(QLatin1Char('%'))) {
        const double percent = token.chopped(1).trimmed().toDouble(&ok);
        if (ok) {
            e.kind = Entry::Kind::Percent;
            e.value = bounded(percent, kMaxPercent);
        }
        return e;
    }
    const double points = token.toDouble(&ok);
    if (ok) {
        e.kind = Entry::Kind::Points;
        e.value = bounded(points, kMaxPoints);
    }
    return e;
}

ColumnWidths::Entry ColumnWidths::entry(int column) const
{
    return column < m_tokens.size() ? parse(m_tokens.at(column)) : Entry();
}

QList<int> ColumnWidths::layout(int count, int available) const
{
    QList<int> widths(std::max(count, 0), 0);
    available = std::max(available, 0);
    int used = 0;
    double shares = 0;
    int lastShare = -1;
    for (int i = 0; i < count; ++i) {
        const Entry e = entry(i);
        if (e.kind == Entry::Kind::Points) {
            widths[i] = int(e.value);
            used += widths[i];
        } else if (e.kind == Entry::Kind::Percent) {
            // A percentage is of the whole space, not of what other columns leave.
            widths[i] = int(e.value * available / 100.0);
            used += widths[i];
        } else {
            shares += e.value;
            lastShare = i;
        }
    }
    // When fixed columns already fill the space, shares get 0 and the total may exceed available.
    const int rest = std::max(0, available - used);
    int given = 0;
    for (int i = 0; i < count; ++i) {
        const Entry e = entry(i);
        if (e.kind != Entry::Kind::Share)
            continue;
        // The last share takes what rounding left over: 1*,1*,1* in 100 gives 33, 33 and 34.
        if (i == lastShare) {
            widths[i] = rest - given;
        } else {
            widths[i] = shares > 0 ? int(rest * e.value / shares) : 0;
            given += widths[i];
        }
    }
    return widths;
}

void ColumnWidths::setPoints(int column, int points)
{
    if (column < 0)
        return;
    // Columns in between become shares: setting column 2 to 80 on the text 50 gives 50,*,80.
    while (m_tokens.size() <= column)
        m_tokens.append(QStringLiteral("*"));
    m_tokens[column] = QString::number(std::max(points, 0));
    m_edited = true;
}

} // namespace toolkit
