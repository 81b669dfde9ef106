// LineRuns: where the highlighting of one line puts its results: the line's segments and
// placeholders, with positions turned from the UTF-16 units the searches work in into the
// characters (code points) that segments count. For the usual line without characters outside
// the Basic Multilingual Plane the two are the same and nothing is counted.
#pragma once

#include "TextPlaceholder.h"
#include "TextSegment.h"
#include "TextWord.h"
#include "toolkit/RegExSearch.h"
#include "toolkit/RegExShape.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace highlighting {

// One match of a context's alternation: where, how long (UTF-16 units of the window), and the
// position of the context in the list that the alternation was built from.
struct ContextMatch {
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype index = -1;
};
enum class NextMatch { Found, None, Unplaced };

// Where an alternation of contexts cannot match inside a word, so that its search passes over
// the word at once instead of trying each of its letters. It exists when one alternative begins
// with runs of character classes (the attributes' "([\w-]*)[ \t]*=...", see
// toolkit::regexshape::LeadingRuns) and no other alternative can start with a character of its
// first class: then inside a word of that class only that alternative can match, and it matches
// at every letter of the word or at none, so the word's first letter decides for all of them.
class WordSkip {
public:
    // The rule for the alternation of these patterns, in their order, searched with these
    // options; an inactive rule when the patterns do not allow it.
    [[nodiscard]] static WordSkip forAlternatives(const QStringList &patterns, const toolkit::RegExOptions &options);
    [[nodiscard]] bool active() const { return m_active; }
    // Whether the character is a letter of the words the rule passes over.
    [[nodiscard]] bool startsWord(char16_t c) const { return m_active && m_runs.classes.front().has(c); }
    enum class Verdict {
        None,     // no match starts anywhere in the word
        AtStart,  // a match may start at the word's first letter; if not there, nowhere in it
        Unknown,  // the word's end is not known (a character outside ASCII): search as usual
    };
    // For the word starting at index from of text (startsWord of its character): the verdict,
    // and in wordEnd the index just past the word.
    [[nodiscard]] Verdict at(QStringView text, qsizetype from, qsizetype &wordEnd) const;

private:
    bool m_active = false;
    toolkit::regexshape::LeadingRuns m_runs;
};

// The next match of search (an alternation of contexts, groupContext mapping wrapping groups to
// positions) from its search start. When the alternation begins with the whitespace pattern
// (whitespaceIndex: that context's position, else -1), a blank at the search start is that
// match without running the search: the first alternative matching at the leftmost place wins.
// So is the first blank after the search start when the search's start map says that no match
// can start before it; and when the map says that no match can start at all, there is none.
// Unplaced: the match's group names no context.
// With a word rule (may be null), words where no match can start are passed over without the
// search, and a word where one may start only at its first letter is tried there alone.
[[nodiscard]] NextMatch nextMatch(toolkit::RegExSearch &search, qsizetype whitespaceIndex,
                                  const std::vector<qint32> &groupContext, const WordSkip *words,
                                  ContextMatch &match);

// Whether nextMatch may take the first blank after the search start without the search (on by
// default); tests compare the colours both ways.
void setBlankShortcut(bool on);
// Whether nextMatch uses its word rule (on by default); tests compare the colours both ways.
void setWordSkip(bool on);
// Whether a line's symbols are searched only when a symbol's first word is in it (on by
// default; HighlightDefinition::ScanSymbols); tests compare the symbols both ways.
void setSymbolFilter(bool on);
[[nodiscard]] bool symbolFilter();

// The number of the first group, from 1, whose text equals the whole match (letter case
// ignored): the group that wraps the alternative that matched. 0 when there is none.
[[nodiscard]] int wrappingGroup(const toolkit::RegExSearch &search);

class LineRuns {
public:
    LineRuns(const QString &line, std::vector<TextWord> &words, std::vector<TextPlaceholderPtr> &placeholders);
    // For a line whose facts the caller knows (one without surrogate pairs: nothing is counted).
    LineRuns(const QString &line, std::vector<TextWord> &words, std::vector<TextPlaceholderPtr> &placeholders,
             const toolkit::RegExSearch::TargetFacts &known)
        : m_words(words), m_placeholders(placeholders), m_facts(known)
    {
        Q_UNUSED(line);
    }

    // What every search of the line may take as known of it.
    [[nodiscard]] const toolkit::RegExSearch::TargetFacts *facts() const { return &m_facts; }
    // Code points before the UTF-16 index of the line.
    [[nodiscard]] qsizetype chars(qsizetype index16) const
    {
        return m_prefix.empty() ? index16 : qsizetype(m_prefix[size_t(index16)]);
    }
    // A segment over [from16, from16 + length16) of the line in the style of that number
    // (TextStyles); an empty one is not added.
    void segment(qsizetype from16, qsizetype length16, qint64 type, quint16 style);
    // A placeholder over the match, labelled by the label range; added to both lists.
    void placeholder(qsizetype from16, qsizetype length16, qsizetype labelFrom16, qsizetype labelLength16, QRgb color,
                     QRgb background, bool bold, bool italic, bool underline);

private:
    std::vector<TextWord> &m_words;
    std::vector<TextPlaceholderPtr> &m_placeholders;
    std::vector<qint32> m_prefix; // code points before each UTF-16 index; empty without astral text
    toolkit::RegExSearch::TargetFacts m_facts;
};

} // namespace highlighting
