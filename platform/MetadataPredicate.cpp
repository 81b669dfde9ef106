/*
 * Parses a metadata query into a tree of Or, And, Not and Compare nodes and evaluates that tree
 * against one file at a time. The constructor runs Parser once, which folds each quoted value into
 * a Glob according to its modifiers. matches then walks the tree with a FileView, which folds the
 * file's values by the same modifiers, so that both sides of a comparison have gone through the
 * same fold. A query that fails to parse leaves no tree and matches no file.
 */
#include "platform/MetadataPredicate.h"

#include <QList>
#include <QStringView>

namespace platform {

namespace {

// Stands for "?" inside a pattern segment: a noncharacter, which no folded text holds.
constexpr char16_t kAnyChar = 0xFFFF;

// None is an attribute name the parser does not know; Any, written "*", tries name, path and text
// in turn.
enum class Attribute { Name, Path, Text, Any, None };

bool isAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

bool isWordChar(QChar c)
{
    // Surrogate halves count as word characters, so no word boundary falls in the middle of a
    // pair.
    return c.isLetterOrNumber() || c.isSurrogate();
}

// A match may begin at p when a word begins there (or p is not inside a word).
bool wordStartAt(QStringView text, qsizetype p)
{
    // In "my Clients" a word starts at 3, after the space; in "myClients" none starts at 2, since
    // both neighbours are word characters. The ends of the text count as boundaries and are tested
    // first, which keeps both index reads in range.
    return p <= 0 || p >= text.size() || !isWordChar(text[p - 1]) || !isWordChar(text[p]);
}

bool wordEndAt(QStringView text, qsizetype q)
{
    return q <= 0 || q >= text.size() || !isWordChar(text[q]) || !isWordChar(text[q - 1]);
}

// A value pattern: the literal runs between its "*"s ("?" kept as kAnyChar), already folded.
struct Glob {
    QList<QString> segments; // no empty segment
    bool leading = false;    // begins with "*"
    bool trailing = false;   // ends with "*"
    QList<bool> plain;       // per segment: holds no kAnyChar (indexOf can search it)
};

bool segmentAt(QStringView text, qsizetype pos, const QString &segment)
{
    // Callers may pass a position too close to the end; this check keeps the loop inside the text.
    if (pos < 0 || pos + segment.size() > text.size())
        return false;
    for (qsizetype i = 0; i < segment.size(); ++i) {
        if (segment[i].unicode() != kAnyChar && segment[i] != text[pos + i])
            return false;
    }
    return true;
}

qsizetype findSegment(QStringView text, qsizetype from, const QString &segment, bool plain)
{
    // indexOf would look for kAnyChar literally, so a segment holding one needs the position by
    // position scan below.
    if (plain)
        return text.indexOf(segment, from);
    for (qsizetype p = from; p + segment.size() <= text.size(); ++p) {
        if (segmentAt(text, p, segment))
            return p;
    }
    return -1;
}

// The glob matched from p on (at p exactly unless it begins with "*"); with words, its end
// must be a word end unless it ends with "*".
bool matchFrom(QStringView text, qsizetype p, const Glob &g, bool words)
{
    const qsizetype n = g.segments.size();
    // Without segments the value was empty or only stars: stars accept whatever follows, an empty
    // value only the end of the text.
    if (n == 0)
        return g.leading || g.trailing || p == text.size();
    qsizetype pos = p;
    qsizetype i = 0;
    if (!g.leading) {
        if (!segmentAt(text, pos, g.segments[0]))
            return false;
        pos += g.segments[0].size();
        i = 1;
    }
    // The middle segments are matched here; the last one is left out unless a "*" follows it,
    // because its end has a condition of its own.
    const qsizetype last = g.trailing ? n : n - 1;
    for (; i < last; ++i) {
        // Taking the earliest occurrence leaves the most text for later segments, so no
        // backtracking is needed. "a*b*c" on "axxbyyc" finds b at 3 and goes on from 4.
        const qsizetype at = findSegment(text, pos, g.segments[i], g.plain[i]);
        if (at < 0)
            return false;
        pos = at + g.segments[i].size();
    }
    if (g.trailing)
        return true;
    if (i == n) // the one segment was the start: the match ends right after it
        return words ? wordEndAt(text, pos) : pos == text.size();
    const QString &tail = g.segments[n - 1];
    if (!words) {
        const qsizetype start = text.size() - tail.size();
        // start >= pos keeps the tail from reusing characters already matched: "ab*ba" does not
        // match "aba", where the tail would start at 1 but pos is 2.
        return start >= pos && segmentAt(text, start, tail);
    }
    // The first occurrence may end inside a word, so later ones are tried too: "*cat" on "category
    // cat" rejects the one at 0 and accepts the one at 9.
    for (qsizetype at = findSegment(text, pos, tail, g.plain[n - 1]); at >= 0;
         at = findSegment(text, at + 1, tail, g.plain[n - 1])) {
        if (wordEndAt(text, at + tail.size()))
            return true;
    }
    return false;
}

bool globMatches(QStringView text, const Glob &g, bool words)
{
    // Without the w modifier the pattern must cover the whole text, so finding a part of it takes
    // stars on both sides.
    if (!words)
        return matchFrom(text, 0, g, false);
    if (g.leading)
        return matchFrom(text, 0, g, true); // "*" lets the match begin anywhere
    if (g.segments.isEmpty())
        return g.trailing || text.isEmpty();
    const QString &first = g.segments[0];
    if (g.plain[0]) {
        // The common search ("Clients*"): find the literal start quickly, then check the rest.
        for (qsizetype at = text.indexOf(first); at >= 0; at = text.indexOf(first, at + 1)) {
            if (wordStartAt(text, at) && matchFrom(text, at, g, true))
                return true;
        }
        return false;
    }
    // A first segment with "?" cannot be searched for directly, so each position where it still
    // fits is tried.
    for (qsizetype at = 0; at + first.size() <= text.size(); ++at) {
        if (wordStartAt(text, at) && matchFrom(text, at, g, true))
            return true;
    }
    return false;
}

} // namespace

// -----------------------------------------------------------------------------------------------
// The parsed query

struct MetadataPredicate::Node {
    enum class Kind { Or, And, Not, Compare } kind = Kind::Compare;
    // Or and And hold two or more children, Not holds one, Compare none.
    std::vector<std::unique_ptr<Node>> children;
    // Compare
    Attribute attribute = Attribute::None;
    bool negate = false; // "!="
    bool ignoreCase = false;
    bool ignoreDiacritics = false;
    bool words = false;
    // Already folded with the two ignore flags above, so file values must be folded with the same
    // flags before matching.
    Glob glob;
};

namespace {

using Node = MetadataPredicate::Node;

// Recursive descent, one method per precedence level: parseOr calls parseAnd, which calls
// parseNot, which reads a comparison or a parenthesis. A null node means failure and is passed
// straight up, with the message already in m_error.
class Parser {
public:
    // Only a reference is kept, so the text must outlive the parser.
    explicit Parser(const QString &text) : m_text(text) {}

    // On failure returns null and sets error to the message and the offset where reading stopped;
    // readsText is written only on success.
    std::unique_ptr<Node> parse(QString &error, bool &readsText)
    {
        std::unique_ptr<Node> root = parseOr();
        skipSpace();
        // A complete expression followed by more text, such as a second comparison without an
        // operator, is an error rather than being cut short.
        if (root && m_pos < m_text.size())
            fail(QStringLiteral("unexpected text"));
        if (!m_error.isEmpty()) {
            error = QStringLiteral("%1 at %2").arg(m_error).arg(m_pos);
            return nullptr;
        }
        readsText = m_readsText;
        return root;
    }

private:
    void fail(const QString &message)
    {
        if (m_error.isEmpty())
            m_error = message;
    }
    void skipSpace()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }
    bool take(QStringView token)
    {
        // Leading blanks stay consumed even when the token is not found.
        skipSpace();
        if (QStringView(m_text).mid(m_pos).startsWith(token)) {
            m_pos += token.size();
            return true;
        }
        return false;
    }

    // Reads further operands for as long as the operator token follows. A chain becomes one flat
    // node, so "a || b || c" is an Or with three children, and a lone operand is returned without
    // a wrapper.
    std::unique_ptr<Node> combine(Node::Kind kind, std::unique_ptr<Node> first, std::unique_ptr<Node> (Parser::*next)(),
                                  QStringView token)
    {
        if (!first)
            return nullptr;
        std::unique_ptr<Node> group;
        while (take(token)) {
            std::unique_ptr<Node> more = (this->*next)();
            if (!more)
                return nullptr;
            if (!group) {
                group = std::make_unique<Node>();
                group->kind = kind;
                group->children.push_back(std::move(first));
            }
            group->children.push_back(std::move(more));
        }
        return group ? std::move(group) : std::move(first);
    }

    // "&&" binds tighter than "||": "a || b && c" is read as a Or (b And c).
    std::unique_ptr<Node> parseOr() { return combine(Node::Kind::Or, parseAnd(), &Parser::parseAnd, u"||"); }
    std::unique_ptr<Node> parseAnd() { return combine(Node::Kind::And, parseNot(), &Parser::parseNot, u"&&"); }

    std::unique_ptr<Node> parseNot()
    {
        skipSpace();
        // "!" applies to the next operand only, so "!a && b" negates just a; the recursion also
        // accepts a repeated "!".
        if (take(u"!")) {
            std::unique_ptr<Node> inner = parseNot();
            if (!inner)
                return nullptr;
            auto node = std::make_unique<Node>();
            node->kind = Node::Kind::Not;
            node->children.push_back(std::move(inner));
            return node;
        }
        if (take(u"(")) {
            std::unique_ptr<Node> inner = parseOr();
            if (!inner)
                return nullptr;
            if (!take(u")")) {
                fail(QStringLiteral("\")\" expected"));
                return nullptr;
            }
            return inner;
        }
        return parseComparison();
    }

    std::unique_ptr<Node> parseComparison()
    {
        skipSpace();
        const qsizetype start = m_pos;
        // "*" is accepted as a name character so that a bare "*" can stand for the attribute.
        while (m_pos < m_text.size() && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == u'_' || m_text[m_pos] == u'*'))
            ++m_pos;
        const QString name = m_text.mid(start, m_pos - start);
        if (name.isEmpty()) {
            fail(QStringLiteral("attribute expected"));
            return nullptr;
        }
        auto node = std::make_unique<Node>();
        // Names are compared with their case. An unknown one is no parse error: the attribute
        // stays None and the comparison finds nothing.
        if (name == QLatin1String("kMDItemFSName") || name == QLatin1String("kMDItemDisplayName"))
            node->attribute = Attribute::Name;
        else if (name == QLatin1String("kMDItemPath"))
            node->attribute = Attribute::Path;
        else if (name == QLatin1String("kMDItemTextContent"))
            node->attribute = Attribute::Text;
        else if (name == QLatin1String("*"))
            node->attribute = Attribute::Any;
        // Set for the query as a whole, even if evaluation may settle a file before it reaches
        // this comparison.
        if (node->attribute == Attribute::Text || node->attribute == Attribute::Any)
            m_readsText = true;

        // "==" must be tried before "=", which would otherwise take its first character and leave
        // the second where the quote is expected. A single "=" means the same as "==".
        if (take(u"==")) {
        } else if (take(u"!=")) {
            node->negate = true;
        } else if (take(u"=")) {
        } else {
            fail(QStringLiteral("\"==\" or \"!=\" expected"));
            return nullptr;
        }
        skipSpace();
        if (m_pos >= m_text.size() || (m_text[m_pos] != u'\'' && m_text[m_pos] != u'"')) {
            fail(QStringLiteral("quoted value expected"));
            return nullptr;
        }
        // Only the same quote character closes the value, so the other kind can appear inside it
        // unescaped.
        const QChar quote = m_text[m_pos++];
        // The value as runs of literal text and wildcards; folded below, once the modifiers are known.
        QList<QString> runs{QString()};
        // For "*foo*" the runs are "", "foo" and "", which gives leading, trailing and the single
        // segment foo.
        QList<bool> starAfter; // starAfter[i]: a "*" follows runs[i]
        bool leading = false;
        bool closed = false;
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos++];
            if (c == quote) {
                closed = true;
                break;
            }
            // A backslash makes the next character literal, which is how a value can contain "*",
            // "?" or its own quote.
            if (c == u'\\' && m_pos < m_text.size()) {
                runs.last().append(m_text[m_pos++]);
            } else if (c == u'*') {
                if (runs.size() == 1 && runs.last().isEmpty() && starAfter.isEmpty())
                    leading = true;
                starAfter.append(true);
                runs.append(QString());
            } else if (c == u'?') {
                runs.last().append(QChar(kAnyChar));
            } else {
                runs.last().append(c);
            }
        }
        if (!closed) {
            fail(QStringLiteral("the value is not closed"));
            return nullptr;
        }
        // Modifiers must touch the closing quote, as blanks are not skipped here. Letters other
        // than c, d and w are passed over without effect.
        while (m_pos < m_text.size() && m_text[m_pos].isLetter()) {
            const QChar modifier = m_text[m_pos++];
            if (modifier == u'c')
                node->ignoreCase = true;
            else if (modifier == u'd')
                node->ignoreDiacritics = true;
            else if (modifier == u'w')
                node->words = true;
        }
        node->glob.leading = leading;
        node->glob.trailing = !starAfter.isEmpty() && runs.last().isEmpty();
        for (const QString &run : std::as_const(runs)) {
            // Empty runs come from a star at either end or from adjacent stars, so "a**b" gives
            // the same segments as "a*b".
            if (run.isEmpty())
                continue;
            // Fold around the wildcards, which folding must leave where they are.
            QString folded;
            const QStringList pieces = run.split(QChar(kAnyChar));
            for (qsizetype k = 0; k < pieces.size(); ++k) {
                if (k > 0)
                    folded += QChar(kAnyChar);
                folded += MetadataPredicate::fold(pieces[k], node->ignoreCase, node->ignoreDiacritics);
            }
            node->glob.segments.append(folded);
            // Tested on the folded text, since that is what findSegment will search for.
            node->glob.plain.append(!folded.contains(QChar(kAnyChar)));
        }
        return node;
    }

    const QString &m_text;
    qsizetype m_pos = 0;
    QString m_error;
    bool m_readsText = false;
};

// The folded values of one file, made once per modifier set that the query uses.
struct FileView {
    // Keeps a reference to the metadata, which must outlive the view.
    explicit FileView(const FileMetadata &metadata)
        : file(metadata)
    {
    }
    const FileMetadata &file;
    QString cache[3][4]; // [attribute][ignoreCase + 2 * ignoreDiacritics]
    // A separate flag is needed because a folded value may itself be empty.
    bool made[3][4] = {};
    QString text; // the loaded text content
    bool loadedText = false;

    // The returned view points into the file's metadata or this object's strings, so it is valid
    // only as long as they are.
    QStringView value(Attribute attribute, bool ignoreCase, bool ignoreDiacritics)
    {
        const int a = attribute == Attribute::Name ? 0 : attribute == Attribute::Path ? 1 : 2;
        // The index is a bit set: case alone is 1, diacritics alone 2, both 3. With 0 the raw
        // value is returned below without a copy.
        const int f = (ignoreCase ? 1 : 0) + (ignoreDiacritics ? 2 : 0);
        // The loader runs only when a comparison first asks for the text, and at most once per
        // view, even if it returns nothing.
        if (a == 2 && file.textLoader && !loadedText) {
            text = file.textLoader();
            loadedText = true;
        }
        // When a loader is present its result is used and textContent is ignored.
        const QString &raw = a == 0 ? file.name : a == 1 ? file.path : file.textLoader ? text : file.textContent;
        if (f == 0)
            return raw;
        if (!made[a][f]) {
            cache[a][f] = MetadataPredicate::fold(raw, ignoreCase, ignoreDiacritics);
            made[a][f] = true;
        }
        return cache[a][f];
    }
};

// Or and And stop at the first child that decides the result, so a name test written before a text
// test can spare loading the file's content.
bool evaluate(const Node &node, FileView &view)
{
    switch (node.kind) {
    case Node::Kind::Or:
        for (const auto &child : node.children) {
            if (evaluate(*child, view))
                return true;
        }
        return false;
    case Node::Kind::And:
        for (const auto &child : node.children) {
            if (!evaluate(*child, view))
                return false;
        }
        return true;
    case Node::Kind::Not:
        return !evaluate(*node.children.front(), view);
    case Node::Kind::Compare:
        break;
    }
    bool found = false;
    if (node.attribute == Attribute::Any) {
        // Text comes last, so it is loaded only when neither name nor path matched.
        for (const Attribute a : {Attribute::Name, Attribute::Path, Attribute::Text}) {
            if (globMatches(view.value(a, node.ignoreCase, node.ignoreDiacritics), node.glob, node.words)) {
                found = true;
                break;
            }
        }
    } else if (node.attribute != Attribute::None) {
        found = globMatches(view.value(node.attribute, node.ignoreCase, node.ignoreDiacritics), node.glob, node.words);
    }
    // Negation applies to the combined result: "!=" on "*" holds only if name, path and text all
    // fail to match. For an unknown attribute "!=" is true for each file.
    return node.negate ? !found : found;
}

} // namespace

MetadataPredicate::MetadataPredicate(const QString &query)
{
    Parser parser(query);
    m_root = parser.parse(m_error, m_readsText);
}

// These are defined here because destroying the tree needs the complete Node type.
MetadataPredicate::~MetadataPredicate() = default;
MetadataPredicate::MetadataPredicate(MetadataPredicate &&) noexcept = default;
MetadataPredicate &MetadataPredicate::operator=(MetadataPredicate &&) noexcept = default;

bool MetadataPredicate::matches(const FileMetadata &file) const
{
    if (!m_root)
        return false;
    // A new view for each call, so cached values do not carry over from one file to the next.
    FileView view(file);
    return evaluate(*m_root, view);
}

// Used for both query values and file values, which makes them comparable. With both flags "É"
// becomes "é", is decomposed into "e" and a combining accent, and ends as "e".
QString MetadataPredicate::fold(const QString &text, bool ignoreCase, bool ignoreDiacritics)
{
    QString out = ignoreCase ? text.toCaseFolded() : text;
    // ASCII text has no marks to remove, so the costly normalization is skipped.
    if (ignoreDiacritics && !isAscii(out)) {
        out = out.normalized(QString::NormalizationForm_D);
        // The result stays decomposed, which does no harm as long as both sides are folded with
        // the same flags.
        out.removeIf([](QChar c) {
            const QChar::Category category = c.category();
            return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
                || category == QChar::Mark_Enclosing;
        });
    }
    return out;
}

} // namespace platform
