#include "ui/UnicodeCollator.h"

namespace {

enum class Level { Base, Accents };

// Full-width forms of the ASCII characters (U+FF01..U+FF5E) and the ideographic space are the
// same characters as their narrow forms.
char16_t narrow(char16_t c)
{
    if (c >= 0xFF01 && c <= 0xFF5E)
        return char16_t(c - 0xFEE0);
    if (c == 0x3000)
        return u' ';
    return c;
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The character as the level compares it: case folded, narrowed, and at the base level stripped
// of its accents (the first character of its canonical decomposition).
char16_t folded(char16_t c, Level level)
{
    c = narrow(c);
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    QChar ch(c);
    if (level == Level::Base && ch.decompositionTag() == QChar::Canonical) {
        const QString parts = ch.decomposition();
        if (!parts.isEmpty())
            ch = parts.at(0);
    }
    return ch.toCaseFolded().unicode();
}

int sign(qsizetype value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// One pass over both texts at the level; digit runs compare by value (leading zeros ignored).
int comparePass(const QString &lhs, const QString &rhs, Level level)
{
    const char16_t *a = reinterpret_cast<const char16_t *>(lhs.constData());
    const char16_t *b = reinterpret_cast<const char16_t *>(rhs.constData());
    qsizetype i = 0;
    qsizetype j = 0;
    const qsizetype na = lhs.size();
    const qsizetype nb = rhs.size();
    while (i < na && j < nb) {
        const char16_t ca = narrow(a[i]);
        const char16_t cb = narrow(b[j]);
        if (isDigit(ca) && isDigit(cb)) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < na && isDigit(narrow(a[ei])))
                ++ei;
            while (ej < nb && isDigit(narrow(b[ej])))
                ++ej;
            qsizetype si = i;
            qsizetype sj = j;
            while (si < ei - 1 && narrow(a[si]) == u'0')
                ++si;
            while (sj < ej - 1 && narrow(b[sj]) == u'0')
                ++sj;
            if (ei - si != ej - sj)
                return sign((ei - si) - (ej - sj));
            for (; si < ei; ++si, ++sj) {
                const char16_t da = narrow(a[si]);
                const char16_t db = narrow(b[sj]);
                if (da != db)
                    return da < db ? -1 : 1;
            }
            i = ei;
            j = ej;
            continue;
        }
        const char16_t fa = folded(a[i], level);
        const char16_t fb = folded(b[j], level);
        if (fa != fb)
            return fa < fb ? -1 : 1;
        ++i;
        ++j;
    }
    return sign((na - i) - (nb - j));
}

} // namespace

namespace UnicodeCollator {

int Compare(const QString &lhs, const QString &rhs)
{
    if (const int base = comparePass(lhs, rhs, Level::Base))
        return base;
    if (const int accents = comparePass(lhs, rhs, Level::Accents))
        return accents;
    // Forced ordering: equivalent but different texts still get a stable, total order.
    return sign(QString::compare(lhs, rhs, Qt::CaseSensitive));
}

} // namespace UnicodeCollator
