#include "toolkit/RegExShape.h"

#include "toolkit/RegExCode.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <bit>

namespace toolkit::regexshape {

namespace {

pcre2_code_16 *codeOf(const regexcode::Compiled &compiled)
{
    return static_cast<pcre2_code_16 *>(compiled.code);
}

// The index just past the character class that starts at i ("[...]" or an escape such as
// "\w"), or -1 when there is none there or its end cannot be told safely.
qsizetype classEnd(const QString &p, qsizetype i)
{
    const qsizetype n = p.size();
    if (i >= n)
        return -1;
    if (p[i] == u'\\')
        return i + 1 < n && QStringLiteral("wWdDsShHvV").contains(p[i + 1]) ? i + 2 : -1;
    if (p[i] != u'[')
        return -1;
    qsizetype j = i + 1;
    if (j < n && p[j] == u'^')
        ++j;
    if (j < n && p[j] == u']')
        ++j; // a "]" first is a member
    while (j < n) {
        const QChar c = p[j];
        if (c == u'\\') {
            if (j + 1 >= n || p[j + 1] == u'Q' || p[j + 1] == u'E')
                return -1;
            j += 2;
        } else if (c == u'[' && j + 1 < n && p[j + 1] == u':') {
            const qsizetype close = p.indexOf(QStringLiteral(":]"), j + 2);
            if (close < 0)
                return -1;
            j = close + 2;
        } else if (c == u']') {
            return j + 1;
        } else {
            ++j;
        }
    }
    return -1;
}

// Whether the pattern is one branch: no "|" outside groups and classes (false also when that
// cannot be told).
bool oneBranch(const QString &p)
{
    int depth = 0;
    for (qsizetype i = 0; i < p.size();) {
        const QChar c = p[i];
        if (c == u'\\') {
            if (i + 1 < p.size() && (p[i + 1] == u'Q' || p[i + 1] == u'E'))
                return false;
            i += 2;
        } else if (c == u'[') {
            const qsizetype end = classEnd(p, i);
            if (end < 0)
                return false;
            i = end;
        } else {
            if (c == u'(')
                ++depth;
            else if (c == u')' && --depth < 0)
                return false;
            else if (c == u'|' && depth == 0)
                return false;
            ++i;
        }
    }
    return depth == 0;
}

// Whether what a match of the rest does can depend on where the match began or on the text an
// earlier group took: back references, recursion, conditions, verbs, \K and \G. Told from the
// text alone, so it also refuses harmless spellings.
bool dependsOnTheStart(const QString &rest)
{
    for (qsizetype i = 0; i + 1 < rest.size(); ++i) {
        const QChar c = rest[i];
        const QChar next = rest[i + 1];
        if (c == u'\\') {
            if (next.isDigit() || QStringLiteral("gkKGQ").contains(next))
                return true;
            ++i; // the escaped character
            continue;
        }
        if (c == u'(' && next == u'*')
            return true;
        if (c == u'(' && next == u'?' && i + 2 < rest.size()) {
            const QChar kind = rest[i + 2];
            if (kind.isDigit() || QStringLiteral("PR(&C+").contains(kind))
                return true;
            if (kind == u'-' && i + 3 < rest.size() && rest[i + 3].isDigit())
                return true;
        }
    }
    return false;
}

// The ASCII members of a character class, exactly, by matching each character against it.
std::optional<AsciiSet> classMembers(const QString &classText, const RegExOptions &options)
{
    const std::shared_ptr<regexcode::Compiled> compiled = regexcode::compiled(classText, options, true);
    if (!compiled->code)
        return std::nullopt;
    pcre2_match_data_16 *data = pcre2_match_data_create_from_pattern_16(codeOf(*compiled), nullptr);
    if (!data)
        return std::nullopt;
    AsciiSet members;
    for (char16_t c = 0; c < 128; ++c) {
        const PCRE2_UCHAR16 subject[1] = {c};
        const int rc = pcre2_match_16(codeOf(*compiled), subject, 1, 0, PCRE2_NO_JIT, data, nullptr);
        if (rc > 0 && pcre2_get_ovector_pointer_16(data)[1] == 1)
            members.add(c);
    }
    pcre2_match_data_free_16(data);
    return members;
}

} // namespace

std::optional<AsciiSet> startsWith(const QString &pattern, const RegExOptions &options)
{
    // Verbs ("(*ACCEPT)") may end a match before its first character.
    if (pattern.contains(QLatin1String("(*")))
        return std::nullopt;
    const std::shared_ptr<regexcode::Compiled> compiled = regexcode::compiled(pattern, options);
    if (!compiled->code || compiled->minLength < 1)
        return std::nullopt;
    AsciiSet starts;
    if (compiled->startBits) {
        for (char16_t c = 0; c < 128; ++c) {
            if (compiled->startBits[c / 8] & (1u << (c % 8)))
                starts.add(c);
        }
        return starts;
    }
    quint32 type = 0;
    quint32 unit = 0;
    if (pcre2_pattern_info_16(codeOf(*compiled), PCRE2_INFO_FIRSTCODETYPE, &type) != 0 || type != 1 ||
        pcre2_pattern_info_16(codeOf(*compiled), PCRE2_INFO_FIRSTCODEUNIT, &unit) != 0)
        return std::nullopt;
    if (unit >= 128)
        return options.caseSensitive ? std::optional(starts) : std::nullopt; // other cases may be ASCII
    const auto c = char16_t(unit);
    starts.add(c);
    if (!options.caseSensitive) {
        if (c >= u'a' && c <= u'z')
            starts.add(char16_t(c - 32));
        else if (c >= u'A' && c <= u'Z')
            starts.add(char16_t(c + 32));
    }
    return starts;
}

std::optional<LeadingRuns> leadingRuns(const QString &pattern, const RegExOptions &options)
{
    if (!oneBranch(pattern))
        return std::nullopt;
    const qsizetype n = pattern.size();
    LeadingRuns runs;
    qsizetype i = 0;
    for (;;) {
        qsizetype at = i;
        bool group = false;
        if (pattern.mid(at, 3) == QLatin1String("(?:")) {
            at += 3;
            group = true;
        } else if (at + 1 < n && pattern[at] == u'(' && pattern[at + 1] != u'?' && pattern[at + 1] != u'*') {
            at += 1;
            group = true;
        }
        const qsizetype end = classEnd(pattern, at);
        if (end < 0 || end >= n || (pattern[end] != u'*' && pattern[end] != u'+'))
            break;
        const bool nonEmpty = pattern[end] == u'+';
        qsizetype next = end + 1;
        if (next < n && (pattern[next] == u'?' || pattern[next] == u'+'))
            ++next; // lazy or possessive: each takes the whole run all the same
        if (group) {
            if (next >= n || pattern[next] != u')')
                break;
            ++next;
        }
        const std::optional<AsciiSet> members = classMembers(pattern.mid(at, end - at), options);
        if (!members)
            return std::nullopt;
        runs.classes.push_back(*members);
        runs.nonEmpty.push_back(nonEmpty);
        i = next;
    }
    const QString rest = pattern.mid(i);
    if (runs.classes.empty() || rest.isEmpty() || QStringLiteral("*+?{").contains(rest[0]) ||
        dependsOnTheStart(rest))
        return std::nullopt;
    const std::optional<AsciiSet> restStarts = startsWith(rest, options);
    if (!restStarts)
        return std::nullopt;
    runs.restStarts = *restStarts;
    // Pairwise apart, so that no class can stop short of its whole run.
    for (size_t a = 0; a < runs.classes.size(); ++a) {
        if (runs.classes[a].empty() || runs.classes[a].meets(runs.restStarts))
            return std::nullopt;
        for (size_t b = a + 1; b < runs.classes.size(); ++b) {
            if (runs.classes[a].meets(runs.classes[b]))
                return std::nullopt;
        }
    }
    return runs;
}

QString literalPrefix(const QString &pattern)
{
    if (!oneBranch(pattern))
        return {};
    const QString special = QStringLiteral("\\^$.|?*+()[]{}#");
    qsizetype end = 0;
    while (end < pattern.size() && !special.contains(pattern[end]))
        ++end;
    // A quantifier after the literal text repeats (or drops) its last character.
    if (end > 0 && end < pattern.size() && QStringLiteral("?*+{").contains(pattern[end]))
        --end;
    return pattern.left(end);
}

namespace {

char16_t otherCase(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return char16_t(c - 32);
    if (c >= u'A' && c <= u'Z')
        return char16_t(c + 32);
    return c;
}

} // namespace

PrefixFilter::PrefixFilter(const QStringList &patterns, const RegExOptions &options)
    : m_caseSensitive(options.caseSensitive)
{
    for (const QString &pattern : patterns) {
        const QString prefix = literalPrefix(pattern);
        if (prefix.isEmpty())
            return;
        const char16_t first = prefix[0].unicode();
        if (first >= 128 || (!m_caseSensitive && otherCase(first) != first))
            m_foreignFirst = true;
        m_first.add(first);
        if (!m_caseSensitive)
            m_first.add(otherCase(first));
        m_prefixes.append(prefix);
    }
    m_active = !m_prefixes.isEmpty();
    // The prefixes by their second character (letter case folded when ignored); one without
    // an ASCII second character is tried everywhere.
    if (m_prefixes.size() <= 64) {
        m_bySecond.resize(128, 0);
        for (qsizetype i = 0; i < m_prefixes.size(); ++i) {
            const QString &prefix = m_prefixes[i];
            const char16_t second = prefix.size() > 1 ? prefix[1].unicode() : 128;
            if (second >= 128) {
                m_always |= quint64(1) << i;
            } else {
                m_bySecond[second] |= quint64(1) << i;
                if (!m_caseSensitive)
                    m_bySecond[otherCase(second)] |= quint64(1) << i;
            }
        }
    }
    // One first character that only itself equals (as "<"): the places to try are found by a
    // plain search for it.
    m_onlyFirst = m_prefixes.isEmpty() || m_foreignFirst ? 0 : m_prefixes.front()[0].unicode();
    for (const QString &prefix : m_prefixes) {
        if (prefix[0].unicode() != m_onlyFirst || otherCase(m_onlyFirst) != m_onlyFirst)
            m_onlyFirst = 0;
    }
}

bool PrefixFilter::prefixAt(const char16_t *text, qsizetype length, const QString &prefix) const
{
    const qsizetype n = prefix.size();
    if (length < n)
        return false;
    const char16_t *p = reinterpret_cast<const char16_t *>(prefix.utf16());
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t t = text[k];
        if (t == p[k] || t >= 128 || p[k] >= 128)
            continue; // outside ASCII: the search may take them as equal
        if (m_caseSensitive || otherCase(t) != p[k])
            return false;
    }
    return true;
}

bool PrefixFilter::mayMatch(QStringView text) const
{
    if (!m_active)
        return true;
    const char16_t *data = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (m_onlyFirst != 0) {
            i = text.indexOf(QChar(m_onlyFirst), i);
            if (i < 0)
                return false;
        } else if (const char16_t c = data[i]; c < 128 ? !m_first.has(c) : !m_foreignFirst) {
            continue;
        }
        if (m_bySecond.empty()) {
            for (const QString &prefix : m_prefixes) {
                if (prefixAt(data + i, n - i, prefix))
                    return true;
            }
            continue;
        }
        // A second character outside ASCII may equal any prefix's.
        quint64 candidates = m_always;
        if (i + 1 < n)
            candidates |= data[i + 1] < 128 ? m_bySecond[data[i + 1]] : ~quint64(0);
        for (; candidates != 0; candidates &= candidates - 1) {
            const int k = std::countr_zero(candidates);
            if (k < m_prefixes.size() && prefixAt(data + i, n - i, m_prefixes[k]))
                return true;
        }
    }
    return false;
}

} // namespace toolkit::regexshape
