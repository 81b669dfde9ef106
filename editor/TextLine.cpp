#include "TextLine.h"

#include "CharSelection.h"
#include "EditFieldGlobals.h"
#include "GapBuffer.h"
#include "LineManager.h"
#include "PlainSplit.h"
#include "TextAdvances.h"
#include "toolkit/Assert.h"
#include "toolkit/Graphics.h"
#include "toolkit/Picture.h"
#include "toolkit/RegEx.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QPalette>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace {

// TABCHAR for a tab width: one string for each width, kept for the whole program, so a line
// keeps only its width. The usual widths are made at once; others when first asked for.
const QString &spacesFor(qint64 tabWidth)
{
    constexpr qint64 common = 64;
    static const std::array<QString, common + 1> usual = [] {
        std::array<QString, common + 1> strings;
        for (qint64 i = 1; i <= common; ++i)
            strings[size_t(i)] = QString(i, QLatin1Char(' '));
        return strings;
    }();
    if (tabWidth < 1)
        return usual[0];
    if (tabWidth <= common)
        return usual[size_t(tabWidth)];
    static std::mutex lock;
    static std::map<qint64, QString> others; // its entries never move
    const std::lock_guard<std::mutex> hold(lock);
    auto it = others.find(tabWidth);
    if (it == others.end())
        it = others.emplace(tabWidth, QString(tabWidth, QLatin1Char(' '))).first;
    return it->second;
}

QColor colourOf(QRgb rgb)
{
    return EditFieldGlobals::ColourOf(rgb);
}

// The colour of the symbols for blanks and line breaks: a shade of the platform's colour behind
// selected text.
QColor invisiblesColour()
{
    const QRgb highlight = QGuiApplication::palette().color(QPalette::Highlight).rgb();
    return colourOf(EditFieldGlobals::DarkerColor(highlight, 50));
}

// What is drawn for a word: a middle dot for a space and an arrow for a tab in place of the
// blanks they are measured by, anything else as measured.
QString glyphsOf(const TextWord &word, const QString &shown)
{
    if (word.Type == TextSegment::Tab)
        return QStringLiteral("\u279D");
    if (word.Type == TextSegment::Space)
        return QStringLiteral("\u00B7");
    return shown;
}

// A placeholder's rounded box behind its label, darkened by `darken`; the pen is left as it was.
void drawPlaceholderBox(toolkit::Graphics &g, const TextPlaceholder &p, double x, double y, double width, int darken)
{
    const QColor label = g.ForeColor();
    const int top = int(y - g.TextAscent());
    const int height = int(g.TextHeight()) + 1;
    const int corner = int(g.TextHeight());
    g.setForeColor(colourOf(EditFieldGlobals::DarkerColor(p.placeholderBackgroundColor, darken)));
    g.FillRoundRect(int(x), top, int(width), height, corner, corner);
    g.setForeColor(colourOf(EditFieldGlobals::DarkerColor(EditFieldGlobals::DarkerColor(p.placeholderBackgroundColor, 30), darken)));
    g.DrawRoundRect(int(x), top, int(width), height, corner, corner);
    g.setForeColor(label);
}

// The drawing context's font as the width caches record it.
struct FontStamp {
    int font;
    int size;
    explicit FontStamp(toolkit::Graphics &g) : font(TextAdvances::fontKey(g.TextFont())), size(int(g.TextSize())) {}
};

// The numbers of the block rules seen so far, by address, with the rule held weakly: an entry
// whose rule is gone is never answered again (a new rule at its address gets a new number) and
// is dropped when the table is next tidied.
struct RuleTable {
    struct Entry {
        quint32 number;
        std::weak_ptr<const void> rule;
    };
    std::mutex lock;
    std::unordered_map<const void *, Entry> byAddress;
    std::unordered_map<quint32, std::weak_ptr<const void>> byNumber;
    quint32 next = 1;
    size_t tidyAt = 1024;

    // The live entry of the rule, or null; the lock is held.
    Entry *live(const BlockRule &rule)
    {
        const auto it = byAddress.find(rule.get());
        return it != byAddress.end() && !it->second.rule.expired() ? &it->second : nullptr;
    }
};

RuleTable &ruleTable()
{
    static RuleTable table;
    return table;
}

} // namespace

quint32 BlockRuleNumbers::numberOf(const BlockRule &rule)
{
    if (!rule)
        return 0;
    RuleTable &table = ruleTable();
    const std::lock_guard<std::mutex> hold(table.lock);
    if (const RuleTable::Entry *entry = table.live(rule))
        return entry->number;
    if (table.byAddress.size() >= table.tidyAt) {
        std::erase_if(table.byAddress, [](const auto &item) { return item.second.rule.expired(); });
        std::erase_if(table.byNumber, [](const auto &item) { return item.second.expired(); });
        table.tidyAt = std::max<size_t>(1024, 2 * table.byAddress.size());
    }
    // Numbers run out after four thousand million rules; the last one is then shared, which
    // only lets blocks of different rules pair.
    const quint32 number = table.next;
    if (table.next < NotNumbered - 1)
        ++table.next;
    table.byAddress.insert_or_assign(rule.get(), RuleTable::Entry{number, rule});
    table.byNumber.insert_or_assign(number, rule);
    return number;
}

BlockRule BlockRuleNumbers::rule(quint32 number)
{
    if (number == 0)
        return nullptr;
    RuleTable &table = ruleTable();
    const std::lock_guard<std::mutex> hold(table.lock);
    const auto it = table.byNumber.find(number);
    return it != table.byNumber.end() ? it->second.lock() : nullptr;
}

quint32 BlockRuleNumbers::find(const BlockRule &rule)
{
    if (!rule)
        return 0;
    RuleTable &table = ruleTable();
    const std::lock_guard<std::mutex> hold(table.lock);
    const RuleTable::Entry *entry = table.live(rule);
    return entry ? entry->number : NotNumbered;
}

TextLine::TextLine(TextPos offset, TextPos length, TextPos delimiterLength, qint64 tabWidth, qint64 indent,
                   LineIndex isContinuedFromLine)
    : m_delimiterLength(quint8(delimiterLength))
    , isContinuedFromLine(qint32(isContinuedFromLine))
{
    m_where.offset = offset;
    m_indexOrLength = keptLength(length);
    setTabWidth(tabWidth);
    setIndent(indent);
}

TextLine::~TextLine()
{
    InvalidateWords();
}

TextPos TextLine::Offset() const
{
    if (m_inTable)
        return m_where.table->lineOffset(m_where.table->indexOfLine(*this));
    return m_where.offset;
}

void TextLine::setOffset(TextPos offset)
{
    QB_ASSERT(!m_inTable, return); // a table line's position is the table's
    m_where.offset = offset;
}

TextPos TextLine::Length() const
{
    if (m_inTable)
        return m_where.table->lineLength(m_where.table->indexOfLine(*this));
    return TextPos(m_indexOrLength);
}

void TextLine::setLength(TextPos length)
{
    QB_ASSERT(!m_inTable, return);
    if (keptLength(length) == m_indexOrLength)
        return;
    m_indexOrLength = keptLength(length);
    isDirty = true;
}

TextPos TextLine::delimiterLength() const
{
    if (m_inTable)
        return m_where.table->lineDelimiterLength(m_where.table->indexOfLine(*this));
    return m_delimiterLength;
}

void TextLine::setDelimiterLength(TextPos length)
{
    QB_ASSERT(!m_inTable, return);
    m_delimiterLength = quint8(length);
}

std::shared_ptr<TextSegment> TextLine::Clone() const
{
    auto segment = std::make_shared<TextSegment>(Offset(), Length(), Text, 0x000000, 0x000000, false, false, false);
    segment->Width = double(m_extras ? m_extras->measured.width : 0);
    return segment;
}

TextLine::Measured &TextLine::measured()
{
    return extras().measured;
}

TextLine::Extras &TextLine::extras()
{
    if (!m_extras)
        m_extras = std::make_unique<Extras>();
    return *m_extras;
}

const std::vector<TextPlaceholderPtr> &TextLine::Placeholders() const
{
    static const std::vector<TextPlaceholderPtr> none;
    return m_extras ? m_extras->placeholders : none;
}

const LineSymbolsPtr &TextLine::LineSymbols() const
{
    static const LineSymbolsPtr none;
    return m_extras ? m_extras->symbols : none;
}

void TextLine::setLineSymbols(LineSymbolsPtr symbols)
{
    if (symbols || m_extras)
        extras().symbols = std::move(symbols);
}

const QString &TextLine::tabText() const
{
    return spacesFor(m_tabWidth);
}

void TextLine::InvalidateWords()
{
    if (m_packedWords) {
        delete[] m_words.packed;
    } else if (m_wideWords) {
        // A long line's room is kept for its next words; a line no longer long gives it back.
        std::vector<TextWord> &wide = m_extras->wide;
        wide.clear();
        if (Length() < LongLine)
            wide.shrink_to_fit();
    } else {
        delete[] m_words.narrow;
    }
    m_words.narrow = nullptr;
    m_wideWords = false;
    m_packedWords = false;
    m_byteBounds = false;
    m_wordCount = 0;
    dropWidths();
}

void TextLine::setWords(std::span<const TextWord> words)
{
    InvalidateWords();
    if (words.empty())
        return;
    std::vector<TextWord> pieces;
    if (std::any_of(words.begin(), words.end(), [](const TextWord &w) { return w.Type == Text && w.Length() > LongestWord; })) {
        pieces.assign(words.begin(), words.end());
        cutLongWords(pieces);
        words = pieces;
    }
    constexpr TextPos narrowMost = std::numeric_limits<quint16>::max();
    const bool narrow = std::all_of(words.begin(), words.end(), [](const TextWord &w) {
        return w.Offset() <= narrowMost && w.Length() <= narrowMost;
    });
    const bool packs = narrow && words.back().EndOffset() <= narrowMost && [&] {
        for (size_t i = 0; i < words.size(); ++i) {
            const TextWord &w = words[i];
            if (w.styleNumber() >= PackedStyles || w.Type > PackedTypeMask)
                return false;
            if (i + 1 < words.size() && w.EndOffset() != words[i + 1].Offset())
                return false;
        }
        return true;
    }();
    if (packs) {
        const auto kindOf = [](const TextWord &w) { return quint16(w.styleNumber() << PackedTypeBits | w.Type); };
        // The run of one-character words alike at the start of the line.
        size_t lead = 0;
        if (words[0].Offset() == 0 && words[0].Length() == 1) {
            const quint16 first = kindOf(words[0]);
            while (lead < words.size() && words[lead].Length() == 1 && kindOf(words[lead]) == first)
                ++lead;
        }
        const size_t n = words.size() - lead;
        const bool byteBounds = words.back().EndOffset() <= std::numeric_limits<quint8>::max();
        const size_t boundUnits = n == 0 ? 0 : byteBounds ? (n + 2) / 2 : n + 1; // 16-bit units
        m_words.packed = new quint16[2 + n + boundUnits];
        m_words.packed[0] = quint16(lead);
        m_words.packed[1] = lead > 0 ? kindOf(words[0]) : 0;
        quint16 *kinds = m_words.packed + 2;
        quint16 *bounds = kinds + n;
        auto *smallBounds = reinterpret_cast<quint8 *>(bounds);
        for (size_t i = 0; i <= n && n > 0; ++i) {
            const TextPos bound = i < n ? words[lead + i].Offset() : words.back().EndOffset();
            if (byteBounds)
                smallBounds[i] = quint8(bound);
            else
                bounds[i] = quint16(bound);
            if (i < n)
                kinds[i] = kindOf(words[lead + i]);
        }
        m_packedWords = true;
        m_byteBounds = byteBounds;
    } else if (narrow) {
        m_words.narrow = new NarrowWord[words.size()];
        for (size_t i = 0; i < words.size(); ++i) {
            const TextWord &w = words[i];
            m_words.narrow[i] = {quint16(w.Offset()), quint16(w.Length()), w.styleNumber(), w.Type};
        }
    } else {
        extras().wide.assign(words.begin(), words.end());
        m_wideWords = true;
        wideWordsChanged();
        return;
    }
    m_wordCount = quint32(words.size());
}

std::shared_ptr<toolkit::Picture> TextLine::icon() const
{
    return m_extras && m_extras->attributes ? m_extras->attributes->Icon : nullptr;
}

void TextLine::setIcon(const std::shared_ptr<toolkit::Picture> &picture)
{
    getAttributes()->Icon = picture;
}

void TextLine::setIndent(qint64 indent)
{
    mIndent = qint32(std::clamp<qint64>(indent, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
    NeedsIndentation = false;
}

void TextLine::AdoptLine(const TextLine &other)
{
    Extras &mine = extras();
    mine.attributes = const_cast<TextLine &>(other).getAttributes(); // shared from now on
    mine.stateIn = other.IndentationStateIn();
    mine.stateOut = other.IndentationStateOut();
    mBlockIndent = other.mBlockIndent;
    mBlockStartRule = other.mBlockStartRule;
    mBlockEndRule = other.mBlockEndRule;
    mChangedIndentState = other.mChangedIndentState;
    mIsBlkStart = other.mIsBlkStart;
    mIsBlkEnd = other.mIsBlkEnd;
    isContinuedFromLine = other.isContinuedFromLine;
    InvalidateWords();
}

void TextLine::AppendHighlightedWords(QList<std::shared_ptr<CharSelection>> &selections, LineIndex lineIndex,
                                      TextPos from, TextPos to) const
{
    if (m_wordCount == 0)
        return;
    const TextPos start = Offset();
    for (size_t i = from > 0 ? wordEndingAtOrAfter(from + 1) : 0; i < m_wordCount; ++i) {
        const TextWord word = wordAt(i);
        if (word.Offset() >= to)
            break;
        if (const QRgb background = word.style().background)
            selections.append(std::make_shared<CharSelection>(start + word.Offset(), word.Length(), lineIndex,
                                                              lineIndex, background));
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
    TextLineAttributesPtr &attributes = extras().attributes;
    if (!attributes)
        attributes = std::make_shared<TextLineAttributes>();
    return attributes;
}

void TextLine::setAttributes(const TextLineAttributesPtr &attributes)
{
    if (attributes || m_extras)
        extras().attributes = attributes;
}

bool TextLine::isBlockEnd(const BlockRule &rule) const
{
    return mIsBlkEnd && (!rule || BlockRuleNumbers::find(rule) == mBlockEndRule);
}

bool TextLine::isBlockStart(const BlockRule &rule) const
{
    return mIsBlkStart && blockIndentation() != 0 && (!rule || BlockRuleNumbers::find(rule) == mBlockStartRule);
}

TextPlaceholderPtr TextLine::NextPlaceholderFromOffset(TextPos offset) const
{
    if (!HasPlaceholders())
        return nullptr;
    const TextPos start = Offset();
    for (const TextPlaceholderPtr &p : Placeholders()) {
        if (p->Offset() + start > offset)
            return p;
    }
    return nullptr;
}

TextPlaceholderPtr TextLine::PlaceholderForOffset(TextPos offset) const
{
    const TextPos local = offset - Offset();
    for (const TextPlaceholderPtr &p : Placeholders()) {
        if (p->InRange(local))
            return p;
    }
    return nullptr;
}

void TextLine::setTabWidth(qint64 tabWidth)
{
    m_tabWidth = quint16(std::clamp<qint64>(tabWidth, 0, std::numeric_limits<quint16>::max()));
    dropWidths();
}

void TextLine::addWord(const TextSegment &word)
{
    if (word.Length() != 0)
        appendWord(TextWord(word));
}

void TextLine::appendWord(const TextWord &word)
{
    std::vector<TextWord> grown = storedWords();
    grown.push_back(word);
    setWords(grown);
}

std::vector<TextWord> TextLine::storedWords() const
{
    std::vector<TextWord> out;
    out.reserve(m_wordCount);
    for (size_t i = 0; i < m_wordCount; ++i)
        out.push_back(wordAt(i));
    return out;
}

std::vector<TextSegment> TextLine::Words() const
{
    std::vector<TextSegment> out;
    out.reserve(m_wordCount);
    for (size_t i = 0; i < m_wordCount; ++i) {
        out.push_back(wordAt(i).segment());
        out.back().Width = widthAt(i);
    }
    return out;
}

float *TextLine::widthSlots()
{
    Measured &m = measured();
    if (!m.widths) {
        m.widths = std::make_unique_for_overwrite<float[]>(m_wordCount);
        std::fill_n(m.widths.get(), m_wordCount, -1.f);
        m.unknownFrom = 0;
        m.unknownTo = m_wordCount;
        m.roughFrom = m_wordCount;
        m.starts.assign(m_wordCount / BlockWords + 1, 0.0);
        m.startsKnown = 1;
    }
    return m.widths.get();
}

void TextLine::setWidth(size_t i, float width, bool estimate)
{
    float *widths = widthSlots();
    Measured &m = m_extras->measured;
    const float kept = estimate ? -2 - width : width;
    if (estimate)
        m.roughFrom = std::min(m.roughFrom, i);
    if (widths[i] != kept) {
        if (plainWidth(widths[i]) != width)
            m.startsKnown = std::min(m.startsKnown, i / BlockWords + 1);
        widths[i] = kept;
    }
}

void TextLine::keepWidthsFor(int font, int size)
{
    Measured &m = measured();
    if (m.wordsFont == font && m.wordsSize == size)
        return;
    dropWidths();
    m.wordsFont = font;
    m.wordsSize = size;
}

void TextLine::ParseLine(const GapBuffer &buffer, QRgb textColor)
{
    InvalidateWords();
    if (m_extras && m_extras->colouring)
        m_extras->colouring->done = false; // its words are gone: the next colouring is whole
    const TextPos n = Length();
    if (n <= 0)
        return;
    const quint16 style = TextStyles::numberOf({textColor, 0, false, false, false});
    // A long line's words go straight into its own vector (which keeps its room, and where a text
    // word longer than LongestWord goes in pieces); others are collected in one vector kept for
    // every line of the thread, then kept at their exact number (setWords cuts them).
    const bool longLine = n >= LongLine;
    thread_local std::vector<TextWord> collected;
    std::vector<TextWord> &found = longLine ? extras().wide : collected;
    found.clear();
    if (longLine)
        found.reserve(size_t(n / 4));
    plainsplit::forEachPlainWord(buffer, Offset(), n, longLine ? LongestWord : n, style, [&](const TextWord &word, const auto *) {
        found.push_back(word);
        return true;
    });
    if (!longLine) {
        setWords(found);
        return;
    }
    m_wideWords = true;
    wideWordsChanged();
}

void TextLine::paintUnparsed(const GapBuffer &storage, toolkit::Graphics &g, double x, double y, QRgb defaultColor,
                             bool displayInvisible, bool drawLeadingWhitespace)
{
    // The words the plain split makes, walked from the line's start to the right edge of the
    // drawing area, in the plain style: those drawn measured by the text engine, the others by
    // their characters' advances, as a paint of the split line measures them.
    g.setBold(false);
    g.setUnderline(false);
    g.setItalic(Italic);
    TextAdvances &table = TextAdvances::of(g);
    const QColor invisibles = invisiblesColour();
    const QColor text = colourOf(defaultColor);
    const double textHeight = g.TextHeight();
    const bool rowShown = y >= 0 && y <= g.Height() + textHeight;
    const TextPos start = Offset();
    bool seenText = false;
    plainsplit::forEachPlainWord(storage, start, Length(), LongestWord, 0, [&](const TextWord &word, const auto *cells) {
        if (x >= g.Width() && (drawLeadingWhitespace || seenText))
            return false;
        const bool isText = word.Type == Text;
        seenText = seenText || isText;
        if (!isText && !drawLeadingWhitespace && !seenText)
            return true; // leading blanks take no room
        TextAdvances::Width w;
        switch (word.Type) {
        case Space: w = table.space(); break;
        case Tab: w = table.estimate(tabText()); break;
        case LineBreak: w = displayInvisible ? table.estimate(u"\u00B6") : TextAdvances::Width{0, true}; break;
        default: w = cells ? table.estimate(cells, word.Length(), true) : table.estimate(storage, start + word.Offset(), word.Length(), true); break;
        }
        double width = w.width;
        if ((isText || displayInvisible) && x + width >= 0 && x < g.Width() && rowShown) {
            const QString shown = measuredText(storage, word, displayInvisible, true);
            if (!w.exact)
                width = table.measure(shown);
            g.setForeColor(isText ? text : invisibles);
            g.DrawString(glyphsOf(word, shown), x, y);
        }
        x += width;
        return true;
    });
    Measured &m = measured();
    m.width = unparsedWidth(storage, g, displayInvisible);
}

double TextLine::unparsedWidth(const GapBuffer &storage, toolkit::Graphics &g, bool displayInvisible)
{
    const FontStamp stamp(g);
    keepWidthsFor(stamp.font, stamp.size);
    Measured &m = measured();
    if (m.unparsed >= 0 && m.invisibles == displayInvisible)
        return m.unparsed;
    m.invisibles = displayInvisible;
    g.setBold(false);
    g.setUnderline(false);
    g.setItalic(Italic);
    TextAdvances &table = TextAdvances::of(g);
    const TextPos start = Offset();
    double width = 0;
    plainsplit::forEachPlainWord(storage, start, Length(), LongestWord, 0, [&](const TextWord &word, const auto *cells) {
        switch (word.Type) {
        case Space: width += table.space().width; break;
        case Tab: width += table.estimate(tabText()).width; break;
        case LineBreak: width += displayInvisible ? table.estimate(u"\u00B6").width : 0; break;
        default: width += (cells ? table.estimate(cells, word.Length(), true) : table.estimate(storage, start + word.Offset(), word.Length(), true)).width; break;
        }
        return true;
    });
    m.unparsed = width;
    return width;
}

HighlightContextPtr TextLine::Highlight(SyntaxDefinition *definition, const GapBuffer &buffer,
                                        const HighlightContextPtr &startContext, QRgb textColor)
{
    dropColouring(); // coloured whole: nothing of a colouring in parts holds
    InvalidateWords();
    if (m_extras)
        m_extras->placeholders.clear();
    setLineSymbols(nullptr);
    highlighted = false;
    if (Length() == 0)
        return nullptr;
    if (!definition) {
        ParseLine(buffer, textColor);
        return nullptr;
    }
    // The extra CR lets the definition close a context that ends at the line's end; its run is
    // dropped afterwards. One string serves both calls (this runs for every line of a clip).
    QString text;
    text.reserve(2 * Length() + 1); // the room the conversion asks for, so it never reallocates
    buffer.appendText(text, Offset(), Length());
    const qsizetype lineLength = text.size();
    text.append(QLatin1Char('\r'));
    // The words are found in one vector kept for every line of the thread and then copied at
    // their exact number: a line's own array carries no room from its growth (in a big clip the
    // words are most of the view's memory). Placeholders likewise, kept only by lines that have
    // them.
    thread_local std::vector<TextWord> found;
    thread_local std::vector<TextPlaceholderPtr> placeholders;
    try {
        found.clear();
        placeholders.clear();
        Context = definition->HighlightWords(text, found, placeholders, startContext);
        dropAppendedBreak(found);
        setWords(found);
        if (!placeholders.empty())
            extras().placeholders.assign(placeholders.begin(), placeholders.end());
        placeholders.clear(); // the line holds them now; the thread's vector keeps none alive
        setLineSymbols(definition->ScanSymbols(text, lineLength));
    } catch (const toolkit::RegExException &) {
        // A definition's pattern that fails on this line (more work than one search may take)
        // leaves the line plain, in the context it started in.
        placeholders.clear();
        if (m_extras)
            m_extras->placeholders.clear();
        ParseLine(buffer, textColor);
        setLineSymbols(nullptr);
        Context = startContext;
    }
    highlighted = true;
    return Context;
}

void TextLine::UpdateIndentationState(SyntaxDefinition *definition, const QString &stateIn, const QString &lineText)
{
    const auto differs = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) != 0; };
    // The states are worked out on copies; the line keeps them once either is not null.
    QString in = IndentationStateIn();
    QString out = IndentationStateOut();
    const auto keepStates = [&] {
        if (in.isNull() && out.isNull() && !m_extras)
            return;
        Extras &e = extras();
        e.stateIn = in;
        e.stateOut = out;
    };
    if (differs(stateIn, in)) {
        in = stateIn;
        out = stateIn;
        mChangedIndentState = true;
    }
    if (Length() == 0) {
        mBlockIndent = 0;
        mIsBlkStart = false;
        mIsBlkEnd = false;
        mBlockStartRule = 0;
        mBlockEndRule = 0;
        keepStates();
        return;
    }
    QB_ASSERT(definition, keepStates(); return);
    QString state;
    // A rule the definition leaves untouched leaves the line's number as it was; one it sets
    // (to null too) is taken.
    static const BlockRule untouched = std::make_shared<const char>('\0');
    BlockRule startRule = untouched;
    const qint64 blockIndent = definition->IsBlockStart(lineText, in, state, startRule);
    if (startRule != untouched)
        mBlockStartRule = BlockRuleNumbers::numberOf(startRule);
    mBlockIndent = qint32(std::clamp<qint64>(blockIndent, std::numeric_limits<qint32>::min(),
                                             std::numeric_limits<qint32>::max()));
    if (differs(state, out)) {
        out = state;
        mChangedIndentState = true;
    }
    BlockRule endRule = untouched;
    mIsBlkEnd = definition->IsBlockEnd(lineText, state, state, endRule);
    if (endRule != untouched)
        mBlockEndRule = BlockRuleNumbers::numberOf(endRule);
    if (differs(state, out)) {
        out = state;
        mChangedIndentState = true;
    }
    mIsBlkStart = mBlockIndent != 0;
    keepStates();
}

QString TextLine::CharToDisplayAt(const GapBuffer &buffer, TextPos column, bool displayInvisible) const
{
    const TextPos index = Offset() + column;
    const char32_t c = buffer.charAt(index);
    if (c == U'\t')
        return tabText();
    if (c == U'\n' || c == U'\r')
        return displayInvisible ? QStringLiteral("\u00B6") : QString();
    return buffer.getCharAt(index);
}

qsizetype TextLine::LocalSegmentForXPos(qint64 x) const
{
    if (m_wordCount == 0)
        return -1;
    const Measured *m = m_extras ? &m_extras->measured : nullptr;
    if (!m || !m->widths || m->unknownFrom < m->unknownTo || x < 0)
        return qsizetype(m_wordCount) - 1; // widths not known: as if beyond the end
    // The block before the first one that begins at or after x: a boundary belongs to the
    // earlier word.
    size_t block = 0;
    {
        size_t lo = 0;
        size_t hi = m->starts.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (startOf(mid * BlockWords) < double(x))
                lo = mid + 1;
            else
                hi = mid;
        }
        block = lo > 0 ? lo - 1 : 0;
    }
    double position = startOf(block * BlockWords);
    for (size_t i = block * BlockWords; i < m_wordCount; ++i) {
        const double width = plainWidth(m->widths[i]);
        if (position <= double(x) && double(x) <= position + width)
            return qsizetype(i);
        position += width;
    }
    return qsizetype(m_wordCount) - 1;
}

// -- painting and measuring ---------------------------------------------------------------------

const TextPlaceholder *TextLine::placeholderOf(const TextWord &word) const
{
    for (const TextPlaceholderPtr &p : Placeholders()) {
        if (p->Offset() == word.Offset())
            return p.get();
    }
    return nullptr;
}

QString TextLine::measuredText(const GapBuffer &storage, const TextWord &word, bool displayInvisible,
                               bool forScreen) const
{
    switch (word.Type) {
    case Space:
        return QStringLiteral(" ");
    case Tab:
        return tabText();
    case LineBreak:
        return displayInvisible ? QStringLiteral("\u00B6") : QString();
    case Placeholder: {
        const TextPlaceholder *p = placeholderOf(word);
        const DataRange label = p ? p->textRange : DataRange(word.Offset(), word.Length());
        return QStringLiteral("  ") + storage.getText(Offset() + label.Offset(), label.Length()) + QStringLiteral("  ");
    }
    default: {
        QString text = storage.getText(Offset() + word.Offset(), word.Length());
        if (forScreen)
            text.replace(QChar(0x0001), QChar(0x2400));
        return text;
    }
    }
}

void TextLine::setStyleOf(toolkit::Graphics &g, const TextWord &word) const
{
    const TextStyle &style = word.style();
    g.setBold(style.bold);
    g.setUnderline(style.underline);
    g.setItalic(style.italic || Italic);
}

void TextLine::knowWidths(const GapBuffer &storage, toolkit::Graphics &g, bool displayInvisible)
{
    const FontStamp stamp(g);
    keepWidthsFor(stamp.font, stamp.size);
    Measured &m = measured();
    if (m.widths && m.invisibles != displayInvisible)
        dropWidths(); // the line breaks measure otherwise
    m.invisibles = displayInvisible;
    float *widths = widthSlots();
    if (m.unknownFrom >= m.unknownTo)
        return;
    // The tables of the styles met, each found once (a line of words has a handful), and the
    // last word's style.
    TextAdvances *tables[4] = {};
    quint32 lastStyle = 0x10000;
    TextAdvances *table = nullptr;
    const auto tableOf = [&](const TextWord &word) -> TextAdvances & {
        if (word.styleNumber() == lastStyle)
            return *table;
        const TextStyle &style = word.style();
        const bool italic = style.italic || Italic;
        TextAdvances *&found = tables[(style.bold ? 2 : 0) + (italic ? 1 : 0)];
        if (!found) {
            g.setBold(style.bold);
            g.setItalic(italic);
            found = &TextAdvances::of(g);
        }
        lastStyle = word.styleNumber();
        table = found;
        return *table;
    };
    const TextPos start = Offset();
    bool estimated = false;
    const auto keep = [&](size_t i, const TextAdvances::Width &w) {
        widths[i] = w.exact ? float(w.width) : -2 - float(w.width);
        if (!w.exact)
            m.roughFrom = std::min(m.roughFrom, i);
        if (!estimated) {
            m.startsKnown = std::min(m.startsKnown, i / BlockWords + 1);
            estimated = true;
        }
    };
    // The words other than text need no characters of the store.
    const auto blank = [&](size_t i, const TextWord &word) {
        switch (word.Type) {
        case Space:
            keep(i, tableOf(word).space());
            break;
        case Tab:
            keep(i, tableOf(word).estimate(tabText()));
            break;
        case LineBreak:
            keep(i, displayInvisible ? tableOf(word).estimate(u"\u00B6") : TextAdvances::Width{0, true});
            break;
        default: // a placeholder
            setStyleOf(g, word);
            keep(i, {TextAdvances::of(g).measure(measuredText(storage, word, displayInvisible, true)), true});
            lastStyle = 0x10000; // the context's style moved
            break;
        }
    };
    // Text words are read in the store's cells, a run of them (one, or two around the gap) at a
    // time; a word across the gap is read alone.
    std::vector<size_t> acrossTheGap;
    size_t i = m.unknownFrom;
    const size_t to = m.unknownTo;
    TextPos base = 0; // the line position of the run's first cell
    storage.forEachRun(start, Length(), [&](const auto *cells, TextPos count) {
        const TextPos runEnd = base + count;
        for (; i < to; ++i) {
            if (widths[i] >= 0)
                continue;
            const TextWord word = wordAt(i);
            if (word.Offset() >= runEnd)
                break;
            if (word.Type != Text)
                blank(i, word);
            else if (word.Offset() < base || word.EndOffset() > runEnd)
                acrossTheGap.push_back(i);
            else
                keep(i, tableOf(word).estimate(cells + (word.Offset() - base), word.Length(), true));
        }
        base = runEnd;
    });
    for (; i < to; ++i) { // past the store's end (not for a line of the store's)
        if (widths[i] < 0)
            acrossTheGap.push_back(i);
    }
    for (const size_t k : acrossTheGap) {
        const TextWord word = wordAt(k);
        if (word.Type != Text)
            blank(k, word);
        else
            keep(k, tableOf(word).estimate(storage, start + word.Offset(), word.Length(), true));
    }
    m.unknownFrom = m.unknownTo = 0;
}

double TextLine::startOf(size_t i) const
{
    Measured &m = m_extras->measured;
    const float *widths = m.widths.get();
    const size_t block = i / BlockWords;
    // The blocks' starts are added up from the last one that holds.
    while (m.startsKnown <= block) {
        const size_t b = m.startsKnown;
        double x = m.starts[b - 1];
        for (size_t j = (b - 1) * BlockWords; j < b * BlockWords; ++j)
            x += plainWidth(widths[j]);
        m.starts[b] = x;
        ++m.startsKnown;
    }
    double x = m.starts[block];
    for (size_t j = block * BlockWords; j < i; ++j)
        x += plainWidth(widths[j]);
    return x;
}

template <class Bound>
size_t TextLine::firstWordAtOrAfter(TextPos position, Bound bound) const
{
    size_t lo = 0;
    size_t hi = m_wordCount;
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (bound(wordAt(mid)) < position)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

size_t TextLine::wordEndingAtOrAfter(TextPos position) const
{
    return std::min<size_t>(firstWordAtOrAfter(position, [](const TextWord &w) { return w.EndOffset(); }), m_wordCount - 1);
}

size_t TextLine::firstWordFrom(TextPos position) const
{
    return firstWordAtOrAfter(position, [](const TextWord &w) { return w.Offset(); });
}

void TextLine::Paint(const GapBuffer &storage, toolkit::Graphics &g, double x, double y, QRgb defaultColor,
                     bool displayInvisible, TextPos selStart, TextPos selLength, bool drawLeadingWhitespace,
                     bool indentVisually)
{
    if (indentVisually)
        x += double(mIndent);
    if (m_wordCount == 0 && Length() >= LongLine) {
        // A long line not split yet (its colouring makes its words): drawn from its characters.
        paintUnparsed(storage, g, x, y, defaultColor, displayInvisible, drawLeadingWhitespace);
        showInvisible = displayInvisible;
        return;
    }
    if (m_wordCount == 0 && Length() >= 1)
        ParseLine(storage, defaultColor);
    const QColor invisibles = invisiblesColour();
    const double ascent = g.TextAscent();
    const double textHeight = g.TextHeight();
    const TextPos start = Offset();
    // Every word has a width before the first is drawn: those not drawn keep an estimate.
    knowWidths(storage, g, displayInvisible);
    Measured &m = measured();
    double &lineWidth = m.width;
    lineWidth = 0;
    const bool rowShown = y >= 0 && y <= g.Height() + textHeight;
    size_t first = 0;
    if (drawLeadingWhitespace && m_wordCount > BlockWords) {
        // Whole blocks left of the drawing area are passed over.
        while (first + BlockWords < m_wordCount && x + startOf(first + BlockWords) < 0)
            first += BlockWords;
        x += startOf(first);
        lineWidth = startOf(first);
    }
    bool seenText = false;
    for (size_t i = first; i < m_wordCount; ++i) {
        if (x >= g.Width() && (drawLeadingWhitespace || seenText)) {
            // Right of the drawing area: the rest of the line by its kept widths.
            lineWidth += startOf(m_wordCount) - startOf(i);
            x += startOf(m_wordCount) - startOf(i);
            break;
        }
        const TextWord word = wordAt(i);
        g.setForeColor(invisibles);
        const bool text = word.Type == TextSegment::Text || word.Type == Placeholder;
        if (text) {
            seenText = true;
            g.setForeColor(colourOf(highlighted ? word.style().text : defaultColor));
        } else if (!drawLeadingWhitespace && !seenText) {
            continue; // leading blanks take no room
        }
        setStyleOf(g, word);
        float width = plainWidth(m.widths[i]);
        const bool drawn = (text || displayInvisible) && x + width >= 0 && x < g.Width() && rowShown;
        if (drawn) {
            // The word's text is read only to draw it, and measured by the text engine when its
            // width was an estimate.
            const QString shown = measuredText(storage, word, displayInvisible, true);
            if (isEstimate(i)) {
                width = float(TextAdvances::of(g).measure(shown));
                setWidth(i, width, false);
            }
            if (const TextPlaceholder *p = word.Type == Placeholder ? placeholderOf(word) : nullptr) {
                // Wholly inside the selection: a darker box and the label inverted.
                const TextPos absolute = start + word.Offset();
                const bool selected = selStart <= absolute && absolute + word.Length() <= selStart + selLength;
                if (selected)
                    g.setForeColor(colourOf(EditFieldGlobals::InvertColor(g.ForeColor().rgb())));
                drawPlaceholderBox(g, *p, x, y, width, selected ? 50 : 0);
            }
            g.DrawString(glyphsOf(word, shown), x, y);
        }
        x += width;
        lineWidth += width;
    }
    if (folded) {
        if (const std::shared_ptr<toolkit::Picture> trail = EditFieldGlobals::BlockFoldedTrailImage())
            g.DrawPicture(*trail, int(x + 3), int((y - ascent) + (textHeight - trail->Height()) / 2.0 + 1));
    }
    showInvisible = displayInvisible;
}

void TextLine::MeasureWords(const GapBuffer &storage, toolkit::Graphics &g, bool displayInvisible)
{
    if (m_wordCount == 0 && Length() >= 1)
        ParseLine(storage, 0x000000);
    if (m_wordCount == 0)
        return;
    knowWidths(storage, g, displayInvisible);
    measured().width = startOf(m_wordCount);
    showInvisible = displayInvisible;
}

bool TextLine::hasEstimatedWidths() const
{
    if (m_wordCount == 0)
        return false;
    const Measured *m = m_extras ? &m_extras->measured : nullptr;
    if (!m || !m->widths || m->unknownFrom < m->unknownTo)
        return true;
    return std::any_of(m->widths.get() + std::min<size_t>(m->roughFrom, m_wordCount), m->widths.get() + m_wordCount,
                       [](float kept) { return kept < -1; });
}

bool TextLine::MeasureEstimatedWords(const GapBuffer &storage, toolkit::Graphics &g, bool displayInvisible,
                                     qint64 budgetNs)
{
    if (m_wordCount == 0)
        return true;
    knowWidths(storage, g, displayInvisible);
    Measured &m = m_extras->measured;
    // The clock is read every 64 words: reading it costs more than most words take to measure.
    QElapsedTimer clock;
    clock.start();
    size_t i = std::min<size_t>(m.roughFrom, m_wordCount);
    int sinceClock = 0;
    for (; i < m_wordCount; ++i) {
        if (m.widths[i] >= -1)
            continue;
        if (++sinceClock == 64) {
            sinceClock = 0;
            if (clock.nsecsElapsed() >= budgetNs)
                break;
        }
        const TextWord word = wordAt(i);
        setStyleOf(g, word);
        setWidth(i, float(TextAdvances::of(g).measure(measuredText(storage, word, displayInvisible, true))), false);
    }
    m.roughFrom = i;
    m.width = startOf(m_wordCount);
    return i >= m_wordCount;
}

qint64 TextLine::PrinterPaint(const GapBuffer &storage, toolkit::Graphics &g, double x, double y, qint64 width,
                              QRgb defaultColor, bool displayInvisible, bool wrapLines, bool indentVisually)
{
    const double startX = std::trunc(x);
    qint64 rows = 1;
    if (m_wordCount == 0 && Length() >= 1)
        ParseLine(storage, defaultColor);
    // Printing cuts copies of the words, never the words themselves.
    struct Piece {
        TextWord word;
        float width;
    };
    const FontStamp stamp(g);
    // Widths measured by the text engine in the same font and show-invisibles setting serve; an
    // estimate does not (a printed line is measured word by word).
    const bool sameFont = m_extras && stamp.font == m_extras->measured.wordsFont &&
                          stamp.size == m_extras->measured.wordsSize && m_extras->measured.invisibles == displayInvisible;
    std::vector<Piece> pieces;
    pieces.reserve(m_wordCount);
    for (size_t i = 0; i < m_wordCount; ++i)
        pieces.push_back({wordAt(i), sameFont && !isEstimate(i) ? widthAt(i) : -1.f});
    double &lineWidth = measured().width;
    lineWidth = 0;
    const double ascent = g.TextAscent();
    const double textHeight = g.TextHeight();
    const double indentShift = indentVisually ? double(mIndent) : 0;
    for (size_t j = 0; j < pieces.size();) {
        TextWord &piece = pieces[j].word;
        float &pieceWidth = pieces[j].width;
        g.setForeColor(invisiblesColour());
        const bool text = piece.Type == TextSegment::Text || piece.Type == Placeholder;
        if (text) // paper is white: colours too pale for it print darker
            g.setForeColor(colourOf(EditFieldGlobals::OnPaperColor(highlighted ? piece.style().text : defaultColor)));
        const QString shown = measuredText(storage, piece, displayInvisible, false);
        setStyleOf(g, piece);
        if (pieceWidth < 0)
            pieceWidth = float(TextAdvances::of(g).measure(shown));

        if (x + pieceWidth > startX + double(width)) {
            if (pieceWidth > double(width) && piece.Type == TextSegment::Text && piece.Length() > 1) {
                // Cut before the first character at which the prefix reaches the row's width (the
                // prefix widths grow with n, so a binary search finds it). At least one character
                // stays, so every cut makes progress.
                const TextPos from = Offset() + piece.Offset();
                TextPos lo = 1;
                TextPos hi = piece.Length();
                TextPos firstReaching = -1;
                while (lo <= hi) {
                    const TextPos mid = (lo + hi) / 2;
                    if (g.StringWidth(storage.getText(from, mid)) >= double(width)) {
                        firstReaching = mid;
                        hi = mid - 1;
                    } else {
                        lo = mid + 1;
                    }
                }
                const TextPos keep = std::max<TextPos>(firstReaching < 0 ? piece.Length() : firstReaching - 1, 1);
                if (keep < piece.Length()) {
                    const TextWord rest(piece.Offset() + keep, piece.Length() - keep, piece.Type, piece.styleNumber());
                    piece = TextWord(piece.Offset(), keep, piece.Type, piece.styleNumber());
                    pieceWidth = -1;
                    if (wrapLines)
                        pieces.insert(pieces.begin() + qsizetype(j) + 1, Piece{rest, -1.f});
                    continue; // the shortened piece again
                }
            }
            // The piece does not fit the rest of this row and cannot be cut further.
            if (!wrapLines)
                return rows;
            if (x > startX) {
                ++rows;
                y += textHeight;
                x = startX;
                continue;
            }
            // At the start of a row: a piece wider than the whole row runs past its right edge.
        }
        const TextWord &fitted = pieces[j].word;
        const float fittedWidth = pieces[j].width;
        const double drawX = x + indentShift;
        if (fitted.HasBackgroundColor() && fitted.Type != LineBreak) {
            const QColor pen = g.ForeColor();
            g.setForeColor(colourOf(fitted.style().background));
            g.FillRect(int(std::ceil(drawX)), int(y - ascent), int(std::ceil(fittedWidth)), int(textHeight) + 1);
            g.setForeColor(pen);
        }
        const bool drawn = (text || displayInvisible) && x + fittedWidth >= 0 && x < g.Width() && y >= 0 &&
                           y <= g.Height() + textHeight;
        if (drawn) {
            if (const TextPlaceholder *p = fitted.Type == Placeholder ? placeholderOf(fitted) : nullptr)
                drawPlaceholderBox(g, *p, drawX, y, fittedWidth, 0); // printed boxes are never inverted
            g.DrawString(glyphsOf(fitted, shown), std::trunc(drawX), y);
        }
        x += fittedWidth;
        lineWidth += fittedWidth;
        ++j;
    }
    showInvisible = displayInvisible;
    return rows;
}

double TextLine::TextWidth(const GapBuffer &storage, toolkit::Graphics &g, bool displayInvisible, TextPos upTo)
{
    if (upTo == 0)
        return 0;
    const FontStamp stamp(g);
    Measured &m = measured();
    m.lastFont = stamp.font;
    m.lastSize = stamp.size;
    if (m_wordCount == 0 && upTo < 0 && Length() >= LongLine)
        return unparsedWidth(storage, g, displayInvisible); // not split for this
    if (m_wordCount == 0)
        ParseLine(storage, 0x000000);
    if (m_wordCount == 0)
        return g.StringWidth(storage.getText(Offset(), Length()));
    // The words' widths kept (estimated where never drawn), in double: a float counts whole
    // pixels only up to 16,777,216, which a line of millions of characters passes (the caret and
    // the selection would stand a pixel or two off its text).
    knowWidths(storage, g, displayInvisible);
    if (upTo < 0)
        return startOf(m_wordCount);
    // The word that holds the position is measured up to it.
    const size_t k = wordEndingAtOrAfter(upTo);
    const TextWord word = wordAt(k);
    double last = plainWidth(m.widths[k]);
    if (word.Type == TextSegment::Text || word.Type == LineBreak) {
        const QString text = word.Type == LineBreak
                                 ? (displayInvisible ? QStringLiteral(" ") : QString())
                                 : storage.getText(Offset() + word.Offset(),
                                                   std::clamp<TextPos>(upTo - word.Offset(), 0, word.Length()));
        const TextStyle &style = word.style();
        g.setBold(style.bold);
        g.setItalic(style.italic);
        g.setUnderline(style.underline);
        last = TextAdvances::of(g).measure(text);
    }
    return startOf(k) + last;
}
