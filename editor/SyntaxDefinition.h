// SyntaxDefinition: what the editor's text model needs of a syntax-colouring definition. The
// highlight definition (HighlightDefinition) implements it; the text lines call it to colour
// themselves and to learn their block structure, and never see more of it.
//
// Positions handed back (segment and placeholder offsets and lengths) count code points from the
// start of the line text passed in (TextPos.h), not UTF-16 units.
#pragma once

#include "TextPlaceholder.h"
#include "TextSegment.h"
#include "TextWord.h"
#include "toolkit/Dictionary.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

// A highlighting context of a definition. The text model only stores the one a line ends in and
// hands it back as the next line's start context; contexts are compared by identity.
class HighlightContext;
using HighlightContextPtr = std::shared_ptr<HighlightContext>;
// A block rule (the definition's start-marker pattern object). Lines pair a block start with its
// end by the identity of their rules only; the model never looks inside.
using BlockRule = std::shared_ptr<const void>;
// The document symbols of one line, by the symbol's text; values are the definition's symbols.
using LineSymbolsPtr = std::shared_ptr<const toolkit::Dictionary>;

class SyntaxDefinition {
public:
    virtual ~SyntaxDefinition() = default;

    // Appends to words the styled runs of the whole text in text order (text outside every
    // context as runs of Type 0 in the default colour), and for each placeholder found appends
    // it to placeholders and its TextSegment part (Type Placeholder) to words; answers the
    // context still open at the end of the text, null when none. Starts inside startContext
    // (at the top level when null). Neither list is emptied first.
    virtual HighlightContextPtr Highlight(const QString &text, std::vector<TextSegment> &words,
                                          std::vector<TextPlaceholderPtr> &placeholders,
                                          const HighlightContextPtr &startContext) = 0;
    // The same with the runs as the lines keep them. By default the runs of Highlight(),
    // converted; a definition that colours every line of a big clip makes them directly.
    virtual HighlightContextPtr HighlightWords(const QString &text, std::vector<TextWord> &words,
                                               std::vector<TextPlaceholderPtr> &placeholders,
                                               const HighlightContextPtr &startContext)
    {
        std::vector<TextSegment> segments;
        HighlightContextPtr end = Highlight(text, segments, placeholders, startContext);
        for (const TextSegment &segment : segments)
            words.emplace_back(segment);
        return end;
    }
    // Where the colouring of a line stands at a place between two of its runs where no context is
    // open (a match of the top-level contexts ended there): a long line is coloured a part at a
    // time from such places, and coloured again after an edit from the last one before it.
    struct Resume {
        qsizetype at = 0;         // UTF-16 index of the text; 0 is the line's start, in its start context
        HighlightContextPtr open; // the context found open so far (what the colouring answers at the end)
        qint64 opens = 0;         // how many times a context stayed open so far
    };
    // Called at each such place reached (with the place, the context found open so far and the
    // count); true stops the colouring there.
    using ResumeBoundary = std::function<bool(const Resume &)>;
    // Colours the text (the whole line with the extra CR, as HighlightWords takes it) from
    // resume.at on: appends the runs from there and calls boundary at each such place after it;
    // when boundary answers true, stops there, with resume at that place, and answers false.
    // Otherwise colours to the end, adds the last run and answers true, with resume.open the
    // context still open at the end. The text is valid UTF-16 without characters outside the
    // Basic Multilingual Plane (positions are then characters). By default a definition colours
    // the whole text at once and never stops.
    virtual bool HighlightWordsFrom(const QString &text, Resume &resume, const ResumeBoundary &boundary,
                                    std::vector<TextWord> &words, std::vector<TextPlaceholderPtr> &placeholders,
                                    const HighlightContextPtr &startContext)
    {
        resume.open = HighlightWords(text, words, placeholders, resume.at == 0 ? startContext : nullptr);
        resume.at = text.size();
        return true;
    }
    // A number no other definition made in this run has, so that what a line kept of one
    // definition's colouring is never taken for another's (a new definition may lie at a
    // definition's old address).
    [[nodiscard]] quint64 serial() const { return m_serial; }

    // The symbols of one line, keyed by the matched text trimmed of blanks; null when none. Only
    // the first length UTF-16 units of text are the line (the whole text for a negative length).
    virtual LineSymbolsPtr ScanSymbols(const QString &text, qsizetype length = -1) = 0;
    // Sets stateOut to stateIn; the first block-start rule kept for stateIn that matches the
    // line sets rule (and stateOut, when the rule switches state) and answers its indent value;
    // 0, with rule untouched, when none matches.
    virtual qint64 IsBlockStart(const QString &lineText, const QString &stateIn, QString &stateOut, BlockRule &rule) = 0;
    // The same for block ends: the first matching end rule sets rule to the start rule it
    // closes and answers true.
    virtual bool IsBlockEnd(const QString &lineText, const QString &stateIn, QString &stateOut, BlockRule &rule) = 0;

private:
    static quint64 nextSerial()
    {
        static quint64 last = 0; // definitions are made on the main thread
        return ++last;
    }
    quint64 m_serial = nextSerial();
};
