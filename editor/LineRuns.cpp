#include "LineRuns.h"


namespace highlighting {

int wrappingGroup(const toolkit::RegExSearch &search)
{
    const qsizetype start = search.start16(0);
    const qsizetype end = search.end16(0);
    int i = 1;
    // Groups of the alternatives that did not match are unset, so the first group that took part
    // is, in the patterns the definitions build, the one that wraps the alternative that matched.
    while (i < search.SubExpressionCount() && !search.SubExpressionMatched(i))
        ++i;
    if (i < search.SubExpressionCount() && search.start16(i) == start && search.end16(i) == end)
        return i;
    const QStringView whole = search.SubExpressionView(0);
    for (; i < search.SubExpressionCount(); ++i) {
        if (!search.SubExpressionMatched(i))
            continue;
        const qsizetype s = search.start16(i);
        const qsizetype e = search.end16(i);
        if (s == start && e == end)
            return i;
        // A group elsewhere (inside a look-around) may still hold the same text.
        if (e - s == end - start && search.SubExpressionView(i).compare(whole, Qt::CaseInsensitive) == 0)
            return i;
    }
    return 0;
}

namespace {

bool blankShortcut = true;

// The length of the whitespace pattern's match at index (one space, tab or LF, or a CR with the
// LF after it), 0 when the character there is no blank.
qsizetype blankAt(QStringView target, qsizetype index)
{
    const char16_t c = target[index].unicode();
    if (c == u' ' || c == u'\t' || c == u'\n')
        return 1;
    if (c == u'\r')
        return index + 1 < target.size() && target[index + 1] == u'\n' ? 2 : 1;
    return 0;
}

} // namespace

void setBlankShortcut(bool on)
{
    blankShortcut = on;
}

NextMatch nextMatch(toolkit::RegExSearch &search, qsizetype whitespaceIndex, const std::vector<qint32> &groupContext,
                    ContextMatch &match)
{
    const qsizetype at = search.searchStart16();
    const QStringView target = search.target();
    if (whitespaceIndex >= 0 && at < target.size()) {
        // The whitespace pattern comes first: a blank at the search start is the match. So is
        // the first blank after it when no match can start before that blank (no character
        // between is one a match can start with), which is most words of a text.
        qsizetype from = at;
        qsizetype n = blankAt(target, at);
        if (n == 0 && blankShortcut) {
            from = search.firstPossibleStart16(at);
            n = from >= 0 && from < target.size() ? blankAt(target, from) : 0;
        }
        if (n > 0) {
            match = {from, n, whitespaceIndex};
            search.setSearchStart16(from + n);
            return NextMatch::Found;
        }
    }
    if (!search.SearchAgain())
        return NextMatch::None;
    const int group = wrappingGroup(search);
    const qsizetype index = group > 0 && size_t(group) < groupContext.size() ? groupContext[size_t(group)] : -1;
    if (index < 0)
        return NextMatch::Unplaced;
    match.start = search.start16(0);
    match.length = search.end16(0) - match.start;
    match.index = index;
    return NextMatch::Found;
}

LineRuns::LineRuns(const QString &line, std::vector<TextWord> &words, std::vector<TextPlaceholderPtr> &placeholders)
    : m_words(words)
    , m_placeholders(placeholders)
{
    m_facts.valid = toolkit::RegEx::scanUtf16(line, m_facts.astral);
    if (!m_facts.astral)
        return;
    const char16_t *data = reinterpret_cast<const char16_t *>(line.utf16());
    const qsizetype n = line.size();
    m_prefix.resize(size_t(n) + 1);
    qint32 count = 0;
    for (qsizetype k = 0; k < n; ++k) {
        m_prefix[size_t(k)] = count;
        // The second half of a pair adds no character.
        if (!(data[k] >= 0xDC00 && data[k] <= 0xDFFF && k > 0 && data[k - 1] >= 0xD800 && data[k - 1] <= 0xDBFF))
            ++count;
    }
    m_prefix[size_t(n)] = count;
}

void LineRuns::segment(qsizetype from16, qsizetype length16, qint64 type, quint16 style)
{
    if (length16 <= 0)
        return;
    const qsizetype from = chars(from16);
    m_words.emplace_back(from, chars(from16 + length16) - from, type, style);
}

void LineRuns::placeholder(qsizetype from16, qsizetype length16, qsizetype labelFrom16, qsizetype labelLength16,
                           QRgb color, QRgb background, bool bold, bool italic, bool underline)
{
    const qsizetype from = chars(from16);
    const qsizetype labelFrom = chars(labelFrom16);
    auto p = std::make_shared<TextPlaceholder>(from, chars(from16 + length16) - from, labelFrom,
                                               chars(labelFrom16 + labelLength16) - labelFrom, color, background, bold,
                                               italic, underline);
    m_words.emplace_back(*p);
    m_placeholders.push_back(std::move(p));
}

} // namespace highlighting
