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
};
