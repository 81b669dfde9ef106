#include "toolkit/RegEx.h"

#include "toolkit/RegExCode.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QDeadlineTimer>
#include <QList>
#include <algorithm>
#include <cstring>
#include <new>

namespace toolkit {

namespace {

// Code points in text[from, to): every UTF-16 unit but the second half of a surrogate pair.
qsizetype codePointsBetween(const QString &text, qsizetype from, qsizetype to)
{
    qsizetype count = to - from;
    const QChar *data = text.constData();
    for (qsizetype i = std::max<qsizetype>(from, 1); i < to; ++i) {
        if (data[i].isLowSurrogate() && data[i - 1].isHighSurrogate())
            --count;
    }
    return count;
}

// One piece of a parsed replacement pattern: literal text, or a group reference.
struct Piece {
    QString text;
    int group = -1; // >= 0: the text of that group
};

QList<Piece> parseReplacement(const QString &pattern)
{
    QList<Piece> pieces;
    QString literal;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c != u'\\' || i + 1 == pattern.size()) {
            literal.append(c);
            continue;
        }
        const QChar next = pattern.at(++i);
        if (next.isDigit() && next.unicode() < 128) {
            if (!literal.isEmpty())
                pieces.append({literal, -1});
            literal.clear();
            pieces.append({QString(), next.unicode() - u'0'});
        } else {
            literal.append(next);
        }
    }
    if (!literal.isEmpty())
        pieces.append({literal, -1});
    return pieces;
}

// offsets: start and end of each of the groups reported, -1 for a group that took no part.
void appendExpanded(QString &out, const QList<Piece> &pieces, QStringView target, const qsizetype *offsets, int groups)
{
    for (const Piece &piece : pieces) {
        if (piece.group < 0)
            out.append(piece.text);
        else if (piece.group < groups && offsets[2 * piece.group] >= 0)
            out.append(target.mid(offsets[2 * piece.group], offsets[2 * piece.group + 1] - offsets[2 * piece.group]));
    }
}

// The text is checked for valid UTF-16 once per call and then matched without PCRE's own check
// at every match, which would make a replace-all over a large text slow. Only unpaired
// surrogates make a QString invalid UTF-16.
bool isValidUtf16(QStringView text)
{
    bool astral = false;
    return RegEx::scanUtf16(text, astral);
}

} // namespace

// -----------------------------------------------------------------------------------------------
// RegExMatch

int RegExMatch::SubExpressionCount() const
{
    return m_captureCount + 1;
}

bool RegExMatch::SubExpressionMatched(int i) const
{
    return i >= 0 && 2 * i < m_offsets.size() && m_offsets[2 * i] >= 0;
}

QString RegExMatch::SubExpressionString(int i) const
{
    return SubExpressionMatched(i) ? m_target.mid(m_offsets[2 * i], m_offsets[2 * i + 1] - m_offsets[2 * i]) : QString();
}

qsizetype RegExMatch::codePointAt(qsizetype index16) const
{
    if (index16 >= m_anchor16)
        return m_anchorCP + codePointsBetween(m_target, m_anchor16, index16);
    return m_anchorCP - codePointsBetween(m_target, index16, m_anchor16);
}

qsizetype RegExMatch::SubExpressionStart(int i) const
{
    return SubExpressionMatched(i) ? codePointAt(m_offsets[2 * i]) : -1;
}

qsizetype RegExMatch::SubExpressionLength(int i) const
{
    if (!SubExpressionMatched(i))
        return 0;
    return codePointsBetween(m_target, m_offsets[2 * i], m_offsets[2 * i + 1]);
}

qsizetype RegExMatch::capturedStart16(int i) const
{
    return SubExpressionMatched(i) ? m_offsets[2 * i] : -1;
}

qsizetype RegExMatch::capturedEnd16(int i) const
{
    return SubExpressionMatched(i) ? m_offsets[2 * i + 1] : -1;
}

// -----------------------------------------------------------------------------------------------
// RegEx

RegEx::RegEx()
    : RegEx(QString())
{
}

RegEx::RegEx(const QString &searchPattern, const RegExOptions &options)
    : m_pattern(searchPattern)
    , m_options(options)
{
    compile();
}

void RegEx::setSearchPattern(const QString &pattern)
{
    m_pattern = pattern;
    compile();
}

void RegEx::setOptions(const RegExOptions &options)
{
    m_options = options;
    compile();
}

void RegEx::compile()
{
    m_code = regexcode::compiled(m_pattern, m_options);
}

bool RegEx::isValid() const
{
    return m_code && m_code->code;
}

QString RegEx::errorString() const
{
    return m_code ? m_code->reason : QString();
}

// One match at a time over one text, with match data for the pattern's groups.
class RegEx::Matcher {
public:
    explicit Matcher(regexcode::Compiled &code)
        : m_code(code)
        , m_data(pcre2_match_data_create_16(uint32_t(code.captureCount + 1), nullptr))
    {
        if (!m_data)
            throw std::bad_alloc();
    }
    ~Matcher() { pcre2_match_data_free_16(m_data); }
    Matcher(const Matcher &) = delete;
    Matcher &operator=(const Matcher &) = delete;

    // Whether there is a match at or after from16 (see regexcode::match).
    bool find(QStringView target, qsizetype from16, bool notEmptyAtStart)
    {
        m_groups = regexcode::match(m_code, target, from16, notEmptyAtStart, m_data);
        return m_groups > 0;
    }
    [[nodiscard]] int groups() const { return m_groups; }
    // Start and end of every group reported by the last match; -1 (PCRE2_UNSET read as signed)
    // for a group that took no part.
    [[nodiscard]] const qsizetype *offsets() const
    {
        static_assert(sizeof(PCRE2_SIZE) == sizeof(qsizetype) && qsizetype(PCRE2_UNSET) == -1);
        return reinterpret_cast<const qsizetype *>(pcre2_get_ovector_pointer_16(m_data));
    }
    [[nodiscard]] qsizetype start() const { return offsets()[0]; }
    [[nodiscard]] qsizetype end() const { return offsets()[1]; }
    [[nodiscard]] QList<qsizetype> offsetList() const { return QList<qsizetype>(offsets(), offsets() + 2 * m_groups); }

private:
    regexcode::Compiled &m_code;
    pcre2_match_data_16 *m_data;
    int m_groups = 0;
};

namespace {

// The UTF-16 index of a code-point offset; -1 when the offset lies beyond the end of the text.
qsizetype index16Of(const QString &text, qsizetype codePoint)
{
    const QChar *data = text.constData();
    qsizetype index = 0;
    for (qsizetype seen = 0; seen < codePoint; ++seen) {
        if (index >= text.size())
            return -1;
        if (data[index].isHighSurrogate() && index + 1 < text.size() && data[index + 1].isLowSurrogate())
            index += 2;
        else
            ++index;
    }
    return index;
}

} // namespace

bool RegEx::scanUtf16(QStringView text, bool &astral)
{
    astral = false;
    const char16_t *data = text.utf16();
    const qsizetype n = text.size();
    // Most text holds no surrogate at all: one pass without branches says so before the exact
    // walk is needed. It reads four units at a time: a unit is a surrogate when its top five
    // bits are 11011, which leaves a zero lane after the mask and the exclusive or below.
    constexpr quint64 Top5 = 0xF800F800F800F800ull;
    constexpr quint64 Surrogate = 0xD800D800D800D800ull;
    constexpr quint64 Ones = 0x0001000100010001ull;
    constexpr quint64 Highs = 0x8000800080008000ull;
    quint64 any = 0;
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        quint64 four;
        std::memcpy(&four, data + i, sizeof four);
        const quint64 lanes = (four & Top5) ^ Surrogate; // a zero lane: a surrogate
        any |= (lanes - Ones) & ~lanes & Highs;
    }
    for (; i < n; ++i)
        any |= quint64(char16_t(data[i] - 0xD800) < 0x800);
    if (!any)
        return true;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = data[i];
        if (c < 0xD800 || c > 0xDFFF)
            continue;
        if (c >= 0xDC00 || i + 1 == n || data[i + 1] < 0xDC00 || data[i + 1] > 0xDFFF)
            return false;
        astral = true;
        ++i;
    }
    return true;
}

qsizetype RegEx::indexOfCodePoint(const QString &text, qsizetype codePoint)
{
    const qsizetype index = index16Of(text, std::max<qsizetype>(0, codePoint));
    return index < 0 ? text.size() : index;
}

std::optional<RegExMatch> RegEx::Search(const QString &target, qsizetype startCodePoint) const
{
    regexcode::requireValid(*m_code);
    if (startCodePoint < 0)
        startCodePoint = 0;
    const qsizetype start16 = index16Of(target, startCodePoint);
    // A text that is not valid UTF-16 holds nothing to find.
    if (start16 < 0 || !isValidUtf16(target))
        return std::nullopt;
    Matcher matcher(*m_code);
    if (!matcher.find(target, start16, false))
        return std::nullopt;
    RegExMatch result;
    result.m_offsets = matcher.offsetList();
    result.m_captureCount = m_code->captureCount;
    result.m_target = target;
    result.m_anchor16 = start16;
    result.m_anchorCP = startCodePoint;
    result.m_validSubject = true;
    return result;
}

std::optional<RegExMatch> RegEx::SearchNext(const RegExMatch &previous) const
{
    regexcode::requireValid(*m_code);
    if (previous.m_offsets.size() < 2 || !previous.m_validSubject)
        return std::nullopt;
    const qsizetype start = previous.m_offsets[0];
    const qsizetype end = previous.m_offsets[1];
    // After an empty match the search tries a non-empty match at the same place before it moves
    // on, as Perl does.
    Matcher matcher(*m_code);
    if (!matcher.find(previous.m_target, end, end == start))
        return std::nullopt;
    RegExMatch result;
    result.m_offsets = matcher.offsetList();
    result.m_captureCount = m_code->captureCount;
    result.m_target = previous.m_target;
    // The previous match is the nearer anchor for counting code points.
    result.m_anchor16 = start;
    result.m_anchorCP = previous.codePointAt(start);
    result.m_validSubject = true;
    return result;
}

QString RegEx::expandReplacement(const RegExMatch &match) const
{
    QString out;
    appendExpanded(out, parseReplacement(ReplacementPattern), match.m_target, match.m_offsets.constData(),
                   int(match.m_offsets.size() / 2));
    return out;
}

QString RegEx::ReplaceAll(const QString &target, qsizetype *count) const
{
    regexcode::requireValid(*m_code);
    if (count)
        *count = 0;
    if (!isValidUtf16(target))
        return target;
    const QList<Piece> pieces = parseReplacement(ReplacementPattern);
    // Each match is bounded; the budget bounds their sum, which a pattern that matches (or fails)
    // at every character only after a long way can make large.
    const QDeadlineTimer deadline(WorkBudget);
    Matcher matcher(*m_code);
    QString out;
    qsizetype copied = 0; // target[0, copied) is in out
    qsizetype made = 0;
    qsizetype from = 0;
    bool notEmptyAtStart = false;
    while (from <= target.size() && matcher.find(target, from, notEmptyAtStart)) {
        if (made == 0)
            out.reserve(target.size());
        const qsizetype start = matcher.start();
        const qsizetype end = matcher.end();
        out.append(QStringView(target).mid(copied, start - copied));
        appendExpanded(out, pieces, target, matcher.offsets(), matcher.groups());
        copied = end;
        ++made;
        from = end;
        notEmptyAtStart = end == start;
        if (deadline.hasExpired())
            throw regexcode::tooMuchWork(m_pattern);
    }
    if (count)
        *count = made;
    if (made == 0)
        return target;
    out.append(QStringView(target).mid(copied));
    return out;
}

QString RegEx::Replace(const QString &target, qsizetype startCodePoint, bool *replaced) const
{
    if (replaced)
        *replaced = false;
    const std::optional<RegExMatch> match = Search(target, startCodePoint);
    if (!match)
        return target;
    if (replaced)
        *replaced = true;
    QString out = target.left(match->capturedStart16(0));
    out.append(expandReplacement(*match));
    out.append(QStringView(target).mid(match->capturedEnd16(0)));
    return out;
}

} // namespace toolkit
