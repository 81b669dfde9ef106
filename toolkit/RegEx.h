// RegEx: the toolkit's regular expressions (PCRE2), the one helper
// behind every find and replace of Quillbox.
//
// Syntax is PCRE's (PCRE2, matched through RegExCode as RegExSearch is). The options are the four that Quillbox's find options set:
//   caseSensitive        false: letters match without regard to case
//   dotMatchAll          true: "." also matches line ends
//   greedy               false: every quantifier is lazy ("+?" then becomes greedy, as in PCRE's
//                        ungreedy mode)
//   treatTargetAsOneLine true: "^" and "$" match only at the ends of the whole text; false: also
//                        at every line start and end
//
// Replacement patterns: a backslash followed by a digit stands for that group of the match ("\0"
// the whole match; a group that took no part, or a number beyond the pattern's groups, gives the
// empty text); a backslash followed by any other character stands for that character, so "\\"
// is one backslash and an escaped text is inserted literally. Nothing else is special: "$1" is
// the two characters it shows.
//
// Positions that a caller gives or reads (search starts, group starts and lengths) count code
// points, not UTF-16 units, so a character outside the Basic Multilingual Plane counts once.
//
// Promises
// - ReplaceAll answers the true number of replacements made (0 when nothing matched, and then
//   the text comes back unchanged).
// - SearchNext always moves on: after an empty match it does not find the same empty match
//   again (it tries a non-empty match at that place first, as Perl does, and then goes on from
//   the next character), so a loop over SearchNext ends on every pattern.
// - A pattern that does not compile raises RegExException from every search and replace, with
//   PCRE's message and the offset of the error.
// - Every call ends within a bound on its work: each match within PCRE2's limits (RegExCode.h),
//   and a ReplaceAll within WorkBudget in all. A call that goes beyond raises RegExException
//   with a message that says so; a failed match is never taken for "no match", so ReplaceAll
//   replaces every match or, when it raises, nothing (the caller's text is not touched).
// - A text is checked once per call for valid UTF-16 and then matched without PCRE's own check
//   at every match (which would make a replace-all over megabytes slow); a text that is not
//   valid UTF-16 (a lone surrogate) is matched with PCRE's checks, which find nothing in it.
//
// A RegEx is a value; searching does not change it, and the compiled pattern is kept until the
// pattern or the options change.
#pragma once

#include "toolkit/RuntimeException.h"

#include <QList>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

namespace toolkit {

namespace regexcode {
struct Compiled;
}

// Raised for a pattern that does not compile, and for a search that fails (one that needs more
// work than a search may take).
class RegExException : public RuntimeException {
public:
    explicit RegExException(const QString &message = {}, int errorNumber = 0)
        : RuntimeException(message, errorNumber) {}
    QString className() const override { return QStringLiteral("RegExException"); }
};

struct RegExOptions {
    bool caseSensitive = false;
    bool dotMatchAll = false;
    bool greedy = true;
    bool treatTargetAsOneLine = false;
};

// One match: the whole match is group 0, the pattern's groups follow.
class RegExMatch {
public:
    // The number of groups, the whole match included (at least 1).
    [[nodiscard]] int SubExpressionCount() const;
    // Whether group i took part in the match (group 0 always does).
    [[nodiscard]] bool SubExpressionMatched(int i) const;
    // The text of group i; empty for a group that took no part or does not exist.
    [[nodiscard]] QString SubExpressionString(int i) const;
    // Where group i starts, in code points from the start of the text; -1 when it took no part.
    [[nodiscard]] qsizetype SubExpressionStart(int i) const;
    // The length of group i in code points; 0 when it took no part.
    [[nodiscard]] qsizetype SubExpressionLength(int i) const;

    // The same in UTF-16 units (QString indexes), for callers that work on the QString itself.
    [[nodiscard]] qsizetype capturedStart16(int i) const;
    [[nodiscard]] qsizetype capturedEnd16(int i) const;

private:
    friend class RegEx;
    [[nodiscard]] qsizetype codePointAt(qsizetype index16) const;

    QList<qsizetype> m_offsets; // start and end (UTF-16) of each group reported; -1: no part
    int m_captureCount = 0;     // the pattern's groups
    QString m_target;           // shared with the caller's text, not copied
    qsizetype m_anchor16 = 0;  // a UTF-16 index whose code-point offset is known...
    qsizetype m_anchorCP = 0;  // ...this one; offsets are counted from there
    bool m_validSubject = false; // the text was found to be valid UTF-16 (matched without checks)
};

class RegEx {
public:
    RegEx(); // the empty pattern
    explicit RegEx(const QString &searchPattern, const RegExOptions &options = {});

    [[nodiscard]] QString SearchPattern() const { return m_pattern; }
    void setSearchPattern(const QString &pattern);
    [[nodiscard]] RegExOptions Options() const { return m_options; }
    void setOptions(const RegExOptions &options);
    QString ReplacementPattern; // see the header comment for its syntax

    // Whether the pattern compiles; errorString() tells why not.
    [[nodiscard]] bool isValid() const;
    [[nodiscard]] QString errorString() const;

    // The first match that starts at or after startCodePoint; none when there is none (or the
    // start lies beyond the text).
    [[nodiscard]] std::optional<RegExMatch> Search(const QString &target, qsizetype startCodePoint = 0) const;
    // The match after previous in the same text (see the promise above).
    [[nodiscard]] std::optional<RegExMatch> SearchNext(const RegExMatch &previous) const;

    // The text with every match replaced by the replacement pattern; count (when given) receives
    // the number of replacements.
    [[nodiscard]] QString ReplaceAll(const QString &target, qsizetype *count = nullptr) const;
    // The text with only the first match at or after startCodePoint replaced; replaced (when
    // given) tells whether there was one.
    [[nodiscard]] QString Replace(const QString &target, qsizetype startCodePoint = 0, bool *replaced = nullptr) const;
    // The replacement pattern filled in for one match.
    [[nodiscard]] QString expandReplacement(const RegExMatch &match) const;

    // The most time one ReplaceAll may take in all (every single match being bounded anyway).
    static constexpr std::chrono::milliseconds WorkBudget{3000};

    // Whether text is valid UTF-16 (no unpaired surrogate); astral tells whether it holds
    // surrogate pairs (characters outside the Basic Multilingual Plane), as far as it was read.
    [[nodiscard]] static bool scanUtf16(QStringView text, bool &astral);
    // The UTF-16 index of a code-point offset in text (the text's length when it lies beyond).
    [[nodiscard]] static qsizetype indexOfCodePoint(const QString &text, qsizetype codePoint);

private:
    class Matcher;
    void compile();

    QString m_pattern;
    RegExOptions m_options;
    std::shared_ptr<regexcode::Compiled> m_code; // compiled from m_pattern and m_options
};

} // namespace toolkit
