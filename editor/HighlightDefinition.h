// HighlightDefinition: the code editor's syntax-colouring definition: a name, case sensitivity, a
// default text colour, the top-level highlight contexts, the symbol rules, an optional
// placeholder context, and the block-start, block-end and line-continuation markers. It is read
// from and written as the highlight-definition XML (root "highlightDefinition").
//
// From its enabled top-level contexts it keeps one combined pattern: each context's pattern in
// a group of its own, joined by "|", in the order the contexts were added, so the first context
// that matches at the leftmost place wins. subExpressionIndex maps each context to the number
// of its wrapping group; a match is handed to the context whose wrapping group holds the whole
// match.
//
// Invariants (checkInvariants() restates them):
//   - subExpressionIndex has one entry per context; every enabled context's entry is the
//     number of its wrapping group in the combined pattern, and these ascend; a disabled
//     context's entry is -1, which no group has.
//   - symbolIndex has one entry per symbol rule, each the number of the rule's group in the
//     joined symbol pattern.
//   - Every definition starts with the "fieldwhitespace" context, so white space always
//     becomes runs of its own.
// Group numbers are counted by HighlightContext::countGroups; a pattern with a construct it
// does not know (a named group) shifts the numbers of the contexts after it, and the line's
// highlighting then stops at the first match it cannot place.
//
// Threads: highlighting uses the definition's searches, which carry state within one line, so
// one line at a time: the highlighter thread and the main thread both hold the field's lines
// lock, and a line's highlighting never yields. The field replaces its definition only while
// its highlighter is stopped.
#pragma once

#include "DocumentSymbol.h"
#include "HighlightContext.h"
#include "LineRuns.h"
#include "SymbolsDefinition.h"
#include "SyntaxDefinition.h"
#include "toolkit/FolderItem.h"
#include "toolkit/RegExSearch.h"
#include "toolkit/RegExShape.h"

#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class HighlightDefinition : public SyntaxDefinition {
public:
    using MarkerRegEx = std::shared_ptr<toolkit::RegExSearch>;
    struct BlockStartEntry {
        MarkerRegEx regex; // the block's rule: the editor pairs start and end lines by this object
        qint64 indent = 0;
        bool setsState = false;
        QString newState;
    };
    struct BlockEndEntry {
        MarkerRegEx regex;
        MarkerRegEx closes; // the start entry's own regex
        bool setsState = false;
        QString newState;
    };
    // Condition -> entries, in the order the conditions were first used (conditions compare
    // without regard to letter case, as the lines' states do).
    template <typename Entry>
    using MarkerTable = std::vector<std::pair<QString, std::vector<Entry>>>;

    HighlightDefinition();

    // -- contexts
    void addContext(const HighlightContextPtr &context);
    void addSymbol(const SymbolsDefinitionPtr &symbol);
    [[nodiscard]] bool ContextEnabled(const QString &name) const;
    void setContextEnabled(const QString &name, bool enabled);
    // The enabled top-level contexts but the whitespace context.
    [[nodiscard]] QList<HighlightContextPtr> Contexts() const;
    // Every keyword of every context, sorted without regard to case.
    [[nodiscard]] QStringList Keywords() const;
    [[nodiscard]] bool SupportsCodeBlocks() const { return !blockStartDef.empty() && !blockEndDef.empty(); }

    // -- properties
    [[nodiscard]] bool CaseSensitive() const { return _caseSensitive; }
    void setCaseSensitive(bool on);
    [[nodiscard]] QRgb DefaultColor() const { return _defaultColor; }
    void setDefaultColor(QRgb color) { _defaultColor = color; }
    [[nodiscard]] const QString &Name() const { return _name; }
    void setName(const QString &name) { _name = name; }

    // -- SyntaxDefinition
    HighlightContextPtr Highlight(const QString &text, std::vector<TextSegment> &words,
                                  std::vector<TextPlaceholderPtr> &placeholders,
                                  const HighlightContextPtr &startContext) override;
    HighlightContextPtr HighlightWords(const QString &text, std::vector<TextWord> &words,
                                       std::vector<TextPlaceholderPtr> &placeholders,
                                       const HighlightContextPtr &startContext) override;
    bool HighlightWordsFrom(const QString &text, Resume &resume, const ResumeBoundary &boundary,
                            std::vector<TextWord> &words, std::vector<TextPlaceholderPtr> &placeholders,
                            const HighlightContextPtr &startContext) override;
    LineSymbolsPtr ScanSymbols(const QString &text, qsizetype length = -1) override;
    qint64 IsBlockStart(const QString &lineText, const QString &stateIn, QString &stateOut, BlockRule &rule) override;
    bool IsBlockEnd(const QString &lineText, const QString &stateIn, QString &stateOut, BlockRule &rule) override;
    // The indent of the first line-continuation marker when it matches the line, else 0.
    [[nodiscard]] qint64 IsLineContinuation(const QString &lineText);
    // The indent of the first start marker without condition, 0 when there is none.
    [[nodiscard]] qint64 LineContinuationIndent() const;

    // -- XML
    // Reads a document into this definition (meant for a new one). False: refused (another root,
    // version above 1.4, block markers out of pairing); what was read before a refusal stays.
    // Malformed XML raises XmlException; an element without its text raises RuntimeException.
    bool LoadFromXml(const QString &xml);
    // The file as UTF-8; a null item gives false; a file that cannot be read raises
    // IOException.
    bool LoadFromXml(const toolkit::FolderItem &file);
    // The whole definition as XML text (UTF-8 when written), one element per line, one tab per
    // level.
    [[nodiscard]] QString ToXML() const;
    // Writes ToXML() to the file (replacing it); false on a null item or any failure.
    bool SaveAsXml(const toolkit::FolderItem &file) const;
    [[nodiscard]] static QString ColorToText(QRgb color);

    // -- the tables, read by tests and by the writer
    MarkerTable<BlockStartEntry> blockStartDef;
    MarkerTable<BlockEndEntry> blockEndDef;
    std::vector<std::pair<MarkerRegEx, qint64>> lineContinuationDef; // in the order read
    HighlightContextPtr PlaceholderContextDef;
    QList<HighlightContextPtr> subContexts;
    qint64 subExpressionCount = 0;
    QList<qint64> subExpressionIndex;
    qint64 symbolCount = 0;
    QList<qint64> symbolIndex;
    QString symbolPattern;
    QList<SymbolsDefinitionPtr> Symbols;

    [[nodiscard]] QString contextPattern() const { return mContextRegex.SearchPattern(); }
    // Throws std::logic_error naming the broken invariant.
    void checkInvariants() const;

private:
    void refreshSearchString();
    // The colouring loop of HighlightWords and HighlightWordsFrom.
    bool colourFrom(const QString &text, Resume &resume, const ResumeBoundary *boundary, highlighting::LineRuns &runs,
                    const HighlightContextPtr &startContext);
    template <typename Entry>
    static std::vector<Entry> *entriesFor(MarkerTable<Entry> &table, const QString &condition)
    {
        for (auto &[key, entries] : table) {
            if (key.compare(condition, Qt::CaseInsensitive) == 0)
                return &entries;
        }
        return nullptr;
    }

    toolkit::RegExSearch mContextRegex; // the combined pattern; dots match line breaks
    std::vector<qint32> mGroupContext;  // group number of the combined pattern -> context, -1 for none
    qsizetype mWhitespaceIndex = -1;    // the context whose whitespace pattern comes first, or -1
    // The combined pattern's word rule, made at the first line highlighted after it changed.
    std::shared_ptr<const highlighting::WordSkip> mWordSkip;
    toolkit::RegExSearch mSymbolRegex;  // the joined symbol pattern; default options
    toolkit::regexshape::PrefixFilter mSymbolFilter; // lines where no symbol can be found
    bool _caseSensitive = false;
    QRgb _defaultColor = 0;
    QString _name;
};

using HighlightDefinitionPtr = std::shared_ptr<HighlightDefinition>;
