/*
 * Splits the text of a line into styled runs by walking a tree of contexts, each with its own
 * pattern, style and scanner. A parent joins its children's patterns into one alternation as they
 * are added and notes which capture group stands for which child. Highlight() scans with that
 * alternation, paints the text between matches in its own style and passes a match on to the child
 * it belongs to, which may push the parent's scan past an end marker. A child's pattern is copied
 * when the child is added, so the child must be complete by then; the XML loader keeps that order.
 */
#include "HighlightContext.h"

#include "HighlightDefinition.h"
#include "HighlightXml.h"
#include "LineRuns.h"

// Takes one blank at a time: a space, a tab, a line feed, or a carriage return together with a
// line feed right after it, so CR LF is a single match of two characters. Highlight() tells blanks
// from text by these lengths, and addSubContext() knows the blank context by this exact text.
const QString HighlightContext::WhitespacePattern = QStringLiteral("([ ]|\\t|\\x0A|(?:\\x0D\\x0A?))");
const QString HighlightContext::WhitespaceName = QStringLiteral("fieldwhitespace");

HighlightContext::HighlightContext(bool caseSensitive, bool whitespaceContext)
    : mScanner(QString(), searchOptions(caseSensitive))
{
    // The blank context has to be the first child: addSubContext() sets mWhitespaceIndex only for
    // the first place, and setBackgroundColor() looks for it only there.
    if (whitespaceContext)
        addSubContext(makeWhitespaceContext());
}

toolkit::RegExOptions HighlightContext::searchOptions(bool caseSensitive)
{
    toolkit::RegExOptions options;
    options.caseSensitive = caseSensitive;
    // Lets a dot match line breaks too, so a pattern can run across one inside the searched text.
    options.dotMatchAll = true;
    return options;
}

// Goes by the name alone, in any letter case: a context so named is left out of Contexts() and of
// the written XML, whatever its pattern.
bool HighlightContext::isWhitespaceName(const QString &name)
{
    return name.compare(WhitespaceName, Qt::CaseInsensitive) == 0;
}

HighlightContextPtr HighlightContext::makeWhitespaceContext()
{
    // The second false ends the recursion; a blank context that made a blank context of its own
    // would never finish constructing.
    auto whitespace = std::make_shared<HighlightContext>(false, false);
    whitespace->setEntryRegEx(WhitespacePattern);
    whitespace->setName(WhitespaceName);
    return whitespace;
}

// Counts an unescaped "(" outside a character class unless "?" follows it. WhitespacePattern gives
// 1, as its inner bracket opens with "(?:". addSubContext() numbers the groups of later children
// from this count, so it must agree with the regex engine's numbering.
qint64 HighlightContext::countGroups(const QString &pattern)
{
    qint64 count = 0;
    bool escaped = false;
    bool inClass = false;
    bool opening = false; // the previous character was the "[" that opened the class
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (escaped) {
            escaped = false;
            opening = false;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            escaped = true;
            opening = false;
        } else if (c == QLatin1Char('(')) {
            if (!inClass && (i + 1 == pattern.size() || pattern.at(i + 1) != QLatin1Char('?')))
                ++count;
            opening = false;
        } else if (c == QLatin1Char('[')) {
            if (!inClass) {
                inClass = true;
                opening = true;
            } else {
                opening = false;
            }
        } else if (c == QLatin1Char(']')) {
            // A "]" directly after the opening "[" belongs to the class and does not close it: in
            // "[](]" the class lasts until the final bracket, and the "(" within is not counted.
            if (!opening)
                inClass = false;
            opening = false;
        } else {
            opening = false;
        }
    }
    return count;
}

void HighlightContext::addKeyword(const QString &keyword)
{
    // An empty word would add an alternative that matches empty text at a word boundary. The
    // others go into the pattern unescaped.
    if (!keyword.isEmpty())
        keywords.append(keyword);
}

void HighlightContext::addRegEx(const QString &pattern)
{
    // An empty alternative would match at any position without consuming a character.
    if (!pattern.isEmpty())
        regexes.append(pattern);
}

// Groups are numbered by their opening brackets, so the bracket put round the child comes before
// the groups inside its pattern. Counting from 0, the blank context takes group 1 and its inner
// group is 2; a next child with the pattern \b(if|else)\b takes 3, its inner group is 4, and
// mGroupContext reads -1, 0, -1, 1, -1.
void HighlightContext::addSubContext(const HighlightContextPtr &context)
{
    if (!context)
        return;
    subContexts.append(context);
    subExpressionCount += 1;
    subExpressionIndex.append(subExpressionCount);
    // The cached patterns and the word skip derive from the list of children, so they are dropped
    // here and rebuilt on next use.
    _subContextPattern.clear();
    _contextPattern.clear();
    mWordSkip.reset();
    if (!mSearchPattern.isEmpty())
        mSearchPattern += QLatin1Char('|');
    const QString pattern = context->ContextSearchPattern();
    mSearchPattern += QLatin1Char('(') + pattern + QLatin1Char(')');
    subExpressionCount += countGroups(pattern);
    mScanner.setSearchPattern(mSearchPattern);
    if (subContexts.size() == 1 && pattern == WhitespacePattern)
        mWhitespaceIndex = 0; // the first alternative: blanks need no search
    mGroupContext.resize(size_t(subExpressionCount) + 1, -1);
    mGroupContext[size_t(subExpressionIndex.last())] = qint32(subContexts.size() - 1);
}

// The first source that is set wins: start marker, entry pattern, keywords, patterns, then the
// children. The keywords "if" and "else" give \b(if|else)\b, whose word boundaries keep "if" from
// matching inside "gift". The first two bypass the cache, so a change to them shows here at once,
// but not in a parent that has already added this context.
QString HighlightContext::ContextSearchPattern()
{
    if (!mStartRegex.isEmpty())
        return mStartRegex;
    if (!mEntryRegex.isEmpty())
        return mEntryRegex;
    if (!_contextPattern.isEmpty())
        return _contextPattern;
    if (!keywords.isEmpty())
        _contextPattern = QStringLiteral("\\b(") + keywords.join(QLatin1Char('|')) + QStringLiteral(")\\b");
    else if (!regexes.isEmpty())
        _contextPattern = QLatin1Char('(') + regexes.join(QLatin1Char('|')) + QLatin1Char(')');
    else
        _contextPattern = subContextPattern();
    return _contextPattern;
}

QString HighlightContext::subContextPattern()
{
    if (!_subContextPattern.isEmpty())
        return _subContextPattern;
    if (subContexts.isEmpty())
        return {};
    QStringList patterns;
    // A child without a pattern of its own asks its children in turn, so a mere container matches
    // wherever one of them does.
    for (const HighlightContextPtr &sub : subContexts)
        patterns.append(sub->ContextSearchPattern());
    _subContextPattern = QLatin1Char('(') + patterns.join(QLatin1Char('|')) + QLatin1Char(')');
    return _subContextPattern;
}

QList<HighlightContextPtr> HighlightContext::Contexts() const
{
    QList<HighlightContextPtr> out;
    for (const HighlightContextPtr &sub : subContexts) {
        if (sub->Enabled() && !isWhitespaceName(sub->Name()))
            out.append(sub);
    }
    return out;
}

// Depth first, own words before the children's; disabled contexts are included and a word held by
// two contexts appears twice.
void HighlightContext::ListKeywords(QStringList &list) const
{
    list.append(keywords);
    for (const HighlightContextPtr &sub : subContexts)
        sub->ListKeywords(list);
}

void HighlightContext::setBackgroundColor(QRgb color)
{
    mBackgroundcolor = color;
    // Blanks are painted by their own child context, which needs the same colour or they would
    // show as holes in the background.
    if (!subContexts.isEmpty() && isWhitespaceName(subContexts.first()->Name()))
        subContexts.first()->setBackgroundColor(color);
    // 0 stands for no background, and appendToXMLNode() then writes no such attribute.
    mHasbackgroundcolor = color != 0;
}

// Shares one placeholder context with the whole tree; the first one given stays, and later calls
// change nothing. Call it once the other children are in: Highlight() reads the label from the
// last group of the joined pattern, which is the placeholder's only while it is the last child.
void HighlightContext::setPlaceholderContextDef(const HighlightContextPtr &placeholder)
{
    if (mPlaceholderContextDef)
        return;
    mPlaceholderContextDef = placeholder;
    if (!placeholder)
        return;
    addSubContext(placeholder);
    for (const HighlightContextPtr &sub : subContexts) {
        // The placeholder is in the list by now; without this test it would become its own child
        // and its pattern would recurse without end.
        if (sub != placeholder)
            sub->setPlaceholderContextDef(placeholder);
    }
}

quint16 HighlightContext::styleNumber(const TextStyle &style)
{
    // The made flag keeps an unused entry from passing for a style that happens to equal its
    // initial values.
    for (StyleMemo &memo : mStyleMemo) {
        if (memo.made && memo.style == style)
            return memo.number;
    }
    // The older one goes: the two styles of a context without a pattern keep one each.
    mStyleMemo[1] = mStyleMemo[0];
    mStyleMemo[0] = {style, TextStyles::numberOf(style), true};
    return mStyleMemo[0].number;
}

bool HighlightContext::Highlight(const QString &line, qsizetype windowOffset, qsizetype windowLength,
                                 qsizetype matchStart, qsizetype matchLength, toolkit::RegExSearch &search,
                                 highlighting::LineRuns &runs)
{
    bool open = false;
    const qsizetype coveredStart = matchStart;
    qsizetype coveredEnd = matchStart + matchLength;
    if (isMultiLine()) {
        // The end is searched with the caller's search and options, only after the start marker,
        // so a start and end marker of the same text do not close the context at once.
        // The caller's pattern comes back also when the search gives up (and raises).
        struct Restore {
            toolkit::RegExSearch &search;
            // A copy, because the search's pattern is replaced while this object lives.
            const QString saved;
            ~Restore() { search.setSearchPattern(saved); }
        };
        bool found = false;
        qsizetype endOfMatch = windowLength;
        {
            const Restore restore{search, search.SearchPattern()};
            search.setSearchPattern(mEndRegex);
            found = search.SearchWindow(line, windowOffset, windowLength, matchStart + matchLength, runs.facts());
            if (found)
                endOfMatch = search.end16(0);
        }
        if (found) {
            coveredEnd = endOfMatch;
        } else {
            coveredEnd = windowLength;
            // The caller takes its next position from the search, so this leaves it no text to
            // scan or paint after the open context.
            search.setSearchStart16(windowLength);
            open = true;
        }
    }
    const qsizetype coveredLength = coveredEnd - coveredStart;
    const qsizetype lineStart = windowOffset + coveredStart; // the covered text's place in the line
    // With nothing to look for inside, the covered text becomes one run, or none when it is empty.
    if (mSearchPattern.isEmpty()) {
        if (coveredLength <= 0)
            return open;
        const QChar *covered = line.constData() + lineStart;
        qint64 type = TextSegment::Text;
        if (coveredLength == 1 && covered[0] == QLatin1Char(' '))
            type = TextSegment::Space;
        else if (coveredLength == 1 && covered[0] == QLatin1Char('\t'))
            type = TextSegment::Tab;
        else if ((coveredLength == 1 && (covered[0] == QLatin1Char('\n') || covered[0] == QLatin1Char('\r'))) ||
                 (coveredLength == 2 && covered[0] == QLatin1Char('\r') && covered[1] == QLatin1Char('\n')))
            type = TextSegment::LineBreak;
        // Blanks and line breaks take no font styles.
        const bool text = type == TextSegment::Text;
        runs.segment(lineStart, coveredLength, type,
                     styleNumber({mForeColor, mBackgroundcolor, text && mBold, text && mItalic, text && mUnderline}));
        return open;
    }
    // The context's style, looked up once for all its runs.
    const quint16 style = styleNumber({mForeColor, mBackgroundcolor, mBold, mItalic, mUnderline});
    qsizetype position = 0; // in the covered text
    if (!mWordSkip) {
        QStringList patterns;
        for (const HighlightContextPtr &sub : subContexts)
            patterns.append(sub->ContextSearchPattern());
        // Built on first use and kept until a child is added. The patterns stand in the order of
        // the children, as the alternatives of mSearchPattern do.
        mWordSkip = std::make_shared<const highlighting::WordSkip>(
            highlighting::WordSkip::forAlternatives(patterns, mScanner.Options()));
    }
    mScanner.setTarget(line, lineStart, coveredLength, 0, runs.facts());
    highlighting::ContextMatch match;
    while (highlighting::nextMatch(mScanner, mWhitespaceIndex, mGroupContext, mWordSkip.get(), match) ==
           highlighting::NextMatch::Found) {
        // With 10 characters covered and a match from 4 to 7, this paints 0 to 4, the child paints
        // 4 to 7, and the code after the loop paints 7 to 10.
        if (match.start > position) {
            runs.segment(lineStart + position, match.start - position, TextSegment::Text, style);
            position = match.start;
        }
        const HighlightContextPtr &sub = subContexts.at(match.index);
        if (!sub->isPlaceholder) {
            // The child receives this context's scanner as its caller's search, but looks for its
            // own children with its own scanner, so the target set above stays in place.
            sub->Highlight(line, lineStart, coveredLength, match.start, match.length, mScanner, runs);
        } else {
            const int label = mScanner.SubExpressionCount() - 1;
            runs.placeholder(lineStart + match.start, match.length, lineStart + mScanner.start16(label),
                             mScanner.end16(label) - mScanner.start16(label), sub->HighlightColor(),
                             sub->BackgroundColor(), sub->Bold(), sub->Italic(), sub->Underline());
        }
        // Must be read after the child has run and not worked out from the match: a child with an
        // end marker covers more than its match.
        position = mScanner.searchStart16();
    }
    if (position < coveredLength)
        runs.segment(lineStart + position, coveredLength - position, TextSegment::Text, style);
    return open;
}

// -- XML ------------------------------------------------------------------------------------------

void HighlightContext::LoadFromXmlNode(const toolkit::XmlNode &node)
{
    using namespace HighlightXml;
    setName(node.attribute(QStringLiteral("name")));
    setHighlightColor(colorFromText(node.attribute(QStringLiteral("highlightColor"))));
    if (const QString bg = node.attribute(QStringLiteral("backgroundColor")); !bg.isEmpty())
        setBackgroundColor(colorFromText(bg));
    // A missing or empty attribute leaves the flag as it was; a text other than "true" clears it.
    const auto flag = [&node](const char *name, bool &target) {
        const QString value = node.attribute(QLatin1String(name));
        if (!value.isEmpty())
            target = value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    };
    flag("bold", mBold);
    flag("italic", mItalic);
    flag("underline", mUnderline);
    // The reverse of the flags above: a missing attribute enables the context, and only "false"
    // disables it.
    setEnabled(node.attribute(QStringLiteral("enabled")).compare(QLatin1String("false"), Qt::CaseInsensitive) != 0);
    // Keywords and patterns: every child but comments and the writer's indentation counts,
    // whatever its name; anything that is not an element there is an error.
    const auto listItems = [](const toolkit::XmlNode &list, const auto &add) {
        for (toolkit::XmlNode item = list.firstChild(); !item.isNull(); item = item.nextSibling()) {
            if (isSkipped(item))
                continue;
            if (!item.isElement())
                throw toolkit::RuntimeException(
                    QStringLiteral("The highlight definition's \"%1\" holds something that is not an element.")
                        .arg(list.name()));
            add(elementText(item));
        }
    };
    for (toolkit::XmlNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (isNamed(child, "startRegEx")) {
            setStartRegEx(elementText(child));
        } else if (isNamed(child, "endRegEx")) {
            setEndRegEx(elementText(child));
        } else if (isNamed(child, "entryRegEx")) {
            setEntryRegEx(elementText(child));
        } else if (isNamed(child, "keywords")) {
            listItems(child, [this](const QString &text) { addKeyword(text); });
        } else if (isNamed(child, "regExes")) {
            listItems(child, [this](const QString &text) { addRegEx(text); });
        } else if (isNamed(child, "highlightContext")) {
            // Takes over this context's case sensitivity and is loaded in full before it is added,
            // since its pattern is copied at that moment.
            auto sub = std::make_shared<HighlightContext>(scannerCaseSensitive(), true);
            sub->LoadFromXmlNode(child);
            addSubContext(sub);
        }
    }
}

// Writes the element names LoadFromXmlNode() reads, leaving out unset flags, empty patterns and
// empty lists. Children keep their order, and with it the order of the alternatives after a
// reload.
void HighlightContext::appendToXMLNode(toolkit::XmlNode &parent, int level) const
{
    using namespace HighlightXml;
    toolkit::XmlDocument doc = parent.ownerDocument();
    toolkit::XmlNode element = parent.appendChild(doc.createElement(QStringLiteral("highlightContext")));
    element.setAttribute(QStringLiteral("name"), Name());
    element.setAttribute(QStringLiteral("highlightColor"), QLatin1Char('#') + ColorToText(HighlightColor()));
    if (HasBackgroundColor())
        element.setAttribute(QStringLiteral("backgroundColor"), QLatin1Char('#') + ColorToText(BackgroundColor()));
    if (Bold())
        element.setAttribute(QStringLiteral("bold"), QStringLiteral("true"));
    if (Italic())
        element.setAttribute(QStringLiteral("italic"), QStringLiteral("true"));
    if (Underline())
        element.setAttribute(QStringLiteral("underline"), QStringLiteral("true"));
    if (!Enabled())
        element.setAttribute(QStringLiteral("enabled"), QStringLiteral("false"));
    const auto pattern = [&](const char *name, const QString &value) {
        if (!value.isEmpty())
            IndentNode(appendTextElement(element, QLatin1String(name), value), level + 1, false);
    };
    pattern("startRegEx", StartRegEx());
    pattern("endRegEx", EndRegEx());
    pattern("entryRegEx", EntryRegEx());
    const auto list = [&](const char *name, const QStringList &items) {
        if (items.isEmpty())
            return;
        toolkit::XmlNode listElement = element.appendChild(doc.createElement(QLatin1String(name)));
        for (const QString &item : items)
            IndentNode(appendTextElement(listElement, QStringLiteral("string"), item), level + 2, false);
        IndentNode(listElement, level + 1, true);
    };
    list("keywords", keywords);
    list("regExes", regexes);
    for (const HighlightContextPtr &sub : subContexts) {
        // The constructor makes the blank context anew on loading and setPlaceholderContextDef()
        // supplies the placeholder, so writing either would bring it back twice.
        if (!isWhitespaceName(sub->Name()) && !sub->isPlaceholder)
            sub->appendToXMLNode(element, level + 1);
    }
    IndentNode(element, level, true);
}
