#include "toolkit/RegEx.h"

#include <QList>
#include <algorithm>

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

void appendExpanded(QString &out, const QList<Piece> &pieces, const QRegularExpressionMatch &match)
{
    for (const Piece &piece : pieces) {
        if (piece.group < 0)
            out.append(piece.text);
        else if (piece.group <= match.lastCapturedIndex())
            out.append(match.capturedView(piece.group));
    }
}

// PCRE checks a subject's UTF-16 on every match call, which makes a replace-all over a large
// text slow; a text checked once here is matched without those checks. Only unpaired surrogates
// make a QString invalid UTF-16.
bool isValidUtf16(QStringView text)
{
    bool astral = false;
    return RegEx::scanUtf16(text, astral);
}

QRegularExpression::MatchOptions optionsFor(bool validSubject)
{
    return validSubject ? QRegularExpression::DontCheckSubjectStringMatchOption : QRegularExpression::NoMatchOption;
}

QRegularExpression::MatchOptions matchOptions(QStringView subject)
{
    return optionsFor(isValidUtf16(subject));
}

} // namespace

// -----------------------------------------------------------------------------------------------
// RegExMatch

int RegExMatch::SubExpressionCount() const
{
    return m_match.regularExpression().captureCount() + 1;
}

bool RegExMatch::SubExpressionMatched(int i) const
{
    return i >= 0 && i <= m_match.lastCapturedIndex() && m_match.capturedStart(i) >= 0;
}

QString RegExMatch::SubExpressionString(int i) const
{
    return SubExpressionMatched(i) ? m_match.captured(i) : QString();
}

qsizetype RegExMatch::codePointAt(qsizetype index16) const
{
    if (index16 >= m_anchor16)
        return m_anchorCP + codePointsBetween(m_target, m_anchor16, index16);
    return m_anchorCP - codePointsBetween(m_target, index16, m_anchor16);
}

qsizetype RegExMatch::SubExpressionStart(int i) const
{
    return SubExpressionMatched(i) ? codePointAt(m_match.capturedStart(i)) : -1;
}

qsizetype RegExMatch::SubExpressionLength(int i) const
{
    if (!SubExpressionMatched(i))
        return 0;
    return codePointsBetween(m_target, m_match.capturedStart(i), m_match.capturedEnd(i));
}

qsizetype RegExMatch::capturedStart16(int i) const
{
    return SubExpressionMatched(i) ? m_match.capturedStart(i) : -1;
}

qsizetype RegExMatch::capturedEnd16(int i) const
{
    return SubExpressionMatched(i) ? m_match.capturedEnd(i) : -1;
}

// -----------------------------------------------------------------------------------------------
// RegEx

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
    QRegularExpression::PatternOptions flags = QRegularExpression::NoPatternOption;
    if (!m_options.caseSensitive)
        flags |= QRegularExpression::CaseInsensitiveOption;
    if (m_options.dotMatchAll)
        flags |= QRegularExpression::DotMatchesEverythingOption;
    if (!m_options.greedy)
        flags |= QRegularExpression::InvertedGreedinessOption;
    if (!m_options.treatTargetAsOneLine)
        flags |= QRegularExpression::MultilineOption;
    m_regex = QRegularExpression(m_pattern, flags);
    // Compile now, once, rather than on the first match of every copy (the JIT's study step).
    m_regex.optimize();
}

bool RegEx::isValid() const
{
    return m_regex.isValid();
}

QString RegEx::errorString() const
{
    return m_regex.isValid() ? QString() : m_regex.errorString();
}

void RegEx::requireValid() const
{
    if (!m_regex.isValid()) {
        throw RegExException(QStringLiteral("The pattern \"%1\" is not a valid regular expression: %2 (at %3).")
                                 .arg(m_pattern, m_regex.errorString())
                                 .arg(m_regex.patternErrorOffset()));
    }
}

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
    // Most text holds no surrogate at all: one pass without branches (which the compiler
    // vectorises) says so before the exact walk is needed.
    unsigned any = 0;
    for (qsizetype i = 0; i < n; ++i)
        any |= unsigned(char16_t(data[i] - 0xD800) < 0x800);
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

RegExMatch RegEx::wrap(const QRegularExpressionMatch &match, const QString &target, qsizetype anchor16,
                       qsizetype anchorCP) const
{
    RegExMatch result;
    result.m_match = match;
    result.m_target = target;
    result.m_anchor16 = anchor16;
    result.m_anchorCP = anchorCP;
    return result;
}

std::optional<RegExMatch> RegEx::Search(const QString &target, qsizetype startCodePoint) const
{
    requireValid();
    if (startCodePoint < 0)
        startCodePoint = 0;
    const qsizetype start16 = index16Of(target, startCodePoint);
    if (start16 < 0)
        return std::nullopt;
    const bool valid = isValidUtf16(target);
    const QRegularExpressionMatch match = m_regex.match(target, start16, QRegularExpression::NormalMatch, optionsFor(valid));
    if (!match.hasMatch())
        return std::nullopt;
    RegExMatch result = wrap(match, target, start16, startCodePoint);
    result.m_validSubject = valid;
    return result;
}

std::optional<RegExMatch> RegEx::SearchNext(const RegExMatch &previous) const
{
    requireValid();
    const QString &target = previous.m_target;
    const qsizetype start = previous.m_match.capturedStart(0);
    const qsizetype end = previous.m_match.capturedEnd(0);
    if (start < 0)
        return std::nullopt;
    const QRegularExpression::MatchOptions options = optionsFor(previous.m_validSubject);
    std::optional<QRegularExpressionMatch> found;
    if (end > start) {
        QRegularExpressionMatch match = m_regex.match(target, end, QRegularExpression::NormalMatch, options);
        if (match.hasMatch())
            found = std::move(match);
    } else {
        // After an empty match: the global iteration knows to try a non-empty match at the same
        // place before it moves on by one character.
        QRegularExpressionMatchIterator it = m_regex.globalMatch(target, start, QRegularExpression::NormalMatch, options);
        while (it.hasNext() && !found) {
            QRegularExpressionMatch match = it.next();
            if (match.capturedStart(0) > start || match.capturedEnd(0) > start)
                found = std::move(match);
        }
    }
    if (!found)
        return std::nullopt;
    // The previous match is the nearer anchor for counting code points.
    RegExMatch result = wrap(*found, target, start, previous.codePointAt(start));
    result.m_validSubject = previous.m_validSubject;
    return result;
}

QString RegEx::expandReplacement(const RegExMatch &match) const
{
    QString out;
    appendExpanded(out, parseReplacement(ReplacementPattern), match.m_match);
    return out;
}

QString RegEx::ReplaceAll(const QString &target, qsizetype *count) const
{
    requireValid();
    if (count)
        *count = 0;
    const QList<Piece> pieces = parseReplacement(ReplacementPattern);
    QString out;
    qsizetype copied = 0; // target[0, copied) is in out
    qsizetype made = 0;
    QRegularExpressionMatchIterator it = m_regex.globalMatch(target, 0, QRegularExpression::NormalMatch, matchOptions(target));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (made == 0)
            out.reserve(target.size());
        out.append(QStringView(target).mid(copied, match.capturedStart(0) - copied));
        appendExpanded(out, pieces, match);
        copied = match.capturedEnd(0);
        ++made;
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
