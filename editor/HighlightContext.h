// HighlightContext: one kind of coloured text of a highlight definition (a tag, a comment, a
// string ...): its colours and font styles, and the rule by which its parent finds it: a start
// pattern with an end pattern (a context that may run over several lines), an entry pattern,
// keywords, patterns, or the alternation of its own nested contexts. Inside the text it covers
// it looks for its nested contexts with a scanner of its own, so contexts form a tree under the
// definition.
//
// Invariants:
//   - subExpressionIndex has one ascending entry per sub-context, and mSearchPattern is the
//     alternation of the sub-contexts' patterns, each in one group, in the same order; the
//     entries are the numbers of those groups.
//   - A context is multi-line when StartRegEx, trimmed, is not empty and it has an end pattern.
//   - HasBackgroundColor() is true exactly when the last background colour set was not 0.
// A sub-context's pattern is taken when it is added; later changes to it do not reach the
// parent's pattern (the parent's cached pattern is only emptied by addSubContext).
//
// Ownership: a context owns its sub-contexts; the placeholder context is shared by every context
// that received it and by the definition.
#pragma once

#include "SyntaxDefinition.h"
#include "toolkit/RegExSearch.h"
#include "toolkit/Xml.h"

#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace highlighting {
class LineRuns;
class WordSkip;
}

class HighlightContext {
public:
    // Whitespace contexts and the definition use this pattern: one space, tab or line break.
    static const QString WhitespacePattern;
    static const QString WhitespaceName; // "fieldwhitespace"

    // The scanner matches dots across line breaks; case sensitivity is fixed here. With
    // whitespaceContext a "fieldwhitespace" context becomes the first sub-context.
    HighlightContext(bool caseSensitive, bool whitespaceContext);
    HighlightContext(const HighlightContext &) = delete;
    HighlightContext &operator=(const HighlightContext &) = delete;

    // A whitespace context, as the definition and whitespace-carrying contexts make it.
    [[nodiscard]] static HighlightContextPtr makeWhitespaceContext();
    // The options of the definition's and the contexts' searches: dots match line breaks.
    [[nodiscard]] static toolkit::RegExOptions searchOptions(bool caseSensitive);
    // Whitespace contexts are recognised by their name, in any letter case.
    [[nodiscard]] static bool isWhitespaceName(const QString &name);
    // The number of capturing groups of a pattern: "(" not followed by "?", outside bracket
    // expressions and not escaped.
    [[nodiscard]] static qint64 countGroups(const QString &pattern);

    void addKeyword(const QString &keyword);
    void addRegEx(const QString &pattern);
    void addSubContext(const HighlightContextPtr &context);
    // The pattern under which the parent finds this context (see the class comment).
    [[nodiscard]] QString ContextSearchPattern();
    // The enabled sub-contexts other than the whitespace context.
    [[nodiscard]] QList<HighlightContextPtr> Contexts() const;
    // Appends the keywords of the whole subtree, depth first.
    void ListKeywords(QStringList &list) const;

    // -- properties
    [[nodiscard]] QRgb BackgroundColor() const { return mBackgroundcolor; }
    void setBackgroundColor(QRgb color); // also the whitespace sub-context's
    [[nodiscard]] bool HasBackgroundColor() const { return mHasbackgroundcolor; }
    [[nodiscard]] QRgb HighlightColor() const { return mForeColor; }
    void setHighlightColor(QRgb color) { mForeColor = color; }
    [[nodiscard]] bool Bold() const { return mBold; }
    void setBold(bool on) { mBold = on; }
    [[nodiscard]] bool Italic() const { return mItalic; }
    void setItalic(bool on) { mItalic = on; }
    [[nodiscard]] bool Underline() const { return mUnderline; }
    void setUnderline(bool on) { mUnderline = on; }
    [[nodiscard]] bool Enabled() const { return mEnabled; }
    void setEnabled(bool on) { mEnabled = on; }
    [[nodiscard]] const QString &Name() const { return _name; }
    void setName(const QString &name) { _name = name; }
    [[nodiscard]] const QString &StartRegEx() const { return mStartRegex; }
    void setStartRegEx(const QString &pattern)
    {
        mStartRegex = pattern;
        mMultiLine = !mStartRegex.trimmed().isEmpty() && !mEndRegex.isEmpty();
    }
    [[nodiscard]] const QString &EntryRegEx() const { return mEntryRegex; }
    void setEntryRegEx(const QString &pattern) { mEntryRegex = pattern; }
    [[nodiscard]] QString EndRegEx() const { return mEndRegex; }
    void setEndRegEx(const QString &pattern)
    {
        mEndRegex = pattern;
        mMultiLine = !mStartRegex.trimmed().isEmpty() && !mEndRegex.isEmpty();
    }
    [[nodiscard]] const HighlightContextPtr &PlaceholderContextDef() const { return mPlaceholderContextDef; }
    // Only the first placeholder context given is kept; it is added as the last sub-context of
    // this context and, once, of every context below it.
    void setPlaceholderContextDef(const HighlightContextPtr &placeholder);
    [[nodiscard]] bool isMultiLine() const { return mMultiLine; }
    [[nodiscard]] bool scannerCaseSensitive() const { return mScanner.Options().caseSensitive; }

    // -- highlighting (one line; see HighlightDefinition::Highlight). The searched text is the
    // window [windowOffset, windowOffset + windowLength) of line; the match starts at matchStart
    // in that window (UTF-16 units) and is matchLength long; search is the caller's search,
    // left just past the covered text. Answers true when the context stays open at the line's
    // end.
    bool Highlight(const QString &line, qsizetype windowOffset, qsizetype windowLength, qsizetype matchStart,
                   qsizetype matchLength, toolkit::RegExSearch &search, highlighting::LineRuns &runs);

    // -- XML (the highlightContext element)
    // Fills this context from the element, nested contexts included. An element that must hold
    // text and has none raises RuntimeException.
    void LoadFromXmlNode(const toolkit::XmlNode &node);
    // Appends a highlightContext element at the level to parent.
    void appendToXMLNode(toolkit::XmlNode &parent, int level) const;

    // -- read by tests and the writer
    bool isPlaceholder = false;
    QStringList keywords;
    QStringList regexes;
    QList<HighlightContextPtr> subContexts;
    qint64 subExpressionCount = 0;
    QList<qint64> subExpressionIndex;
    [[nodiscard]] const QString &searchPattern() const { return mSearchPattern; }

private:
    [[nodiscard]] QString subContextPattern();
    // The number of a style this context colours with, remembered for the next run: a context
    // colours in one style (two for a context without a pattern, whose blanks take no font
    // styles), and the colours may change between lines, which the comparison sees.
    [[nodiscard]] quint16 styleNumber(const TextStyle &style);
    struct StyleMemo {
        TextStyle style;
        quint16 number = 0;
        bool made = false;
    };
    StyleMemo mStyleMemo[2];

    QRgb mBackgroundcolor = 0;
    bool mBold = false;
    bool mEnabled = true;
    QString mEndRegex; // the end pattern (none when empty); searched with the caller's options
    QString mEntryRegex;
    QRgb mForeColor = 0;
    bool mHasbackgroundcolor = false;
    bool mItalic = false;
    bool mMultiLine = false; // kept by the two pattern setters
    HighlightContextPtr mPlaceholderContextDef;
    toolkit::RegExSearch mScanner; // searches the covered text for the sub-contexts
    QString mSearchPattern;
    QString mStartRegex;
    bool mUnderline = false;
    std::vector<qint32> mGroupContext; // group number -> position in subContexts, -1 for none
    qsizetype mWhitespaceIndex = -1;   // 0 when the whitespace pattern is the first alternative
    // The scanner's word rule, made at the first line highlighted after a sub-context was added.
    std::shared_ptr<const highlighting::WordSkip> mWordSkip;
    QString _contextPattern;    // cache of ContextSearchPattern() cases 3 to 6
    QString _name;
    QString _subContextPattern; // cache of subContextPattern()
};
