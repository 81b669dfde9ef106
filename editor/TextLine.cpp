#include "TextLine.h"

#include "CharSelection.h"
#include "GapBuffer.h"
#include "LineManager.h"
#include "toolkit/Assert.h"

namespace {

// TABCHAR for a tab width; lines share the string (implicit sharing) instead of each making one.
QString spacesFor(qint64 tabWidth)
{
    if (tabWidth < 1)
        return {};
    static QList<QString> cache;
    if (tabWidth <= 64) {
        while (cache.size() <= tabWidth)
            cache.append(QString(cache.size(), QLatin1Char(' ')));
        return cache.at(tabWidth);
    }
    return QString(tabWidth, QLatin1Char(' '));
}

} // namespace

TextLine::TextLine(TextPos offset, TextPos length, TextPos delimiterLength, qint64 tabWidth, qint64 indent,
                   LineIndex isContinuedFromLine)
    : TextSegment()
    , isContinuedFromLine(isContinuedFromLine)
    , m_delimiterLength(delimiterLength)
{
    // The segment constructors' style and width do not apply to a line: its width is 0 until it
    // is painted.
    Width = 0;
    m_offset = offset;
    m_length = length;
    setTabWidth(tabWidth);
    setIndent(indent);
}

TextLine::~TextLine() = default;

TextPos TextLine::Offset() const
{
    return m_table ? m_table->lineOffset(m_table->indexOfLine(*this)) : m_offset;
}

void TextLine::setOffset(TextPos offset)
{
    QB_ASSERT(!m_table, return); // a table line's position is the table's
    m_offset = offset;
}

TextPos TextLine::Length() const
{
    return m_table ? m_table->lineLength(m_table->indexOfLine(*this)) : m_length;
}

void TextLine::setLength(TextPos length)
{
    QB_ASSERT(!m_table, return);
    DataRange::setLength(length);
}

TextPos TextLine::delimiterLength() const
{
    return m_table ? m_table->lineDelimiterLength(m_table->indexOfLine(*this)) : m_delimiterLength;
}

void TextLine::setDelimiterLength(TextPos length)
{
    QB_ASSERT(!m_table, return);
    m_delimiterLength = length;
}

std::shared_ptr<toolkit::Picture> TextLine::icon() const
{
    return mLineAttributes ? mLineAttributes->Icon : nullptr;
}

void TextLine::setIcon(const std::shared_ptr<toolkit::Picture> &picture)
{
    getAttributes()->Icon = picture;
}

void TextLine::setIndent(qint64 indent)
{
    mIndent = indent;
    NeedsIndentation = false;
}

void TextLine::AdoptLine(const TextLine &other)
{
    mLineAttributes = const_cast<TextLine &>(other).getAttributes(); // shared from now on
    mIndentationStateIn = other.mIndentationStateIn;
    mIndentationStateOut = other.mIndentationStateOut;
    mChangedIndentState = other.mChangedIndentState;
    mIsBlkStart = other.mIsBlkStart;
    mIsBlkEnd = other.mIsBlkEnd;
    mBlockIndent = other.mBlockIndent;
    mBlockStartRule = other.mBlockStartRule;
    mBlockEndRule = other.mBlockEndRule;
    isContinuedFromLine = other.isContinuedFromLine;
    InvalidateWords();
}

void TextLine::AppendHighlightedWords(QList<std::shared_ptr<CharSelection>> &selections, LineIndex lineIndex) const
{
    const TextPos start = Offset();
    for (const TextSegment &word : words) {
        if (word.HasBackgroundColor)
            selections.append(std::make_shared<CharSelection>(start + word.Offset(), word.Length(), lineIndex,
                                                              lineIndex, word.BackgroundColor));
    }
}

bool TextLine::ChangedIndentStateAndReset()
{
    const bool changed = mChangedIndentState;
    mChangedIndentState = false;
    return changed;
}

TextLineAttributesPtr TextLine::getAttributes()
{
    if (!mLineAttributes)
        mLineAttributes = std::make_shared<TextLineAttributes>();
    return mLineAttributes;
}

void TextLine::setAttributes(const TextLineAttributesPtr &attributes)
{
    mLineAttributes = attributes;
}

bool TextLine::isBlockEnd(const BlockRule &rule) const
{
    return mIsBlkEnd && (!rule || rule == mBlockEndRule);
}

bool TextLine::isBlockStart(const BlockRule &rule) const
{
    return mIsBlkStart && mBlockIndent != 0 && (!rule || rule == mBlockStartRule);
}

TextPlaceholderPtr TextLine::NextPlaceholderFromOffset(TextPos offset) const
{
    if (placeholders.empty())
        return nullptr;
    const TextPos start = Offset();
    for (const TextPlaceholderPtr &p : placeholders) {
        if (p->Offset() + start > offset)
            return p;
    }
    return nullptr;
}

TextPlaceholderPtr TextLine::PlaceholderForOffset(TextPos offset) const
{
    const TextPos local = offset - Offset();
    for (const TextPlaceholderPtr &p : placeholders) {
        if (p->InRange(local))
            return p;
    }
    return nullptr;
}

void TextLine::setTabWidth(qint64 tabWidth)
{
    TABCHAR = spacesFor(tabWidth);
    for (TextSegment &word : words)
        word.Width = -1;
}

void TextLine::addWord(const TextSegment &word)
{
    if (word.Length() != 0)
        words.push_back(word);
}

void TextLine::ParseLine(const GapBuffer &buffer, QRgb textColor)
{
    words.clear();
    const TextPos length = Length();
    if (length <= 0)
        return;
    const std::u32string text = buffer.getCodePoints(Offset(), length);
    const TextPos n = TextPos(text.size());
    const auto word = [textColor](TextPos offset, TextPos len, qint64 type) {
        return TextSegment(offset, len, type, textColor, 0, false, false, false);
    };
    // One separator at a time: a space, a tab, an LF, or a CR with the LF right after it.
    TextPos p = 0;
    for (TextPos m = 0; m < n; ++m) {
        const char32_t c = text[size_t(m)];
        qint64 type;
        TextPos len = 1;
        if (c == U' ') {
            type = Space;
        } else if (c == U'\t') {
            type = Tab;
        } else if (c == U'\n') {
            type = LineBreak;
        } else if (c == U'\r') {
            type = LineBreak;
            if (m + 1 < n && text[size_t(m + 1)] == U'\n')
                len = 2;
        } else {
            continue;
        }
        addWord(word(p, m - p, Text));
        addWord(word(m, len, type));
        m += len - 1;
        p = m + 1;
    }
    if (p < n)
        addWord(word(p, n - p, Text));
}

HighlightContextPtr TextLine::Highlight(SyntaxDefinition *definition, const GapBuffer &buffer,
                                        const HighlightContextPtr &startContext, QRgb textColor)
{
    words.clear();
    placeholders.clear();
    LineSymbols.reset();
    highlighted = false;
    if (Length() == 0)
        return nullptr;
    if (!definition) {
        ParseLine(buffer, textColor);
        return nullptr;
    }
    const QString text = buffer.getText(Offset(), Length());
    // The extra CR lets the definition close a context that ends at the line's end; its run is
    // dropped afterwards.
    Context = definition->Highlight(text + QLatin1Char('\r'), words, placeholders, startContext);
    if (!words.empty())
        words.pop_back();
    LineSymbols = definition->ScanSymbols(text);
    highlighted = true;
    return Context;
}

void TextLine::UpdateIndentationState(SyntaxDefinition *definition, const QString &stateIn, const QString &lineText)
{
    const auto differs = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) != 0; };
    if (differs(stateIn, mIndentationStateIn)) {
        mIndentationStateIn = stateIn;
        mIndentationStateOut = stateIn;
        mChangedIndentState = true;
    }
    if (Length() == 0) {
        mBlockIndent = 0;
        mIsBlkStart = false;
        mIsBlkEnd = false;
        mBlockStartRule.reset();
        mBlockEndRule.reset();
        return;
    }
    QB_ASSERT(definition, return);
    QString state;
    mBlockIndent = definition->IsBlockStart(lineText, mIndentationStateIn, state, mBlockStartRule);
    if (differs(state, mIndentationStateOut)) {
        mIndentationStateOut = state;
        mChangedIndentState = true;
    }
    mIsBlkEnd = definition->IsBlockEnd(lineText, state, state, mBlockEndRule);
    if (differs(state, mIndentationStateOut)) {
        mIndentationStateOut = state;
        mChangedIndentState = true;
    }
    mIsBlkStart = mBlockIndent != 0;
}

QString TextLine::CharToDisplayAt(const GapBuffer &buffer, TextPos column, bool displayInvisible) const
{
    const TextPos index = Offset() + column;
    const char32_t c = buffer.charAt(index);
    if (c == U'\t')
        return TABCHAR;
    if (c == U'\n' || c == U'\r')
        return displayInvisible ? QStringLiteral("\u00B6") : QString();
    return buffer.getCharAt(index);
}

const TextSegment *TextLine::LocalSegmentForXPos(qint64 x) const
{
    if (words.empty())
        return nullptr;
    float position = 0;
    for (const TextSegment &word : words) {
        if (position <= float(x) && float(x) <= position + float(word.Width))
            return &word;
        position = float(position + float(word.Width));
    }
    return &words.back();
}
