#include "LineRuns.h"

#include <optional>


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
bool wordSkip = true;
bool symbolFiltering = true;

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

void setWordSkip(bool on)
{
    wordSkip = on;
}

void setSymbolFilter(bool on)
{
    symbolFiltering = on;
}

bool symbolFilter()
{
    return symbolFiltering;
}

WordSkip WordSkip::forAlternatives(const QStringList &patterns, const toolkit::RegExOptions &options)
{
    WordSkip rule;
    // A pattern that uses the search start (\G) would see the search start moved.
    for (const QString &pattern : patterns) {
        if (pattern.contains(QLatin1String("\\G")))
            return rule;
    }
    std::vector<std::optional<toolkit::regexshape::AsciiSet>> starts;
    for (const QString &pattern : patterns)
        starts.push_back(toolkit::regexshape::startsWith(pattern, options));
    for (qsizetype i = 0; i < patterns.size(); ++i) {
        std::optional<toolkit::regexshape::LeadingRuns> runs = toolkit::regexshape::leadingRuns(patterns[i], options);
        if (!runs)
            continue;
        bool alone = true; // no other alternative starts with a letter of the words
        for (qsizetype j = 0; j < patterns.size() && alone; ++j)
            alone = j == i || (starts[size_t(j)] && !starts[size_t(j)]->meets(runs->classes.front()));
        if (alone) {
            rule.m_active = true;
            rule.m_runs = std::move(*runs);
            return rule;
        }
    }
    return rule;
}

WordSkip::Verdict WordSkip::at(QStringView text, qsizetype from, qsizetype &wordEnd) const
{
    const char16_t *data = text.utf16();
    const qsizetype n = text.size();
    qsizetype end = from;
    for (size_t i = 0; i < m_runs.classes.size(); ++i) {
        const toolkit::regexshape::AsciiSet &members = m_runs.classes[i];
        const qsizetype start = end;
        while (end < n && members.has(data[end]))
            ++end;
        // A character outside ASCII may belong to the class: where the first run ends is then
        // not known; where a later one ends only changes whether the first letter can match.
        const bool unknownEnd = end < n && data[end] >= 128;
        if (i == 0) {
            if (unknownEnd)
                return Verdict::Unknown;
            wordEnd = end;
        } else if (unknownEnd) {
            return Verdict::AtStart;
        }
        if (m_runs.nonEmpty[i] && end == start)
            return Verdict::None;
    }
    if (end == n)
        return Verdict::None; // the rest starts at a character
    return data[end] >= 128 || m_runs.restStarts.has(data[end]) ? Verdict::AtStart : Verdict::None;
}

namespace {

// The context of the search's last match, into match.
NextMatch place(const toolkit::RegExSearch &search, const std::vector<qint32> &groupContext, ContextMatch &match)
{
    const int group = wrappingGroup(search);
    const qsizetype index = group > 0 && size_t(group) < groupContext.size() ? groupContext[size_t(group)] : -1;
    if (index < 0)
        return NextMatch::Unplaced;
    match.start = search.start16(0);
    match.length = search.end16(0) - match.start;
    match.index = index;
    return NextMatch::Found;
}

} // namespace

NextMatch nextMatch(toolkit::RegExSearch &search, qsizetype whitespaceIndex, const std::vector<qint32> &groupContext,
                    const WordSkip *words, ContextMatch &match)
{
    const qsizetype searchStart = search.searchStart16();
    const QStringView target = search.target();
    if (!wordSkip || (words && !words->active()))
        words = nullptr;
    qsizetype at = searchStart; // no match starts before it
    while (whitespaceIndex >= 0 && at < target.size()) {
        // The whitespace pattern comes first: a blank at the search start is the match. So is
        // the first blank after it when no match can start before that blank (no character
        // between is one a match can start with), which is most words of a text.
        qsizetype from = at;
        qsizetype n = blankAt(target, at);
        if (n == 0 && blankShortcut) {
            from = search.firstPossibleStart16(at);
            if (from == target.size())
                return NextMatch::None;
            n = from >= 0 ? blankAt(target, from) : 0;
            if (n == 0 && words && from >= 0 && words->startsWord(target[from].unicode())) {
                qsizetype wordEnd = from;
                const WordSkip::Verdict verdict = words->at(target, from, wordEnd);
                if (verdict != WordSkip::Verdict::Unknown) {
                    if (verdict == WordSkip::Verdict::AtStart && search.matchAt16(from))
                        return place(search, groupContext, match);
                    at = wordEnd;
                    continue;
                }
            }
        }
        if (n > 0) {
            match = {from, n, whitespaceIndex};
            search.setSearchStart16(from + n);
            return NextMatch::Found;
        }
        break;
    }
    search.setSearchStart16(at);
    if (!search.SearchAgain()) {
        search.setSearchStart16(searchStart); // as a search that found nothing leaves it
        return NextMatch::None;
    }
    return place(search, groupContext, match);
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
