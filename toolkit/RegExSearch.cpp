#include "toolkit/RegExSearch.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QHash>

static_assert(PCRE2_UNSET == ~size_t(0));
#include <algorithm>

namespace toolkit {

struct RegExSearch::Compiled {
    pcre2_code_16 *code = nullptr;
    // Machine code is made at the first search, not with the pattern: the definitions loaded as
    // the program starts compile dozens of patterns that may never be searched with.
    enum class Jit { Untried, Made, Unavailable } jit = Jit::Untried;
    int captureCount = 0;
    qsizetype minLength = 0; // no match is shorter (characters)
    QString error;
    ~Compiled() { pcre2_code_free_16(code); }
};

namespace {

// The match context of the interpreter's searches (PCRE2's default limits).
pcre2_match_context_16 *matchContext()
{
    static pcre2_match_context_16 *context = pcre2_match_context_create_16(nullptr);
    return context;
}

quint32 flagsOf(const RegExOptions &o)
{
    quint32 flags = PCRE2_UTF;
    if (!o.caseSensitive)
        flags |= PCRE2_CASELESS;
    if (o.dotMatchAll)
        flags |= PCRE2_DOTALL;
    if (!o.greedy)
        flags |= PCRE2_UNGREEDY;
    if (!o.treatTargetAsOneLine)
        flags |= PCRE2_MULTILINE;
    return flags;
}

std::shared_ptr<RegExSearch::Compiled> compiledFor(const QString &pattern, const RegExOptions &options)
{
    static QHash<QString, std::shared_ptr<RegExSearch::Compiled>> cache;
    const quint32 flags = flagsOf(options);
    const QString key = QString::number(flags) + QLatin1Char(':') + pattern;
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    auto compiled = std::make_shared<RegExSearch::Compiled>();
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    compiled->code = pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(pattern.utf16()), PCRE2_SIZE(pattern.size()), flags,
                                      &error, &errorOffset, nullptr);
    if (!compiled->code) {
        PCRE2_UCHAR16 buffer[256];
        pcre2_get_error_message_16(error, buffer, 256);
        compiled->error = QStringLiteral("The pattern \"%1\" is not a valid regular expression: %2 (at %3).")
                              .arg(pattern, QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer)))
                              .arg(qulonglong(errorOffset));
    } else {
        quint32 count = 0;
        pcre2_pattern_info_16(compiled->code, PCRE2_INFO_CAPTURECOUNT, &count);
        compiled->captureCount = int(count);
        quint32 minLength = 0;
        pcre2_pattern_info_16(compiled->code, PCRE2_INFO_MINLENGTH, &minLength);
        compiled->minLength = qsizetype(minLength);
    }
    // The definitions of a session use a few dozen patterns; a find field may feed many more.
    if (cache.size() > 2000)
        cache.clear();
    cache.insert(key, compiled);
    return compiled;
}


} // namespace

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

void RegExSearch::compile()
{
    m_previousCode.reset();
    m_previousPattern.clear();
    m_code = compiledFor(m_pattern, m_options);
    prepareMatchData();
}

void RegExSearch::prepareMatchData()
{
    const quint32 pairs = quint32(m_code->captureCount + 1);
    auto *data = static_cast<pcre2_match_data_16 *>(m_matchData);
    if (!data || pcre2_get_ovector_count_16(data) < pairs) {
        pcre2_match_data_free_16(data);
        m_matchData = pcre2_match_data_create_16(std::max<quint32>(pairs, 32), nullptr);
        m_ovector = pcre2_get_ovector_pointer_16(static_cast<pcre2_match_data_16 *>(m_matchData));
    }
    m_groups = 0;
}

void RegExSearch::setSearchPattern(const QString &pattern)
{
    if (pattern == m_pattern)
        return;
    if (m_previousCode && pattern == m_previousPattern) {
        std::swap(m_pattern, m_previousPattern);
        std::swap(m_code, m_previousCode);
        prepareMatchData();
        return;
    }
    m_previousPattern = m_pattern;
    m_previousCode = m_code;
    m_pattern = pattern;
    m_code = compiledFor(m_pattern, m_options);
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
    m_subject = QStringView(m_owner);
    m_valid = RegEx::scanUtf16(m_subject, m_astral);
    m_anchor16 = m_anchorCP = 0;
    m_emptyAt = -1;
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
    if (length16 < 0 || offset16 + length16 > target.size())
        length16 = target.size() - offset16;
    const bool sameWindow = m_owner.constData() == target.constData() && m_owner.size() == target.size() &&
                            m_subject.constData() == target.constData() + offset16 && m_subject.size() == length16;
    if (!sameWindow) {
        m_owner = target;
        m_subject = QStringView(m_owner).mid(offset16, length16);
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

bool RegExSearch::SearchAgain()
{
    return run(m_start16, m_start16 == m_emptyAt);
}

void RegExSearch::setSearchStartPosition(qsizetype codePoint)
{
    m_start16 = index16Of(std::max<qsizetype>(0, codePoint));
}

void RegExSearch::setSearchStart16(qsizetype index16)
{
    m_start16 = std::clamp<qsizetype>(index16, 0, m_subject.size());
}

bool RegExSearch::run(qsizetype from16, bool notEmptyAtStart)
{
    if (!m_code->code)
        throw RegExException(m_code->error);
    // Fewer units left than any match needs (PCRE2's lower bound, in characters, each at least
    // one unit): nothing to find, and a line's last search costs nothing.
    if (!m_valid || from16 > m_subject.size() || m_subject.size() - from16 < m_code->minLength)
        return false;
    auto *data = static_cast<pcre2_match_data_16 *>(m_matchData);
    const auto *subject = reinterpret_cast<PCRE2_SPTR16>(m_subject.utf16());
    const quint32 options = notEmptyAtStart ? PCRE2_NOTEMPTY_ATSTART : 0;
    int rc;
    // The JIT runs on 32 KiB of the running stack (a fiber's stack is larger); a search that needs
    // more is run again by the interpreter, which keeps its backtracking on the heap.
    using Jit = Compiled::Jit;
    if (m_code->jit == Jit::Untried)
        m_code->jit = pcre2_jit_compile_16(m_code->code, PCRE2_JIT_COMPLETE) == 0 ? Jit::Made : Jit::Unavailable;
    if (m_code->jit == Jit::Made)
        rc = pcre2_jit_match_16(m_code->code, subject, PCRE2_SIZE(m_subject.size()), PCRE2_SIZE(from16), options, data,
                                nullptr);
    else
        rc = -1;
    if (m_code->jit != Jit::Made || rc == PCRE2_ERROR_JIT_STACKLIMIT)
        rc = pcre2_match_16(m_code->code, subject, PCRE2_SIZE(m_subject.size()), PCRE2_SIZE(from16),
                            options | PCRE2_NO_UTF_CHECK, data, matchContext());
    if (rc <= 0) {
        // A failed search leaves the position and the previous match as they were.
        return false;
    }
    m_groups = rc;
    m_start16 = qsizetype(m_ovector[1]);
    m_emptyAt = m_ovector[0] == m_ovector[1] ? m_start16 : -1;
    return true;
}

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
    return SubExpressionMatched(i) ? codePointOf(end16(i)) - codePointOf(start16(i)) : 0;
}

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

qsizetype RegExSearch::index16Of(qsizetype codePoint) const
{
    if (!m_astral)
        return std::clamp<qsizetype>(codePoint, 0, m_subject.size());
    const char16_t *data = m_subject.utf16();
    qsizetype i = 0;
    for (qsizetype seen = 0; seen < codePoint && i < m_subject.size(); ++seen) {
        if (data[i] >= 0xD800 && data[i] <= 0xDBFF && i + 1 < m_subject.size())
            i += 2;
        else
            ++i;
    }
    return i;
}

} // namespace toolkit
