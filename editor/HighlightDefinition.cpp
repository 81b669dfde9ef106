/*
 * Builds one combined search out of the enabled top-level contexts and splits a line of text into
 * coloured runs with it; symbol rules and block markers are searched separately. Adding a context,
 * or switching one by name, rebuilds the pattern and its group numbers, and those numbers lead a
 * match back to its context. During colouring the matched context moves the shared search past the
 * text it covers, and the loop goes on from there. A context still open at the line's end is
 * handed back, so that the caller can pass it in as the start context of another line.
 */
#include "HighlightDefinition.h"

#include "HighlightXml.h"
#include "LineRuns.h"
#include "toolkit/TextStream.h"

#include <algorithm>
#include <stdexcept>

HighlightDefinition::HighlightDefinition()
    : mContextRegex(QString(), HighlightContext::searchOptions(false))
{
    // Added before anything else can be: checkInvariants() demands the whitespace context in first
    // place, and as the first alternative it lets blanks be handled without a search.
    addContext(HighlightContext::makeWhitespaceContext());
}

// -- contexts and symbols ------------------------------------------------------------------------

void HighlightDefinition::addContext(const HighlightContextPtr &context)
{
    if (!context)
        return;
    subContexts.append(context);
    // Must come before the pattern is read below, since the placeholder becomes a sub-context and
    // may be part of a pattern built from sub-contexts. The comparison keeps the placeholder
    // context from being nested in itself.
    if (context != PlaceholderContextDef)
        context->setPlaceholderContextDef(PlaceholderContextDef);
    subExpressionCount += 1;
    subExpressionIndex.append(subExpressionCount);
    // Inner groups are counted so that the next context's number skips them: after a context
    // numbered 2 whose pattern has two groups, the next gets 5. This running count includes
    // disabled contexts; refreshSearchString() then rewrites the entries to fit the pattern really
    // searched.
    subExpressionCount += HighlightContext::countGroups(context->ContextSearchPattern());
    refreshSearchString();
}

void HighlightDefinition::addSymbol(const SymbolsDefinitionPtr &symbol)
{
    if (!symbol)
        return;
    Symbols.append(symbol);
    symbolCount += 1;
    // The number is that of the rule's wrapping group in the joined pattern. If the first rule's
    // pattern has one group of its own, that rule gets 1, the count goes on to 2, and the second
    // rule gets 3.
    symbolIndex.append(symbolCount);
    if (!symbolPattern.isEmpty())
        symbolPattern += QLatin1Char('|');
    symbolPattern += QLatin1Char('(') + symbol->EntryRegex() + QLatin1Char(')');
    symbolCount += HighlightContext::countGroups(symbol->EntryRegex());
    mSymbolRegex.setSearchPattern(symbolPattern);
    QStringList patterns;
    for (const SymbolsDefinitionPtr &rule : Symbols)
        patterns.append(rule->EntryRegex());
    // A pattern that does not compile raises from every search, a line without a prefix too.
    mSymbolFilter = mSymbolRegex.isValid() ? toolkit::regexshape::PrefixFilter(patterns, mSymbolRegex.Options())
                                           : toolkit::regexshape::PrefixFilter();
}

// Rebuilds the combined pattern and both directions of the group mapping from scratch. For three
// enabled contexts with 0, 2 and 0 groups of their own, the entries become 1, 2 and 5, and
// mGroupContext becomes -1, 0, 1, -1, -1, 2. With the second one disabled the entries are 1, -1
// and 2.
void HighlightDefinition::refreshSearchString()
{
    QString pattern;
    qint64 group = 0;
    mGroupContext.clear();
    mWhitespaceIndex = -1;
    for (qsizetype i = 0; i < subContexts.size(); ++i) {
        HighlightContext &context = *subContexts[i];
        if (!context.Enabled()) {
            subExpressionIndex[i] = -1; // left out of the pattern: no group can name it
            continue;
        }
        const QString piece = context.ContextSearchPattern();
        if (pattern.isEmpty() && piece == HighlightContext::WhitespacePattern)
            mWhitespaceIndex = i; // the first alternative: blanks need no search
        if (!pattern.isEmpty())
            pattern += QLatin1Char('|');
        pattern += QLatin1Char('(') + piece + QLatin1Char(')');
        group += 1;
        subExpressionIndex[i] = group;
        // Growing with -1 marks the groups inside earlier pieces as belonging to no context, so
        // only wrapping groups lead to one.
        mGroupContext.resize(size_t(group) + 1, -1);
        mGroupContext[size_t(group)] = qint32(i);
        group += HighlightContext::countGroups(piece);
    }
    mContextRegex.setSearchPattern(pattern);
    // The word rule was derived from the old set of patterns; colourFrom() makes a new one when it
    // next runs.
    mWordSkip.reset();
}

// Looks at top-level contexts only. An unknown name gives false, just as a disabled context does.
bool HighlightDefinition::ContextEnabled(const QString &name) const
{
    for (const HighlightContextPtr &context : subContexts) {
        if (context->Name().compare(name, Qt::CaseInsensitive) == 0)
            return context->Enabled();
    }
    return false;
}

// Changes only the first top-level context of that name; an unknown name changes nothing. Switch
// contexts through this method: calling setEnabled() on the context itself leaves the combined
// pattern and the group numbers as they were.
void HighlightDefinition::setContextEnabled(const QString &name, bool enabled)
{
    for (const HighlightContextPtr &context : subContexts) {
        if (context->Name().compare(name, Qt::CaseInsensitive) == 0) {
            if (context->Enabled() != enabled) {
                context->setEnabled(enabled);
                refreshSearchString();
            }
            return;
        }
    }
}

QList<HighlightContextPtr> HighlightDefinition::Contexts() const
{
    QList<HighlightContextPtr> out;
    for (const HighlightContextPtr &context : subContexts) {
        if (context->Enabled() && !HighlightContext::isWhitespaceName(context->Name()))
            out.append(context);
    }
    return out;
}

// Disabled contexts contribute too, and repeated keywords are not removed here. The stable sort
// keeps words that differ only in letter case in the order they were collected.
QStringList HighlightDefinition::Keywords() const
{
    QStringList out;
    for (const HighlightContextPtr &context : subContexts)
        context->ListKeywords(out);
    std::stable_sort(out.begin(), out.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return out;
}

void HighlightDefinition::setCaseSensitive(bool on)
{
    _caseSensitive = on;
    mContextRegex.setCaseSensitive(on);
    // The word rule is made with the search's options, so it must be made anew. The contexts' own
    // scanners and the symbol search are not touched by this setter.
    mWordSkip.reset();
}

void HighlightDefinition::checkInvariants() const
{
    if (subExpressionIndex.size() != subContexts.size())
        throw std::logic_error("HighlightDefinition: subExpressionIndex does not match the contexts");
    // Starting from 0 means the first enabled context needs a number of at least 1, as group 0 is
    // the whole match.
    qint64 previous = 0;
    for (qsizetype i = 0; i < subExpressionIndex.size(); ++i) {
        if (!subContexts[i]->Enabled()) {
            if (subExpressionIndex[i] > 0)
                throw std::logic_error("HighlightDefinition: a disabled context has a group number");
            continue;
        }
        if (subExpressionIndex[i] <= previous)
            throw std::logic_error("HighlightDefinition: subExpressionIndex not ascending");
        previous = subExpressionIndex[i];
    }
    if (symbolIndex.size() != Symbols.size())
        throw std::logic_error("HighlightDefinition: symbolIndex does not match the symbol rules");
    if (subContexts.isEmpty() || !HighlightContext::isWhitespaceName(subContexts.first()->Name()))
        throw std::logic_error("HighlightDefinition: the whitespace context is not the first");
}

// -- line highlighting ---------------------------------------------------------------------------

HighlightContextPtr HighlightDefinition::Highlight(const QString &text, std::vector<TextSegment> &words,
                                                   std::vector<TextPlaceholderPtr> &placeholders,
                                                   const HighlightContextPtr &startContext)
{
    std::vector<TextWord> made;
    HighlightContextPtr end = HighlightWords(text, made, placeholders, startContext);
    // The runs are appended; segments already in the caller's list stay.
    for (const TextWord &word : made)
        words.push_back(word.segment());
    return end;
}

HighlightContextPtr HighlightDefinition::HighlightWords(const QString &text, std::vector<TextWord> &words,
                                                        std::vector<TextPlaceholderPtr> &placeholders,
                                                        const HighlightContextPtr &startContext)
{
    highlighting::LineRuns runs(text, words, placeholders);
    Resume resume;
    // Without a boundary the loop cannot stop early, so the result is ignored and the fresh resume
    // ends up holding the open context, or null.
    colourFrom(text, resume, nullptr, runs, startContext);
    return resume.open;
}

// Colours from resume.at until the boundary asks to stop (false) or the line is finished (true).
// To go on after false, call again with the same resume.
bool HighlightDefinition::HighlightWordsFrom(const QString &text, Resume &resume, const ResumeBoundary &boundary,
                                             std::vector<TextWord> &words, std::vector<TextPlaceholderPtr> &placeholders,
                                             const HighlightContextPtr &startContext)
{
    // The caller hands a text without surrogate pairs: no scan of the whole line for each part.
    highlighting::LineRuns runs(text, words, placeholders, toolkit::RegExSearch::TargetFacts{true, false});
    return colourFrom(text, resume, boundary ? &boundary : nullptr, runs, startContext);
}

// Text before `last` already has its runs. Each turn fills the gap up to the match in the default
// colour, lets the matched context colour its part, and moves `last` to where the search now
// stands.
bool HighlightDefinition::colourFrom(const QString &text, Resume &resume, const ResumeBoundary *boundary,
                                     highlighting::LineRuns &runs, const HighlightContextPtr &startContext)
{
    const qsizetype length = text.size();
    const quint16 plain = TextStyles::numberOf({_defaultColor, 0, false, false, false});
    // A start context applies only at the beginning of the line; a resumed call is already past
    // it.
    HighlightContextPtr open = resume.at == 0 ? startContext : nullptr;
    qsizetype last = resume.at; // UTF-16 units of the text already given a run
    if (!mWordSkip) {
        QStringList patterns;
        // Takes the enabled contexts in the same order as refreshSearchString(), so that the rule
        // describes the alternatives of the combined pattern.
        for (const HighlightContextPtr &context : subContexts) {
            if (context->Enabled())
                patterns.append(context->ContextSearchPattern());
        }
        mWordSkip = std::make_shared<const highlighting::WordSkip>(
            highlighting::WordSkip::forAlternatives(patterns, mContextRegex.Options()));
    }
    mContextRegex.setTarget(text, 0, length, resume.at, runs.facts());
    highlighting::ContextMatch match;
    for (;;) {
        HighlightContextPtr context;
        if (open) {
            // The context the line starts in covers it from its first character; its end is
            // searched from there.
            context = std::move(open);
            match = {0, 0, -1};
        } else {
            if (highlighting::nextMatch(mContextRegex, mWhitespaceIndex, mGroupContext, mWordSkip.get(), match) != highlighting::NextMatch::Found)
                break;
            context = subContexts[match.index];
        }
        if (match.start > last) {
            runs.segment(last, match.start - last, TextSegment::Text, plain);
            last = match.start;
        }
        if (!context->isPlaceholder) {
            if (context->Highlight(text, 0, length, match.start, match.length, mContextRegex, runs)) {
                resume.open = context; // a later context that closes does not clear it
                ++resume.opens;
            }
        } else {
            // The placeholder's label is the match's highest-numbered subexpression; the remaining
            // text of the match lies outside the label.
            const int label = mContextRegex.SubExpressionCount() - 1;
            runs.placeholder(match.start, match.length, mContextRegex.start16(label),
                             mContextRegex.end16(label) - mContextRegex.start16(label), context->HighlightColor(),
                             context->BackgroundColor(), context->Bold(), context->Italic(), context->Underline());
        }
        // Highlight() has left the search just past the covered text, which may reach well beyond
        // the match itself.
        last = mContextRegex.searchStart16();
        // A place after a match that took characters is one to stop at: the search from there
        // goes on as it would have (after an empty match it would pass over that place).
        if (boundary && last > match.start) {
            // Set before the boundary is asked, so that both the callback and a later call see the
            // place to go on from.
            resume.at = last;
            if ((*boundary)(resume))
                return false;
        }
    }
    if (last < length)
        runs.segment(last, length - last, TextSegment::Text, plain);
    resume.at = length;
    return true;
}

// Collects the symbols of one line by name; a negative length means the whole text. The result is
// null, not an empty dictionary, when nothing is found.
LineSymbolsPtr HighlightDefinition::ScanSymbols(const QString &text, qsizetype length)
{
    if (Symbols.isEmpty())
        return nullptr;
    // Most lines hold none of the symbols' first words: no search.
    const qsizetype window = length < 0 ? text.size() : std::min(length, text.size());
    if (highlighting::symbolFilter() && !mSymbolFilter.mayMatch(QStringView(text).left(window)))
        return nullptr;
    std::shared_ptr<toolkit::Dictionary> symbols;
    bool matched = mSymbolRegex.SearchWindow(text, 0, length, 0);
    while (matched) {
        const int group = highlighting::wrappingGroup(mSymbolRegex);
        // Turns the group number back into a rule: with entries 1 and 3, group 3 gives the second
        // rule. A match that no rule's group holds ends the scan, and the symbols found so far are
        // kept.
        const qsizetype index = group > 0 ? symbolIndex.indexOf(group) : -1;
        if (index < 0)
            break;
        // Only the name is trimmed; the position stored below is the start of the untrimmed match.
        // A match of nothing but blanks makes no symbol.
        const QString name = mSymbolRegex.SubExpressionView(0).trimmed().toString();
        if (!name.isEmpty()) {
            const SymbolsDefinition &rule = *Symbols[index];
            if (!symbols)
                symbols = std::make_shared<toolkit::Dictionary>();
            // The same name again replaces the earlier symbol: the later one is kept.
            symbols->remove(name);
            symbols->setValue(name, QVariant::fromValue(std::make_shared<DocumentSymbol>(
                                        name, mSymbolRegex.SubExpressionStart(0), rule.Type(), rule.hide)));
        }
        matched = mSymbolRegex.SearchAgain();
    }
    return symbols;
}

// -- code blocks and line continuation -----------------------------------------------------------

namespace {

// Whether a marker's pattern finds something in the line. A search that gives up (more work
// than one search may take) finds nothing; a pattern that does not compile still raises.
bool markerFinds(toolkit::RegExSearch &regex, const QString &line)
{
    try {
        return regex.Search(line);
    } catch (const toolkit::RegExException &) {
        if (!regex.isValid())
            throw;
        return false;
    }
}

} // namespace

// Tries the entries for the incoming state in order, and the first that matches wins. Without a
// match the state passes through unchanged and rule is left as it was. A result of 0 may also come
// from a matching marker whose indent is 0; in that case rule is set.
qint64 HighlightDefinition::IsBlockStart(const QString &lineText, const QString &stateIn, QString &stateOut,
                                         BlockRule &rule)
{
    stateOut = stateIn;
    std::vector<BlockStartEntry> *entries = entriesFor(blockStartDef, stateIn);
    if (!entries)
        return 0;
    for (const BlockStartEntry &entry : *entries) {
        if (!markerFinds(*entry.regex, lineText))
            continue;
        // The flag tells an entry that sets an empty state from one that leaves the state alone.
        if (entry.setsState)
            stateOut = entry.newState;
        rule = entry.regex;
        return entry.indent;
    }
    return 0;
}

bool HighlightDefinition::IsBlockEnd(const QString &lineText, const QString &stateIn, QString &stateOut,
                                     BlockRule &rule)
{
    stateOut = stateIn;
    std::vector<BlockEndEntry> *entries = entriesFor(blockEndDef, stateIn);
    if (!entries)
        return false;
    for (const BlockEndEntry &entry : *entries) {
        if (!markerFinds(*entry.regex, lineText))
            continue;
        if (entry.setsState)
            stateOut = entry.newState;
        // Hands back the start entry's regex object, not the end marker's, so that the caller can
        // pair this line with its start line by comparing objects.
        rule = entry.closes;
        return true;
    }
    return false;
}

qint64 HighlightDefinition::IsLineContinuation(const QString &lineText)
{
    if (lineContinuationDef.empty())
        return 0;
    // Only the first marker counts, however many were read; front() needs the check for an empty
    // list above.
    const auto &[regex, indent] = lineContinuationDef.front();
    return markerFinds(*regex, lineText) ? indent : 0;
}

qint64 HighlightDefinition::LineContinuationIndent() const
{
    // Reads the block-start table, not the continuation markers. Only the entries under the empty
    // condition count, and the first one supplies the indent.
    for (const auto &[condition, entries] : blockStartDef) {
        if (condition.isEmpty())
            return entries.empty() ? 0 : entries.front().indent;
    }
    return 0;
}
