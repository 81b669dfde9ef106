#include "toolkit/Text.h"

#include <cmath>

namespace toolkit {

namespace {

bool isDigit(QChar c)
{
    // QChar::isDigit would also accept digits of other scripts, which are not meant to count here.
    return c >= u'0' && c <= u'9';
}

// Where the run of digits from i ends.
qsizetype skipDigits(QStringView text, qsizetype i)
{
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i;
}

} // namespace

double leadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    const qsizetype integerFrom = i;
    i = skipDigits(text, i);
    bool digits = i > integerFrom;
    if (i < text.size() && text[i] == u'.') {
        const qsizetype fractionFrom = i + 1;
        const qsizetype fractionTo = skipDigits(text, fractionFrom);
        // A dot counts only with a digit beside it: "5." and ".5" take it in, while "." and "-."
        // leave digits false and give 0.
        if (digits || fractionTo > fractionFrom)
            i = fractionTo;
        digits = digits || fractionTo > fractionFrom;
    }
    if (!digits)
        return 0;
    const qsizetype mantissaEnd = i;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype e = i + 1;
        if (e < text.size() && (text[e] == u'-' || text[e] == u'+'))
            ++e;
        const qsizetype exponentTo = skipDigits(text, e);
        if (exponentTo > e)
            i = exponentTo;
    }
    // For "2e999" the first pass fails on the overflow, and the second converts "2" alone.
    for (const qsizetype end : {i, mantissaEnd}) {
        bool ok = false;
        const double value = text.mid(start, end - start).toDouble(&ok);
        if (ok && std::isfinite(value))
            return value;
    }
    return 0;
}

} // namespace toolkit
