// RegExShape: what can be told of a pattern's matches before searching, so that a caller walking
// a text can pass over places where no match can start without running the search there.
//
// Two questions, answered from PCRE2's own analysis of the compiled pattern and from the
// pattern's text, always on the safe side (no answer rather than a wrong one):
// - startsWith: the ASCII characters a match may start with: every match, an empty one too
//   ("(?=a)"), starts at a character of a set PCRE2 can name, so none starts at the text's end.
//   Characters outside ASCII are not described (a caller must treat them as possible starts).
// - leadingRuns: a pattern that begins with repeated character classes, "([\w-]*)[ \t]*=..."
//   (each class repeated by "*" or "+", each alone or alone in a group), followed by a rest whose
//   matches start with a known set. When the classes' ASCII members and the rest's starts are
//   pairwise apart, each class takes exactly the whole run of its characters, so the pattern
//   matches at every place of a word of the first class or at none (see LeadingRuns).
#pragma once

#include "toolkit/RegEx.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace toolkit::regexshape {

// A set of ASCII characters (0 to 127).
class AsciiSet {
public:
    [[nodiscard]] bool has(char16_t c) const { return c < 128 && (m_bits[c >> 6] >> (c & 63)) & 1u; }
    void add(char16_t c)
    {
        if (c < 128)
            m_bits[c >> 6] |= quint64(1) << (c & 63);
    }
    [[nodiscard]] bool meets(const AsciiSet &other) const
    {
        return (m_bits[0] & other.m_bits[0]) != 0 || (m_bits[1] & other.m_bits[1]) != 0;
    }
    [[nodiscard]] bool empty() const { return m_bits[0] == 0 && m_bits[1] == 0; }
    AsciiSet &operator|=(const AsciiSet &other)
    {
        m_bits[0] |= other.m_bits[0];
        m_bits[1] |= other.m_bits[1];
        return *this;
    }

private:
    quint64 m_bits[2] = {0, 0};
};

// The ASCII characters a match of the pattern may start with (the character at the match's
// start); nullopt when that is not known (a match may start anywhere, at a line start, the
// pattern does not compile, or it begins with a character whose other letter cases PCRE2 does
// not name).
[[nodiscard]] std::optional<AsciiSet> startsWith(const QString &pattern, const RegExOptions &options);

// A pattern of the form class1 class2 ... rest (see the file comment). With the runs taken
// from a place p of the text (run i the longest stretch of characters of classes[i] right
// after run i - 1; a run that must not be empty is nonEmpty), a match at p needs every run as
// long as that and then a match of the rest right after the last run. So:
// - a match at p is a match at every place of the first run, and no match at p is none there;
// - when the character after the last run is not one of restStarts (or the text ends there),
//   there is no match at p.
// This holds only where the characters that end the runs are ASCII (others may belong to a
// class); a caller must check them.
struct LeadingRuns {
    std::vector<AsciiSet> classes; // the ASCII members of each class, exactly
    std::vector<bool> nonEmpty;    // repeated by "+"
    AsciiSet restStarts;           // the ASCII characters a match of the rest may start with
};

// The leading runs of the pattern, or nullopt when it is not of that form or when its parts are
// not pairwise apart. The rest must not refer to the text a class took (back references), set
// a match start, or use the search start (\G), verbs or conditions.
[[nodiscard]] std::optional<LeadingRuns> leadingRuns(const QString &pattern, const RegExOptions &options);

// The literal text every match of the pattern starts with ("<Field" for "<Field[^>]*>"); empty
// when there is none or it cannot be told from the text (a group, escape or class first, or a
// pattern of several branches). A character repeated by a quantifier is not part of it.
[[nodiscard]] QString literalPrefix(const QString &pattern);

// Whether a text may hold a match of an alternation of patterns, from their literal prefixes:
// false only when no prefix occurs in it. Letter case is ignored as the search ignores it (a
// character outside ASCII counts as possibly equal to any prefix character). Inactive (always
// true) when some pattern has no prefix.
class PrefixFilter {
public:
    PrefixFilter() = default;
    PrefixFilter(const QStringList &patterns, const RegExOptions &options);
    [[nodiscard]] bool active() const { return m_active; }
    [[nodiscard]] bool mayMatch(QStringView text) const;

private:
    [[nodiscard]] bool prefixAt(const char16_t *text, qsizetype length, const QString &prefix) const;
    bool m_active = false;
    bool m_caseSensitive = false;
    bool m_foreignFirst = false; // a character outside ASCII may equal a prefix's first one
    AsciiSet m_first;            // the prefixes' first characters, in both cases when ignored
    char16_t m_onlyFirst = 0;    // the one first character, when it is the only one and has no other case
    QStringList m_prefixes;
    std::vector<quint64> m_bySecond; // ASCII second character -> the prefixes (bits) it may begin; empty: not kept
    quint64 m_always = 0;            // the prefixes to try whatever the second character
};

} // namespace toolkit::regexshape
