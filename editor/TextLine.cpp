#include "TextLine.h"

#include "CharSelection.h"
#include "EditFieldGlobals.h"
#include "GapBuffer.h"
#include "LineManager.h"
#include "toolkit/Assert.h"
#include "toolkit/Fonts.h"
#include "toolkit/Graphics.h"
#include "toolkit/Picture.h"
#include "toolkit/RegEx.h"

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

// A font name as a small key, compared without regard to letter case: words remember the font
// they were measured in by it (0: never measured).
int fontKey(const QString &name)
{
    static QHash<QString, int> keys;
    const QString folded = name.toCaseFolded();
    auto it = keys.constFind(folded);
    if (it == keys.constEnd())
        it = keys.insert(folded, int(keys.size()) + 1);
    return *it;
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

// The advance that every printable ASCII character has in the context's font, alone and in any
// run (no kerning), or nothing: a fixed-pitch font, as the XML view's, has one. Worked out once
// per font.
std::optional<double> uniformAsciiAdvance(toolkit::Graphics &g)
{
    // By the font's name, size and style as the context holds them (a QFont's own key is text
    // made anew at each call, which cost more than the measuring it saves).
    static QHash<quint64, std::optional<double>> known; // main thread: painting and mapping
    static QString lastName; // the font name of the last call, and its key
    static int lastNameKey = 0;
    if (const QString name = g.TextFont(); name != lastName || lastNameKey == 0) {
        lastName = name;
        lastNameKey = fontKey(name);
    }
    const quint64 key = quint64(lastNameKey) << 32 ^ quint64(qRound(g.TextSize() * 64)) << 2 ^ quint64(g.Bold()) << 1 ^
                        quint64(g.Italic());
    if (const auto it = known.constFind(key); it != known.constEnd())
        return *it;
    const std::optional<double> answer = toolkit::uniformAsciiAdvance(g.metrics());
    known.insert(key, answer);
    return answer;
}

// The width of a text in the context's font and style. A long run of printable ASCII in a font
// whose characters all advance alike is that many advances, which is what the text engine
// answers at a small part of its cost: it shapes every character, 0.7 s for the 5,000,000
// characters of one machine-written line.
double measureText(toolkit::Graphics &g, const QString &text)
{
    constexpr qsizetype kCountedFrom = 32;
    if (text.size() >= kCountedFrom) {
        // Every character from U+0020 to U+007E: one pass without an early exit, which the
        // compiler turns into wide compares (this runs over every piece of a long line).
        const ushort *units = text.utf16();
        unsigned outside = 0;
        for (qsizetype i = 0; i < text.size(); ++i)
            outside |= unsigned(ushort(units[i] - 0x20) > 0x5E);
        if (!outside) {
            if (const std::optional<double> advance = uniformAsciiAdvance(g))
                return *advance * double(text.size());
        }
    }
    return g.StringWidth(text);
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
    explicit FontStamp(toolkit::Graphics &g) : font(fontKey(g.TextFont())), size(int(g.TextSize())) {}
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
    if (m_packedWords)
        delete[] m_words.packed;
    else if (m_wideWords)
        delete[] m_words.wide;
    else
        delete[] m_words.narrow;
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
    const auto tooLong = [](const TextWord &w) { return w.Type == Text && w.Length() > LongestWord; };
    std::vector<TextWord> pieces;
    if (std::any_of(words.begin(), words.end(), tooLong)) {
        pieces.reserve(words.size() + size_t(Length() / LongestWord) + 1);
        for (const TextWord &w : words) {
            if (!tooLong(w)) {
                pieces.push_back(w);
                continue;
            }
            for (TextPos at = 0; at < w.Length(); at += LongestWord)
                pieces.emplace_back(w.Offset() + at, std::min(LongestWord, w.Length() - at), w.Type, w.styleNumber());
        }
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
        m_words.wide = new TextWord[words.size()];
        std::copy(words.begin(), words.end(), m_words.wide);
        m_wideWords = true;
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

void TextLine::AppendHighlightedWords(QList<std::shared_ptr<CharSelection>> &selections, LineIndex lineIndex) const
{
    const TextPos start = Offset();
    for (size_t i = 0; i < m_wordCount; ++i) {
        const TextWord word = wordAt(i);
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

float &TextLine::widthSlot(size_t i)
{
    std::unique_ptr<float[]> &widths = measured().widths;
    if (!widths) {
        widths = std::make_unique_for_overwrite<float[]>(m_wordCount);
        std::fill_n(widths.get(), m_wordCount, -1.f);
    }
    return widths[i];
}

void TextLine::keepWidthsFor(int font, int size)
{
    Measured &m = measured();
    if (m.wordsFont == font && m.wordsSize == size)
        return;
    m.widths.reset();
    m.wordsFont = font;
    m.wordsSize = size;
}

void TextLine::ParseLine(const GapBuffer &buffer, QRgb textColor)
{
    InvalidateWords();
    const TextPos length = Length();
    if (length <= 0)
        return;
    const TextPos n = length;
    const quint16 style = TextStyles::numberOf({textColor, 0, false, false, false});
    const auto word = [style](TextPos offset, TextPos len, qint64 type) { return TextWord(offset, len, type, style); };
    // Collected in one vector kept for every line of the thread, then kept at their exact number.
    thread_local std::vector<TextWord> found;
    found.clear();
    const auto addWord = [](const TextWord &w) {
        if (w.Length() != 0)
            found.push_back(w);
    };
    // One separator at a time: a space, a tab, an LF, or a CR with the LF right after it. The
    // characters are read a slice at a time: a line of millions of them is not copied whole
    // (with the pages it touches) on every edit in it.
    constexpr TextPos kSlice = 1 << 16;
    std::u32string slice;
    TextPos p = 0;
    TextPos base = 0;
    while (base < n) {
        slice = buffer.getCodePoints(Offset() + base, std::min(n - base, kSlice));
        if (slice.empty())
            break;
        const char32_t *chars = slice.data();
        const TextPos end = base + TextPos(slice.size());
        for (TextPos m = base; m < end; ++m) {
            const char32_t c = chars[m - base];
            if (c > U' ')
                continue; // every separator lies at or below the space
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
                if (m + 1 < n) {
                    const char32_t next = m + 1 < end ? chars[m + 1 - base] : buffer.getCodePoints(Offset() + m + 1, 1).front();
                    if (next == U'\n')
                        len = 2;
                }
            } else {
                continue;
            }
            addWord(word(p, m - p, Text));
            addWord(word(m, len, type));
            m += len - 1;
            p = m + 1;
        }
        base = std::max(end, p); // past an LF that ended the slice's last CR
    }
    if (p < n)
        addWord(word(p, n - p, Text));
    setWords(found);
}

HighlightContextPtr TextLine::Highlight(SyntaxDefinition *definition, const GapBuffer &buffer,
                                        const HighlightContextPtr &startContext, QRgb textColor)
{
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
    float position = 0;
    for (size_t i = 0; i < m_wordCount; ++i) {
        const float width = widthAt(i);
        if (position <= float(x) && float(x) <= position + width)
            return qsizetype(i);
        position = float(position + width);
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

void TextLine::styleAndMeasure(toolkit::Graphics &g, const TextWord &word, float &width, const QString &shown,
                               bool displayInvisible) const
{
    const TextStyle &style = word.style();
    g.setBold(style.bold);
    g.setUnderline(style.underline);
    g.setItalic(style.italic || Italic);
    // A width measured with the other show-invisibles setting is stale (one of another font was
    // dropped by keepWidthsFor).
    if (showInvisible != displayInvisible)
        width = -1;
    if (width < 0)
        width = float(measureText(g, shown));
}

void TextLine::Paint(const GapBuffer &storage, toolkit::Graphics &g, double x, double y, QRgb defaultColor,
                     bool displayInvisible, TextPos selStart, TextPos selLength, bool drawLeadingWhitespace,
                     bool indentVisually)
{
    if (m_wordCount == 0 && Length() >= 1)
        ParseLine(storage, defaultColor);
    if (indentVisually)
        x += double(mIndent);
    double &lineWidth = measured().width;
    lineWidth = 0;
    const QColor invisibles = invisiblesColour();
    const FontStamp stamp(g);
    const double ascent = g.TextAscent();
    const double textHeight = g.TextHeight();
    const TextPos start = Offset();
    keepWidthsFor(stamp.font, stamp.size);
    bool seenText = false;
    for (size_t i = 0; i < m_wordCount; ++i) {
        const TextWord word = wordAt(i);
        g.setForeColor(invisibles);
        const bool text = word.Type == TextSegment::Text || word.Type == Placeholder;
        if (text) {
            seenText = true;
            g.setForeColor(colourOf(highlighted ? word.style().text : defaultColor));
        } else if (!drawLeadingWhitespace && !seenText) {
            continue; // leading blanks take no room
        }
        // The word's text is read only to measure it or to draw it: most words of a long line lie
        // off the screen with their widths kept.
        float &width = widthSlot(i);
        QString shown;
        if (width < 0 || showInvisible != displayInvisible)
            shown = measuredText(storage, word, displayInvisible, true);
        styleAndMeasure(g, word, width, shown, displayInvisible);
        const bool drawn = (text || displayInvisible) && x + width >= 0 && x < g.Width() && y >= 0 &&
                           y <= g.Height() + textHeight;
        if (drawn) {
            if (shown.isNull())
                shown = measuredText(storage, word, displayInvisible, true);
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
    const FontStamp stamp(g);
    keepWidthsFor(stamp.font, stamp.size);
    double &lineWidth = measured().width;
    lineWidth = 0;
    for (size_t i = 0; i < m_wordCount; ++i) {
        float &width = widthSlot(i);
        if (width < 0 || showInvisible != displayInvisible) {
            const TextWord word = wordAt(i);
            styleAndMeasure(g, word, width, measuredText(storage, word, displayInvisible, true), displayInvisible);
        }
        lineWidth += width;
    }
    showInvisible = displayInvisible;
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
    const bool sameFont = m_extras && stamp.font == m_extras->measured.wordsFont && stamp.size == m_extras->measured.wordsSize;
    std::vector<Piece> pieces;
    pieces.reserve(m_wordCount);
    for (size_t i = 0; i < m_wordCount; ++i)
        pieces.push_back({wordAt(i), sameFont ? widthAt(i) : -1.f});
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
        styleAndMeasure(g, piece, pieceWidth, shown, displayInvisible);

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
    if (upTo < 0) {
        if (m.lastFont != stamp.font || m.lastSize != stamp.size)
            m.width = 0;
        if (TotalWidth() > 0)
            return float(TotalWidth());
        upTo = Length();
    }
    m.lastFont = stamp.font;
    m.lastSize = stamp.size;
    if (m_wordCount == 0)
        ParseLine(storage, 0x000000);
    if (m_wordCount == 0)
        return g.StringWidth(storage.getText(Offset(), Length()));
    keepWidthsFor(stamp.font, stamp.size);
    // In double: a float counts whole pixels only up to 16,777,216, which a line of millions of
    // characters passes (the caret and the selection would stand a pixel or two off its text).
    double sum = 0;
    for (size_t i = 0; i < m_wordCount; ++i) {
        const TextWord word = wordAt(i);
        const float width = widthAt(i);
        TextPos n = word.Length();
        if (word.Type == TextSegment::Text && upTo < word.Offset() + word.Length())
            n = upTo - word.Offset();
        // A line break's cached width is the pilcrow's of the last paint; the caret counts it as a
        // space (or nothing), so it is measured here. A word with its width cached is not read.
        if (width < 0 || n < word.Length() || word.Type == LineBreak) {
            QString text;
            switch (word.Type) {
            case LineBreak:
                text = displayInvisible ? QStringLiteral(" ") : QString();
                break;
            case TextSegment::Text:
                text = storage.getText(Offset() + word.Offset(), n);
                break;
            default:
                text = measuredText(storage, word, displayInvisible, false);
                break;
            }
            const TextStyle &style = word.style();
            g.setBold(style.bold);
            g.setItalic(style.italic);
            g.setUnderline(style.underline);
            const double measured = measureText(g, text);
            sum += measured;
            // A whole text word measures here as a paint measures it (no U+0001 drawn as "␀", no
            // italic line): its width is kept for the next caret or paint, which would otherwise
            // measure the whole line before a caret far into a long one again.
            if (word.Type == TextSegment::Text && n == word.Length() && width < 0 && !Italic &&
                showInvisible == displayInvisible && !text.contains(QChar(0x0001)))
                widthSlot(i) = float(measured);
        } else {
            sum += width;
        }
        if (word.Offset() + word.Length() >= upTo)
            break;
    }
    return sum;
}
