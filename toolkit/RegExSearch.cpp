/*
 * Walks a target with a compiled pattern, keeping the position and the last match between calls.
 * Each search goes through run(), which takes the pattern chosen by compile() or
 * setSearchPattern() and the window set by Search() or setTarget(), and has regexcode::match()
 * write offsets into one reused block. Success moves m_start16 to the end of the match and notes
 * an empty match in m_emptyAt, which the next SearchAgain() reads to move on. Offsets are kept in
 * UTF-16 units; code points are counted from them on request.
 */
#include "toolkit/RegExSearch.h"

#include "toolkit/RegExCode.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

// The header spells out this value as NoPart without including pcre2.h; the two must agree for
// SubExpressionMatched() to work.
static_assert(PCRE2_UNSET == ~size_t(0));
#include <algorithm>

namespace toolkit {

// Compiles the empty pattern, so m_code is set from construction on and other methods use it
// without a null check.
RegExSearch::RegExSearch()
    : RegExSearch(QString())
{
}

RegExSearch::RegExSearch(const QString &pattern, const RegExOptions &options)
    : m_pattern(pattern)
    , m_options(options)
{
    compile();
}

RegExSearch::~RegExSearch()
{
    pcre2_match_data_free_16(static_cast<pcre2_match_data_16 *>(m_matchData));
}

// The previous and anchored codes were made under the old options and must go: setSearchPattern()
// and run() compare only pattern text and would otherwise reuse them.
void RegExSearch::compile()
{
    m_previousCode.reset();
    m_previousPattern.clear();
    m_anchoredCode.reset();
    m_code = regexcode::compiled(m_pattern, m_options);
    prepareMatchData();
}

void RegExSearch::prepareMatchData()
{
    // One pair more than the groups, for the whole match. Blocks hold at least 32 pairs, so a
    // pattern with 3 groups (4 pairs) and one with 31 share the same block.
    const quint32 pairs = quint32(m_code->captureCount + 1);
    auto *data = static_cast<pcre2_match_data_16 *>(m_matchData);
    if (!data || pcre2_get_ovector_count_16(data) < pairs) {
        pcre2_match_data_free_16(data);
        m_matchData = pcre2_match_data_create_16(std::max<quint32>(pairs, 32), nullptr);
        // The offsets lie inside the block, so this pointer must be fetched again whenever the
        // block is replaced.
        m_ovector = pcre2_get_ovector_pointer_16(static_cast<pcre2_match_data_16 *>(m_matchData));
    }
    // The old offsets belong to another pattern's match; no groups are reported until a search
    // succeeds.
    m_groups = 0;
}

namespace {

// Whether two patterns are the same text; a copy of the pattern held (the usual case, as a
// context's end search restores the pattern it saved) is known without reading it.
bool samePattern(const QString &a, const QString &b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

} // namespace

void RegExSearch::setSearchPattern(const QString &pattern)
{
    if (samePattern(pattern, m_pattern))
        return;
    // Going from A to B and back to A ends here: the two slots trade places without a cache
    // lookup.
    if (m_previousCode && samePattern(pattern, m_previousPattern)) {
        std::swap(m_pattern, m_previousPattern);
        std::swap(m_code, m_previousCode);
        prepareMatchData();
        return;
    }
    m_previousPattern = m_pattern;
    m_previousCode = m_code;
    m_pattern = pattern;
    m_code = regexcode::compiled(m_pattern, m_options);
    prepareMatchData();
}

void RegExSearch::setOptions(const RegExOptions &options)
{
    m_options = options;
    compile();
}

void RegExSearch::setCaseSensitive(bool on)
{
    if (m_options.caseSensitive == on)
        return;
    m_options.caseSensitive = on;
    compile();
}

void RegExSearch::setDotMatchAll(bool on)
{
    if (m_options.dotMatchAll == on)
        return;
    m_options.dotMatchAll = on;
    compile();
}

bool RegExSearch::isValid() const
{
    return m_code->code != nullptr;
}

bool RegExSearch::Search(const QString &target, qsizetype startCodePoint)
{
    m_owner = target;
    // The view must come from m_owner, not target, since m_owner is what keeps the text alive.
    m_subject = QStringView(m_owner);
    m_valid = RegEx::scanUtf16(m_subject, m_astral);
    m_anchor16 = m_anchorCP = 0;
    m_emptyAt = -1;
    // Comes after the scan, because index16Of() reads m_subject and m_astral.
    m_start16 = index16Of(std::max<qsizetype>(0, startCodePoint));
    return run(m_start16, false);
}

bool RegExSearch::SearchWindow(const QString &target, qsizetype offset16, qsizetype length16, qsizetype start16,
                               const TargetFacts *known)
{
    setTarget(target, offset16, length16, start16, known);
    return run(m_start16, false);
}

void RegExSearch::setTarget(const QString &target, qsizetype offset16, qsizetype length16, qsizetype start16,
                            const TargetFacts *known)
{
    offset16 = std::clamp<qsizetype>(offset16, 0, target.size());
    // A window reaching past the end is cut: offset 4 with length 10 in a string of 6 units leaves
    // 2.
    if (length16 < 0 || offset16 + length16 > target.size())
        length16 = target.size() - offset16;
    // Compares addresses and sizes, not text, so walking on in the same window skips the scan.
    const bool sameWindow = m_owner.constData() == target.constData() && m_owner.size() == target.size() &&
                            m_subject.constData() == target.constData() + offset16 && m_subject.size() == length16;
    if (!sameWindow) {
        // Another window of the string already held keeps its one reference.
        if (m_owner.constData() != target.constData() || m_owner.size() != target.size())
            m_owner = target;
        m_subject = QStringView(m_owner).mid(offset16, length16);
        // Only facts without surrogate pairs carry over to a window; a window's edge could split a
        // pair, so other text is scanned.
        if (known && known->valid && !known->astral) {
            m_valid = true;
            m_astral = false;
        } else {
            m_valid = RegEx::scanUtf16(m_subject, m_astral);
        }
    }
    m_anchor16 = m_anchorCP = 0;
    m_emptyAt = -1;
    m_start16 = std::clamp<qsizetype>(start16, 0, m_subject.size());
}

// With "x*" on "ab", the first search matches empty at 0; later calls refuse the empty match at
// their start and find those at 1 and 2, then fail.
bool RegExSearch::SearchAgain()
{
    return run(m_start16, m_start16 == m_emptyAt);
}

bool RegExSearch::matchAt16(qsizetype index16)
{
    return index16 >= 0 && run(index16, index16 == m_emptyAt, true);
}

qsizetype RegExSearch::firstPossibleStart16(qsizetype from16) const
{
    const quint8 *bits = m_code->startBits;
    if (!bits || !m_valid)
        return -1;
    const char16_t *data = m_subject.utf16();
    const qsizetype n = m_subject.size();
    qsizetype i = std::clamp<qsizetype>(from16, 0, n);
    for (; i < n; ++i) {
        // The map has one bit per unit: "a" is 97, so it is bit 1 of byte 12.
        const unsigned c = std::min<unsigned>(data[i], 255);
        if (bits[c / 8] & (1u << (c % 8)))
            break;
    }
    return i;
}

void RegExSearch::setSearchStartPosition(qsizetype codePoint)
{
    // m_emptyAt stays, so moving back to the place of the last empty match still makes
    // SearchAgain() pass over it.
    m_start16 = index16Of(std::max<qsizetype>(0, codePoint));
}

void RegExSearch::setSearchStart16(qsizetype index16)
{
    m_start16 = std::clamp<qsizetype>(index16, 0, m_subject.size());
}

bool RegExSearch::run(qsizetype from16, bool notEmptyAtStart, bool anchored)
{
    // Comes before the early return, so a bad pattern raises its error even on a target that could
    // not match.
    regexcode::requireValid(*m_code);
    // Fewer units left than any match needs (PCRE2's lower bound, in characters, each at least
    // one unit): nothing to find, and a line's last search costs nothing.
    if (!m_valid || from16 > m_subject.size() || m_subject.size() - from16 < m_code->minLength)
        return false;
    // setSearchPattern() leaves the anchored code in place, so its text is checked here before
    // use. It has the same groups, so the match data fits it too.
    if (anchored && (!m_anchoredCode || !samePattern(m_anchoredCode->pattern, m_pattern)))
        m_anchoredCode = regexcode::compiled(m_pattern, m_options, true);
    // A failed search leaves the position and the previous match as they were.
    const int rc = regexcode::match(anchored ? *m_anchoredCode : *m_code, m_subject, from16, notEmptyAtStart, m_matchData);
    if (rc <= 0)
        return false;
    m_groups = rc;
    m_start16 = qsizetype(m_ovector[1]);
    // With an empty match the new start equals the old end, and only this mark keeps the next
    // search from finding it again.
    m_emptyAt = m_ovector[0] == m_ovector[1] ? m_start16 : -1;
    return true;
}

// The view points into the held target, so it must not outlive the next change of target.
QStringView RegExSearch::SubExpressionView(int i) const
{
    if (!SubExpressionMatched(i))
        return {};
    return m_subject.mid(start16(i), end16(i) - start16(i));
}

qsizetype RegExSearch::SubExpressionStart(int i) const
{
    return SubExpressionMatched(i) ? codePointOf(start16(i)) : -1;
}

qsizetype RegExSearch::SubExpressionLength(int i) const
{
    // Counting both ends makes a group of one surrogate pair 1 long, though it spans 2 units.
    return SubExpressionMatched(i) ? codePointOf(end16(i)) - codePointOf(start16(i)) : 0;
}

// Remembers the last position counted. From a known index of 100, index 60 is reached by stepping
// back 40 units, while index 40 is counted from the start.
qsizetype RegExSearch::codePointOf(qsizetype index16) const
{
    if (!m_astral)
        return index16;
    index16 = std::clamp<qsizetype>(index16, 0, m_subject.size());
    const char16_t *data = m_subject.utf16();
    // Count from the nearer known pair: searches walk forward, so this is mostly a short step.
    if (index16 < m_anchor16 / 2)
        m_anchor16 = m_anchorCP = 0;
    // Only valid text reaches here (invalid text finds nothing), so every low surrogate is the
    // second half of a pair and counts nothing.
    qsizetype i = m_anchor16;
    qsizetype cp = m_anchorCP;
    const auto counts = [](char16_t c) { return c < 0xDC00 || c > 0xDFFF; };
    for (; i < index16; ++i)
        cp += counts(data[i]) ? 1 : 0;
    while (i > index16) {
        --i;
        cp -= counts(data[i]) ? 1 : 0;
    }
    m_anchor16 = i;
    m_anchorCP = cp;
    return cp;
}

// Counts from the window's start on each call. With a surrogate pair followed by "a", code point 1
// is index 2, and anything past the end gives the window's size.
qsizetype RegExSearch::index16Of(qsizetype codePoint) const
{
    if (!m_astral)
        return std::clamp<qsizetype>(codePoint, 0, m_subject.size());
    const char16_t *data = m_subject.utf16();
    qsizetype i = 0;
    for (qsizetype seen = 0; seen < codePoint && i < m_subject.size(); ++seen) {
        // A high surrogate as the last unit has no partner and counts as one, which keeps the
        // index inside the window.
        if (data[i] >= 0xD800 && data[i] <= 0xDBFF && i + 1 < m_subject.size())
            i += 2;
        else
            ++i;
    }
    return i;
}

} // namespace toolkit
