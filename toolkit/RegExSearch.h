// RegExSearch: a regular expression that searches one target at a time and remembers where it
// got to, the way the code editor's highlighting walks a line: search a new target, search from
// a given position, search again from where the last match ended, read and move that position,
// and swap the pattern without losing it. The find-and-replace side of the toolkit is RegEx;
// this class shares its syntax (PCRE2), options and exception, and is built for speed: the
// highlighter runs it millions of times over a large clip, so it matches with PCRE2's JIT
// straight on the target's UTF-16 and keeps one match record, with no allocation per search.
//
// Positions: the public positions count code points from the start of the target window (a
// character outside the Basic Multilingual Plane counts once), as RegEx does. They are counted
// only when the target holds such characters; otherwise they are the UTF-16 indexes themselves.
// The *16 accessors give UTF-16 indexes into the window for callers that cut the QString.
//
// Promises
// - The search start position lies just past the match after a successful search, is left as
//   it was by a failed one, and is not changed by setSearchPattern().
// - SearchAgain() always moves on: right after an empty match at the search start it does not
//   find that empty match again (a non-empty match there may still be found, then the search
//   goes on from the next character, as Perl does), so a loop of SearchAgain() ends on every
//   pattern, "()" included.
// - A match reports its groups up to the highest-numbered one that took part; a group that took
//   no part has no text and start -1.
// - A pattern that does not compile raises RegExException from every search, and so does a
//   search that fails for any other reason (one that would need more than the bounded work of
//   a search, see RegExCode.h): a failure is never taken for "no match".
// - Compiled patterns are shared through a process-wide cache by pattern and options, so
//   swapping the pattern back and forth (the end search of a multi-line context) compiles
//   nothing after the first time. Not thread-safe (Quillbox's threads are fibers on one thread).
// - A target that is not valid UTF-16 (a lone surrogate) finds nothing.
#pragma once

#include "toolkit/RegEx.h"

#include <QString>
#include <QStringView>
#include <memory>

namespace toolkit {

namespace regexcode {
struct Compiled;
}

class RegExSearch {
public:
    RegExSearch();
    explicit RegExSearch(const QString &pattern, const RegExOptions &options = {});
    ~RegExSearch();
    RegExSearch(const RegExSearch &) = delete;
    RegExSearch &operator=(const RegExSearch &) = delete;

    [[nodiscard]] const QString &SearchPattern() const { return m_pattern; }
    void setSearchPattern(const QString &pattern);
    [[nodiscard]] const RegExOptions &Options() const { return m_options; }
    void setOptions(const RegExOptions &options);
    void setCaseSensitive(bool on);
    void setDotMatchAll(bool on);
    [[nodiscard]] bool isValid() const;

    // Searches a new target (the whole text, or the window of length16 UTF-16 units from
    // offset16; a negative length reaches the end) from startCodePoint. The window is the whole
    // subject: anchors and look-behind see nothing outside it.
    bool Search(const QString &target, qsizetype startCodePoint = 0);
    // known: what the caller already knows of the whole target (valid UTF-16 without surrogate
    // pairs holds for every window of it), so the window is not scanned again.
    struct TargetFacts {
        bool valid = true;
        bool astral = false;
    };
    bool SearchWindow(const QString &target, qsizetype offset16, qsizetype length16, qsizetype start16 = 0,
                      const TargetFacts *known = nullptr);
    // Makes the window the target without searching it: SearchAgain() then searches from start16.
    void setTarget(const QString &target, qsizetype offset16, qsizetype length16, qsizetype start16 = 0,
                   const TargetFacts *known = nullptr);
    // Searches the same target again from the search start position.
    bool SearchAgain();
    // Whether a match starts exactly at index16 of the window (the alternatives tried there in
    // their order, as a search reaching that place would); on success as a search that found
    // it. The search start is taken as index16 (for a pattern that uses it, \G).
    bool matchAt16(qsizetype index16);

    // The search start position, in code points and in UTF-16 units of the window.
    [[nodiscard]] qsizetype SearchStartPosition() const { return codePointOf(m_start16); }
    void setSearchStartPosition(qsizetype codePoint);
    [[nodiscard]] qsizetype searchStart16() const { return m_start16; }
    void setSearchStart16(qsizetype index16);
    // The first UTF-16 index of the window from from16 on at which a match may start, by the
    // code units the pattern's matches can start with (no match starts before it; the window's
    // size when none may start there); -1 when that is not known (the pattern keeps no such
    // map, or the window is not valid UTF-16, where nothing matches).
    [[nodiscard]] qsizetype firstPossibleStart16(qsizetype from16) const;

    // -- the last successful match
    [[nodiscard]] bool hasMatch() const { return m_groups > 0; }
    // The number of groups reported: the highest-numbered one that took part, plus 1.
    [[nodiscard]] int SubExpressionCount() const { return m_groups; }
    [[nodiscard]] bool SubExpressionMatched(int i) const
    {
        return i >= 0 && i < m_groups && m_ovector[2 * i] != NoPart;
    }
    [[nodiscard]] QString SubExpressionString(int i) const { return SubExpressionView(i).toString(); }
    [[nodiscard]] QStringView SubExpressionView(int i) const;
    [[nodiscard]] qsizetype SubExpressionStart(int i) const; // code points; -1 when no part
    [[nodiscard]] qsizetype SubExpressionLength(int i) const;
    // UTF-16 in the window; -1 when no part.
    [[nodiscard]] qsizetype start16(int i) const { return SubExpressionMatched(i) ? qsizetype(m_ovector[2 * i]) : -1; }
    [[nodiscard]] qsizetype end16(int i) const { return SubExpressionMatched(i) ? qsizetype(m_ovector[2 * i + 1]) : -1; }

    // The target window being searched.
    [[nodiscard]] QStringView target() const { return m_subject; }
    [[nodiscard]] bool targetHasAstral() const { return m_astral; }
    // Code points before a UTF-16 index of the window (the index itself without astral text).
    [[nodiscard]] qsizetype codePointOf(qsizetype index16) const;
    [[nodiscard]] qsizetype index16Of(qsizetype codePoint) const;

private:
    bool run(qsizetype from16, bool notEmptyAtStart, bool anchored = false); // anchored: a match at from16 only
    void compile();
    void prepareMatchData(); // match data large enough for the current pattern

    QString m_pattern;
    RegExOptions m_options;
    std::shared_ptr<regexcode::Compiled> m_code; // shared with the cache
    // The pattern used before the current one: a context's end search swaps the pattern and back
    // for every line it ends on, which then costs no lookup.
    QString m_previousPattern;
    std::shared_ptr<regexcode::Compiled> m_previousCode;
    std::shared_ptr<regexcode::Compiled> m_anchoredCode; // the current pattern anchored, made when first asked
    void *m_matchData = nullptr;      // pcre2_match_data_16, owned, sized for the largest pattern used
    const size_t *m_ovector = nullptr; // the match data's offsets (PCRE2's own array)
    static constexpr size_t NoPart = ~size_t(0); // PCRE2_UNSET

    QString m_owner;          // keeps the target alive
    QStringView m_subject;    // the window searched
    bool m_astral = false;    // the window holds surrogate pairs
    bool m_valid = true;      // the window is valid UTF-16
    qsizetype m_start16 = 0;  // the search start position
    qsizetype m_emptyAt = -1; // where the last match was empty (SearchAgain moves past it)
    int m_groups = 0;         // groups of the last match (0: none)
    mutable qsizetype m_anchor16 = 0; // a known index/code-point pair for counting
    mutable qsizetype m_anchorCP = 0;
};

} // namespace toolkit
