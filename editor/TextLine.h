// TextLine: one line of the code editor's text: where its characters lie in the GapBuffer, its
// styled runs (words) and placeholders, the highlighting context open at its end, its block and
// indentation state for folding and automatic indentation, and its attribute record (the gutter
// icon).
//
// Position: Offset() is the absolute position of the line's first character and Length() counts
// its characters, line delimiter included; delimiterLength() is 0 (last line), 1 (LF or CR) or
// 2 (CR LF). For a line of a LineManager the three are read from the table (line starts live in
// the table's partitioning, so an edit does not rewrite every later line); only the table
// changes them, and setOffset()/setLength() on such a line are refused (QB_ASSERT). A line that
// is not in a table (made alone, or removed from its table) keeps them itself; a removed line
// keeps the position it had when it left.
//
// Words are made lazily: empty after construction, InvalidateWords() and the start of
// Highlight(); filled by ParseLine() (plain split at blanks and line breaks) or by Highlight()
// with a syntax definition. Word offsets are relative to the line start. They are kept in one
// array of their exact number, in the most compact of three forms that holds them: bounds and
// styles (3 or 4 bytes a word, 4 in all for the run of blanks that begins a line) when each
// word starts where the one before ends, 8-byte words within 65,535 characters, or TextWord
// records (in a vector of the line's own, which keeps its room for the next words of a long
// line). Their widths are kept apart, in an array made when the line is first measured and
// dropped with the words, and hold for the font recorded once for the line (in another font
// every word is measured again).
//
// A line of LongLine characters or more (see there) is coloured in parts, keeps its words
// through edits inside it, and is drawn from its characters until it has words.
//
// Size: a big clip makes hundreds of thousands of lines, so the record keeps only what every
// line needs. What a line holds only once it was measured (widths, fonts, total width) and what
// few lines have (the attribute record, placeholders, symbols, indentation states) live in one
// small record of their own, made when first needed; flags are bits. A line without it reads as
// a fresh one.
//
// Threads: Highlight() runs on the highlighter thread and painting on the main thread; both
// hold the field's LinesLock, so a line's words are never rebuilt while they are drawn.
#pragma once

#include "SyntaxDefinition.h"
#include "TextLineAttributes.h"
#include "TextPlaceholder.h"
#include "TextSegment.h"
#include "TextWord.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <algorithm>
#include <limits>
#include <memory>
#include <span>
#include <vector>

class CharSelection;
class GapBuffer;
class LineManager;

namespace toolkit {
class Graphics;
}

// Block rules by number, for the lines: a line keeps 4 bytes for each of its two rules instead
// of a shared pointer's 16 (a big clip has hundreds of thousands of lines). The table holds each
// rule weakly and never gives a number twice, so the number of a rule that went with its
// definition matches no rule made later, even one at the same address.
namespace BlockRuleNumbers {
// The rule's number, made on first demand; 0 for no rule.
[[nodiscard]] quint32 numberOf(const BlockRule &rule);
// The number the rule has, without making one: 0 for no rule, NotNumbered for a rule that has
// none (so no line has it).
[[nodiscard]] quint32 find(const BlockRule &rule);
// The rule of a number; null for 0 and for a rule that is gone.
[[nodiscard]] BlockRule rule(quint32 number);
inline constexpr quint32 NotNumbered = 0xFFFFFFFFu;
} // namespace BlockRuleNumbers

class TextLine {
public:
    // The kinds of words (TextSegment::Kind), for the line's own code.
    using Kind = TextSegment::Kind;
    static constexpr Kind Text = TextSegment::Text;
    static constexpr Kind Space = TextSegment::Space;
    static constexpr Kind Tab = TextSegment::Tab;
    static constexpr Kind LineBreak = TextSegment::LineBreak;
    static constexpr Kind Placeholder = TextSegment::Placeholder;

    TextLine(TextPos offset, TextPos length, TextPos delimiterLength, qint64 tabWidth, qint64 indent,
             LineIndex isContinuedFromLine);
    ~TextLine();
    TextLine(const TextLine &) = delete;
    TextLine &operator=(const TextLine &) = delete;

    // -- position (see the class comment)
    [[nodiscard]] TextPos Offset() const;
    void setOffset(TextPos offset);
    [[nodiscard]] TextPos Length() const;
    // A changed length marks the line dirty.
    void setLength(TextPos length);
    [[nodiscard]] TextPos EndOffset() const { return Offset() + Length(); }
    [[nodiscard]] TextPos delimiterLength() const;
    void setDelimiterLength(TextPos length);
    // A plain segment (TextSegment::Text, no colours) of the line's range and total width.
    [[nodiscard]] std::shared_ptr<TextSegment> Clone() const;
    // The table this line belongs to, or nullptr.
    [[nodiscard]] const LineManager *table() const { return m_inTable ? m_where.table : nullptr; }

    // -- state read and written by the table, the highlighter and the editor
    HighlightContextPtr Context; // the context open at the end of the line after Highlight()
    bool folded : 1 = false;           // the block this line starts is folded
    bool isDirty : 1 = false;          // changed since the editor last cleared the marks
    bool NeedsIndentation : 1 = false;
    bool visible : 1 = true;           // false inside a folded block
    bool Italic : 1 = false;           // every word drawn in italics (a folded block's closing line)

private:
    // The line's small state, next to the flags above so that together they fill one word.
    bool m_inTable : 1 = false;
    bool m_wideWords : 1 = false;
    bool m_packedWords : 1 = false;
    bool m_byteBounds : 1 = false;
    bool highlighted : 1 = false;   // words and placeholders come from a definition
    bool showInvisible : 1 = false; // invisible characters were asked for at the last paint
    bool mChangedIndentState : 1 = true;
    bool mIsBlkEnd : 1 = false;
    bool mIsBlkStart : 1 = false;
    quint8 m_delimiterLength : 2 = 0; // used while not in a table
    // Tab widths are kept up to 65,535 (the program's is 4).
    quint16 m_tabWidth = 0;

public:
    qint32 isContinuedFromLine = -1; // a line index, or -1

private:
    qint32 mIndent = 0;
    quint32 m_wordCount = 0;
    qint32 mBlockIndent = 0;
    // Where the line stands: in a table (which owns its position) with the index it last had
    // there, or alone with its own offset and length (a line alone keeps a length of up to
    // 4,294,967,295 characters). The index or length sits here, beside the fields above, so that
    // the record has no holes.
    mutable quint32 m_indexOrLength = 0;

public:
    [[nodiscard]] qint64 blockIndentation() const { return mBlockIndent; }
    [[nodiscard]] std::shared_ptr<toolkit::Picture> icon() const;
    void setIcon(const std::shared_ptr<toolkit::Picture> &picture);
    [[nodiscard]] qint64 indent() const { return mIndent; }
    void setIndent(qint64 indent); // also clears NeedsIndentation
    [[nodiscard]] QString IndentationStateIn() const { return m_extras ? m_extras->stateIn : QString(); }
    [[nodiscard]] QString IndentationStateOut() const { return m_extras ? m_extras->stateOut : QString(); }
    [[nodiscard]] qint64 ScreenWidth() const { return TotalWidth(); }
    [[nodiscard]] bool isHighlighted() const { return highlighted; }

    // Takes over other's line-level state (attribute record, indentation states, block data,
    // isContinuedFromLine) and drops its words; used when an edit re-splits a line.
    void AdoptLine(const TextLine &other);
    // Appends a CharSelection for every word with a background colour (absolute positions, on
    // lineIndex) that has characters in [from, to) of the line (the whole line by default);
    // selections is not emptied first.
    void AppendHighlightedWords(QList<std::shared_ptr<CharSelection>> &selections, LineIndex lineIndex,
                                TextPos from = 0, TextPos to = std::numeric_limits<TextPos>::max()) const;
    // The block rules of the last indentation pass (a line of a block's start or end keeps
    // them); null for a rule that is gone with its definition.
    [[nodiscard]] BlockRule BlockEndRule() const { return BlockRuleNumbers::rule(mBlockEndRule); }
    [[nodiscard]] BlockRule BlockStartRule() const { return BlockRuleNumbers::rule(mBlockStartRule); }
    // The same by their numbers (BlockRuleNumbers; 0 for none).
    [[nodiscard]] quint32 blockEndRule() const { return mBlockEndRule; }
    [[nodiscard]] quint32 blockStartRule() const { return mBlockStartRule; }
    // Whether an indentation state changed since the last call; clears the mark.
    bool ChangedIndentStateAndReset();
    // The line's own record (not a copy); made on first demand.
    [[nodiscard]] TextLineAttributesPtr getAttributes();
    void setAttributes(const TextLineAttributesPtr &attributes);
    [[nodiscard]] bool HasPlaceholders() const { return m_extras && !m_extras->placeholders.empty(); }
    // The symbols found by the last Highlight(); null when none.
    [[nodiscard]] const LineSymbolsPtr &LineSymbols() const;
    // Colours the line: with a definition, its runs, placeholders, end context and symbols;
    // without one, the plain split in textColor. Answers the end context (null when none, and
    // for an empty line or no definition, where Context keeps its value).
    HighlightContextPtr Highlight(SyntaxDefinition *definition, const GapBuffer &buffer,
                                  const HighlightContextPtr &startContext, QRgb textColor);
    void InvalidateWords();
    // True when the line ends a block; with a rule, only a block of that very rule.
    [[nodiscard]] bool isBlockEnd(const BlockRule &rule = nullptr) const;
    // True when the line starts a block (indent not 0); with a rule, only of that very rule.
    [[nodiscard]] bool isBlockStart(const BlockRule &rule = nullptr) const;
    // The same with a rule's number; 0 for any rule.
    [[nodiscard]] bool endsBlockOf(quint32 rule) const { return mIsBlkEnd && (rule == 0 || rule == mBlockEndRule); }
    [[nodiscard]] bool startsBlockOf(quint32 rule) const
    {
        return mIsBlkStart && mBlockIndent != 0 && (rule == 0 || rule == mBlockStartRule);
    }
    // The first placeholder, from the absolute offset on, that starts after it; or null.
    [[nodiscard]] TextPlaceholderPtr NextPlaceholderFromOffset(TextPos offset) const;
    // Splits the line plainly: a word per space, tab and line break (CR LF is one), and one per
    // run of other characters, all in textColor without background or styles.
    void ParseLine(const GapBuffer &buffer, QRgb textColor);
    // The placeholder that holds the absolute offset strictly inside (its first position does
    // not count); or null.
    [[nodiscard]] TextPlaceholderPtr PlaceholderForOffset(TextPos offset) const;
    // TABCHAR becomes tabWidth spaces (none below 1) and every word must be measured again.
    void setTabWidth(qint64 tabWidth);
    // Recomputes the block data for indentation and folding (state names compare without regard
    // to letter case). The definition is needed unless the line is empty.
    void UpdateIndentationState(SyntaxDefinition *definition, const QString &stateIn, const QString &lineText);
    [[nodiscard]] qint64 VisualIndent(bool indentVisually) const { return indentVisually ? mIndent : 0; }
    // Removes what a definition coloured of the CR that Highlight() appends to the line's text:
    // the last run, or its last character when it holds more. Words are TextSegments or
    // TextWords.
    template <class Word>
    static void dropAppendedBreak(std::vector<Word> &words)
    {
        if (words.empty())
            return;
        // Normally the CR is a run of its own; when a definition's highlighting stopped early the
        // last run also holds text of the line, which must stay.
        Word &last = words.back();
        if (last.Length() > 1 && last.Type == TextSegment::Text)
            last.setLength(last.Length() - 1);
        else
            words.pop_back();
    }
    // Appends a word unless it is empty.
    void addWord(const TextSegment &word);

    // -- long lines
    // A line at least this long (machine-written XML may hold a text of millions of characters
    // on one line) is coloured a part at a time between the highlighter's turns, keeps its words
    // (with their widths) while characters are typed or deleted in it, and is then coloured again
    // only from a little before the edit to where the colouring meets what it was before.
    static constexpr TextPos LongLine = 65536;
    enum class Colouring { Done, More };
    // As Highlight() for a line shorter than LongLine (or without a definition). A long line is
    // coloured for about budgetNs nanoseconds, from where its last part ended or (after an edit
    // of a line coloured before) from the last place before the edit where no context was open;
    // it keeps its words until its colouring is done. More: call again (the line is not done,
    // and Context is not yet its new end context). Done: as Highlight(), whose answer goes to
    // end, but a line coloured again keeps the words and widths that the edit did not touch.
    Colouring HighlightPart(SyntaxDefinition *definition, const GapBuffer &buffer, const HighlightContextPtr &startContext,
                            QRgb textColor, qint64 budgetNs, HighlightContextPtr &end);
    // The line's text changed inside it (no line break came or went): `removed` characters at
    // the position (from the line's start) replaced by `inserted` ones, which the buffer holds,
    // after the table changed the line's length. A long line's words move with the text and only
    // the words the edit touched are split and measured again; another line drops its words.
    void noteReplaced(TextPos position, TextPos removed, TextPos inserted, const GapBuffer &buffer);

    // The words as full segments (copies: range, kind, colours, styles, width), for inspection.
    [[nodiscard]] std::vector<TextSegment> Words() const;
    // The words as the line keeps them, in order: wordCount() of them, wordAt(i) each.
    [[nodiscard]] size_t wordCount() const { return m_wordCount; }
    [[nodiscard]] TextWord wordAt(size_t i) const
    {
        if (m_packedWords) {
            const quint16 *packed = m_words.packed;
            const size_t lead = packed[0];
            if (i < lead)
                return TextWord(TextPos(i), 1, packed[1] & PackedTypeMask, quint16(packed[1] >> PackedTypeBits));
            const size_t j = i - lead;
            const quint16 kind = packed[2 + j];
            const quint16 *bounds = packed + 2 + (m_wordCount - lead);
            TextPos from;
            TextPos to;
            if (m_byteBounds) {
                const auto *small = reinterpret_cast<const quint8 *>(bounds);
                from = small[j];
                to = small[j + 1];
            } else {
                from = bounds[j];
                to = bounds[j + 1];
            }
            return TextWord(from, to - from, kind & PackedTypeMask, quint16(kind >> PackedTypeBits));
        }
        return m_wideWords ? m_words.wide[i] : m_words.narrow[i].word();
    }
    [[nodiscard]] std::vector<TextWord> storedWords() const;
    // The width word i was last measured with; negative when not measured.
    [[nodiscard]] float wordWidth(size_t i) const { return widthAt(i); }
    [[nodiscard]] const std::vector<TextPlaceholderPtr> &Placeholders() const;
    [[nodiscard]] const QString &tabText() const;

    // The most characters one word holds. Machine-written XML may hold a text of millions of
    // characters on one line: as one word it was measured and drawn whole on every paint (half a
    // second for 5,000,000 characters), and its width passed what the text engine can place, so
    // nothing after its tag was drawn. In pieces only those on the screen are drawn, each
    // measured once, and a click or a caret in it measures within one piece.
    static constexpr TextPos LongestWord = 512;

    // -- painting and measuring. The drawing context's font is set by the caller; every y is a
    // baseline. Each word keeps its width with the font (name and whole size) and the
    // show-invisibles setting it holds for. A width is either what the text engine answers for
    // the word or, for a word not drawn yet, an estimate from its characters' advances
    // (TextAdvances: exact in a fixed-pitch font for printable ASCII), so a line of millions of
    // characters is measured without shaping the words nobody sees. The words' positions are
    // kept by blocks of words (the x where each block begins), so that a paint, a caret or a
    // click far into a long line does not add up the whole line before it.
    //
    // Draws the words from x along the baseline y: text in its colour (defaultColor until the
    // line is highlighted, U+0001 shown as "␀"), placeholders on their rounded boxes (darker,
    // with the label inverted, when wholly inside the selection), spaces, tabs and line breaks as
    // "·", "➝" and "¶" with displayInvisible, and the folded-block picture after a
    // folded line. Without drawLeadingWhitespace the blanks before the first text take no room.
    // Only the words in the drawing area are read and measured by the text engine; the others
    // keep their widths (estimated when never drawn). Sets the line's total width.
    void Paint(const GapBuffer &storage, toolkit::Graphics &g, double x, double y, QRgb defaultColor,
               bool displayInvisible, TextPos selStart, TextPos selLength, bool drawLeadingWhitespace,
               bool indentVisually);
    // Prints the line from x in rows of width pixels (one when not wrapLines: what does not fit is
    // left out) and answers the rows used. A word wider than a row is cut before the character at
    // which it reaches the row's width; a piece that cannot be cut so (one character, a tab, a
    // placeholder wider than the row) is printed alone on a row and runs past its right edge, so
    // every line ends. Text prints in its colour as it reads on white paper
    // (EditFieldGlobals::OnPaperColor), whatever the view's background. Every word printed is
    // measured by the text engine.
    qint64 PrinterPaint(const GapBuffer &storage, toolkit::Graphics &g, double x, double y, qint64 width,
                        QRgb defaultColor, bool displayInvisible, bool wrapLines, bool indentVisually);
    // The width of the first upTo characters, for caret placement and hit testing: the words
    // before the one that holds the position by their kept widths, that word's characters up to
    // it by the text engine (a line break as one space with displayInvisible, else as nothing;
    // U+0001 as itself). For a negative upTo, the whole line by the kept widths: what the screen
    // shows, and the width of the line for the horizontal scroll bar.
    [[nodiscard]] double TextWidth(const GapBuffer &storage, toolkit::Graphics &g, bool displayInvisible, TextPos upTo);

    // Gives every word a width (an estimate where it has none) and sets the line's total width;
    // so the widths that LocalSegmentForXPos walks hold before the line was ever painted (a click
    // on a line the highlighter just coloured).
    void MeasureWords(const GapBuffer &storage, toolkit::Graphics &g, bool displayInvisible);
    // Measures by the text engine, in order, words whose widths are estimates, for about budgetNs
    // nanoseconds; answers whether none is left. The total width moves with them: the scroll
    // range of the longest line is made exact so, a slice at a time.
    bool MeasureEstimatedWords(const GapBuffer &storage, toolkit::Graphics &g, bool displayInvisible, qint64 budgetNs);
    // Whether some word's width is an estimate (or not known at all).
    [[nodiscard]] bool hasEstimatedWidths() const;

    // -- measuring without a drawing context
    // The text shown for the character at column (relative to the line start): a tab as
    // TABCHAR, LF or CR as "¶" with displayInvisible and as nothing without, others as they are.
    [[nodiscard]] QString CharToDisplayAt(const GapBuffer &buffer, TextPos column, bool displayInvisible) const;
    // The index of the word under x (pixels from the start of the line's text) by the kept
    // widths: the first whose span holds x (both ends included), the last word beyond the end
    // (and left of the start), -1 for a line without words.
    [[nodiscard]] qsizetype LocalSegmentForXPos(qint64 x) const;
    [[nodiscard]] qint64 TotalWidth() const { return m_extras ? qint64(m_extras->measured.width) : 0; }

private:
    friend class LineManager;
    friend struct TextLineWidths; // tests set measured widths

    // What only a measured line needs: the words' widths (as many as words; null until measured
    // or after the words changed), which of them are estimates, where the blocks of words begin,
    // the font they were measured in, the font of the last TextWidth() and the total width of the
    // last paint.
    struct Measured {
        // Per word: its width (>= 0) as the text engine measured it; -1 when not known; an
        // estimate e kept as -2 - e (see plainWidth).
        std::unique_ptr<float[]> widths;
        std::vector<double> starts;         // the x of word i * BlockWords from the line's start
        size_t startsKnown = 0;             // how many of starts hold
        size_t unknownFrom = 0;             // the words without a width lie in [unknownFrom, unknownTo)
        size_t unknownTo = 0;
        size_t roughFrom = 0;               // no word before it has an estimated width
        double width = 0;
        int wordsFont = 0; // a font key (0: none) and whole points, as FontStamp records them
        int wordsSize = 0;
        int lastFont = 0;
        int lastSize = 0;
        bool invisibles = false; // the show-invisibles setting the widths hold for
        double unparsed = -1;    // a long line's width before it is split (unparsedWidth); -1: not known
    };
    // Words are positioned by blocks of this many.
    static constexpr size_t BlockWords = 256;
    // A long line's colouring: where it may start and stop again (places between runs where no
    // context was open, about every CheckpointEvery characters, at their positions as they are
    // now), the edits since it was done, and a colouring under way.
    struct Checkpoint {
        TextPos at = 0;
        HighlightContextPtr open; // the context found open before it
        qint64 opens = 0;
        size_t words = 0;         // in a colouring under way: its words and placeholders before it
        size_t placeholders = 0;
    };
    struct ColouringPass {
        SyntaxDefinition::Resume resume; // where the next part begins
        TextPos from = 0;                // the line's words before this place are kept
        size_t keptCheckpoints = 0;      // so are the colouring's checkpoints before this index
        bool again = false;              // a colouring again after edits: it may meet the last one
        std::vector<TextWord> words;     // from `from` on
        std::vector<TextPlaceholderPtr> placeholders;
        std::vector<Checkpoint> checkpoints;
    };
    struct LongColouring {
        quint64 definition = 0;   // its serial
        HighlightContextPtr start;
        bool done = false;        // the words are the definition's, but for the edits since
        std::vector<Checkpoint> checkpoints;
        HighlightContextPtr endOpen;
        qint64 endOpens = 0;
        TextPos editedFrom = -1;  // the characters edited since, as they are now
        TextPos editedTo = -1;
        std::unique_ptr<ColouringPass> pass;
        QString text; // the line's text and the extra CR, kept through typing
    };
    static constexpr TextPos CheckpointEvery = 4096;
    // How far an edit's effects are looked for around it: what a pattern may look behind or
    // ahead of its match.
    static constexpr TextPos EditReach = 1024;
    void startPass(LongColouring &c);
    void finishPass(LongColouring &c, SyntaxDefinition &definition, qsizetype metAt, bool reachedEnd);
    void dropColouring();
    // A long line's colouring, its pass and its copy of the text follow an edit (as noteReplaced).
    void colouringFollowsEdit(TextPos position, TextPos removed, TextPos inserted, const GapBuffer &buffer);
    // Cuts text words longer than LongestWord into pieces of at most that length, in their style.
    static void cutLongWords(std::vector<TextWord> &words);
    // Replaces the words by these (already cut) with these widths (kept values, one per word).
    void setWordsAndWidths(std::span<const TextWord> words, std::unique_ptr<float[]> widths);
    // The words' widths become these (kept values, one per word), for the font recorded.
    void installWidths(std::unique_ptr<float[]> widths);
    // A long line's wide words from index on move by delta characters.
    void shiftWideWords(size_t from, TextPos delta);
    // Replaces a long line's words [from, to) by these (already cut), with their kept widths.
    void spliceWideWords(size_t from, size_t to, std::span<const TextWord> words, std::span<const float> widths);
    // The wide words changed in their vector: the line's pointer and count follow it.
    void wideWordsChanged();
    // The index of the first word that begins at or after the position.
    [[nodiscard]] size_t firstWordFrom(TextPos position) const;
    // The index of the first word whose bound (its start or its end) lies at or after the
    // position; wordCount() when none.
    template <class Bound>
    [[nodiscard]] size_t firstWordAtOrAfter(TextPos position, Bound bound) const;
    // What few lines hold: the attribute record, the placeholders, the symbols, the indentation
    // states (kept once either is not null) and what measuring left (only lines on screen or
    // under the pointer are measured).
    struct Extras {
        Measured measured;
        TextLineAttributesPtr attributes; // made on first demand; may be shared
        std::vector<TextPlaceholderPtr> placeholders;
        LineSymbolsPtr symbols;
        QString stateIn;
        QString stateOut;
        std::unique_ptr<LongColouring> colouring; // only lines of LongLine characters or more
        // The words of a line in their widest form (m_wideWords): in a vector that keeps its room,
        // so that a long line's words are edited, replaced and made anew without a copy each time.
        std::vector<TextWord> wide;
    };
    [[nodiscard]] Measured &measured();
    [[nodiscard]] Extras &extras();
    // A kept width as a width, estimate or not (-1 when not known).
    [[nodiscard]] static float plainWidth(float kept) { return kept >= -1 ? kept : -2 - kept; }
    [[nodiscard]] float widthAt(size_t i) const
    {
        return m_extras && m_extras->measured.widths ? plainWidth(m_extras->measured.widths[i]) : -1.f;
    }
    [[nodiscard]] bool isEstimate(size_t i) const
    {
        return m_extras && m_extras->measured.widths && m_extras->measured.widths[i] < -1;
    }
    // The width slots, made (none known) on first demand.
    float *widthSlots();
    // Sets word i's width, exact or an estimate.
    void setWidth(size_t i, float width, bool estimate);
    void dropWidths()
    {
        if (m_extras) {
            Measured &m = m_extras->measured;
            m.widths.reset();
            m.starts.clear();
            m.startsKnown = 0;
            m.unparsed = -1;
        }
    }
    // A long line without words: drawn from its characters (the words of its plain split,
    // without keeping them), and its width so, kept until its text or font changes.
    void paintUnparsed(const GapBuffer &storage, toolkit::Graphics &g, double x, double y, QRgb defaultColor,
                       bool displayInvisible, bool drawLeadingWhitespace);
    double unparsedWidth(const GapBuffer &storage, toolkit::Graphics &g, bool displayInvisible);
    // Gives every word without a width one for the context's font and displayInvisible: the
    // text engine's for a placeholder, an estimate from the characters' advances otherwise
    // (exact where the font's advances are uniform, and for one character alone).
    void knowWidths(const GapBuffer &storage, toolkit::Graphics &g, bool displayInvisible);
    // The x of word i (i up to wordCount()) from the start of the line's text, by the widths
    // kept; every word has one.
    [[nodiscard]] double startOf(size_t i) const;
    // The index of the first word that ends at or after the position (characters from the line
    // start); wordCount() - 1 past the end.
    [[nodiscard]] size_t wordEndingAtOrAfter(TextPos position) const;
    // Replaces the words by a copy of these, in the most compact form; a text word longer than
    // LongestWord is kept as pieces of at most that length, in its style.
    void setWords(std::span<const TextWord> words);
    void setLineSymbols(LineSymbolsPtr symbols);
    // Appends a word (the array grows by one) and drops the widths.
    void appendWord(const TextWord &word);

    // The text a word is measured by (and, but for blanks with displayInvisible, drawn as).
    [[nodiscard]] QString measuredText(const GapBuffer &storage, const TextWord &word, bool displayInvisible,
                                       bool forScreen) const;
    [[nodiscard]] const TextPlaceholder *placeholderOf(const TextWord &word) const;
    // Sets the context's styles for a word as a paint draws it.
    void setStyleOf(toolkit::Graphics &g, const TextWord &word) const;
    // Drops the words' widths unless they were measured in the font (a font key and whole
    // points), and records the font as theirs.
    void keepWidthsFor(int font, int size);

    // The table of a line in a table; the offset of a line alone.
    union Where {
        LineManager *table;
        TextPos offset;
    };
    Where m_where{.offset = 0};
    [[nodiscard]] static quint32 keptLength(TextPos length)
    {
        return quint32(std::clamp<TextPos>(length, 0, std::numeric_limits<quint32>::max()));
    }
    // A word of a line whose words all start and end within 65,535 characters: 8 bytes
    // instead of a TextWord's 12 (a big clip's lines hold millions of words).
    struct NarrowWord {
        quint16 offset;
        quint16 length;
        quint16 style;
        quint8 type;
        [[nodiscard]] TextWord word() const { return TextWord(offset, length, type, style); }
    };
    // Most lines' words follow each other without gaps, so a word's end is the next one's start,
    // and many begin with a run of one-character words alike (the blanks of the indentation).
    // Such a line keeps the length of that run and its words' style number and kind in 16 bits;
    // then, for the words after the run, each one's style number and kind and their bounds (one
    // more than the words), in 8 bits when the words end within 255 characters (m_byteBounds):
    // 3 or 4 bytes a word in one array, 2 for the run's.
    static constexpr int PackedTypeBits = 3;
    static constexpr quint16 PackedTypeMask = (1u << PackedTypeBits) - 1;
    static constexpr quint16 PackedStyles = 1u << (16 - PackedTypeBits);
    // m_wordCount words (null when none): packed when m_packedWords, else narrow unless
    // m_wideWords (then they are the extras' wide vector, and this points into it).
    union WordArray {
        NarrowWord *narrow;
        TextWord *wide;
        quint16 *packed;
    };
    WordArray m_words{.narrow = nullptr};
    quint32 mBlockStartRule = 0;
    quint32 mBlockEndRule = 0;
    std::unique_ptr<Extras> m_extras;
};

static_assert(sizeof(TextLine) <= 72, "a line record stays within 72 bytes: a big clip has hundreds of thousands");

using TextLinePtr = std::shared_ptr<TextLine>;
using TextLineList = QList<TextLinePtr>;
Q_DECLARE_METATYPE(TextLineList)
