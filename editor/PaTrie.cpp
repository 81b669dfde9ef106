/*
 * Stores and finds words by walking down from the root: at each node bestChild() picks the child
 * that shares a start with the rest of the word, the shared part is cut off, and the walk goes on
 * in that child. Adding ends by marking an existing node, appending a leaf or splitting a child
 * that shares only part of its key. A dotted word is cut at its first dot and the rest goes to the
 * nested tree of the first component's node, one level per dot.
 */
#include "PaTrie.h"

#include "EditFieldGlobals.h"
#include "toolkit/RegEx.h"

#include <algorithm>
#include <numeric>

namespace {

// The characters of s after its first n code points.
QString after(const QString &s, qsizetype n)
{
    return s.mid(toolkit::RegEx::indexOfCodePoint(s, n));
}

QString before(const QString &s, qsizetype n)
{
    return s.left(toolkit::RegEx::indexOfCodePoint(s, n));
}

QString firstCharacter(const QString &s)
{
    return before(s, 1);
}

qsizetype codePoints(const QString &s)
{
    // Leaving out low surrogates counts a pair once, so the result can be compared with the shared
    // lengths from bestChild().
    return s.size() - std::count_if(s.begin(), s.end(), [](QChar c) { return c.isLowSurrogate(); });
}

bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

PaTrieNode *PaTrieNode::bestChild(const QString &s, qsizetype &common) const
{
    PaTrieNode *best = nullptr;
    common = 0;
    for (const std::shared_ptr<PaTrieNode> &child : SubNodes) {
        const qsizetype c = EditFieldGlobals::LongestCommonPrefixIndex(child->Key, s);
        // A child with an empty key shares no character, so it is never chosen here; addKey()
        // finds it through Keys.
        if (c >= 1 && c > common) {
            best = child.get();
            common = c;
        }
    }
    return best;
}

PaTrieNode *PaTrieNode::appendNewNode(const QString &key, const QVariant &value)
{
    SubNodes.append(std::make_shared<PaTrieNode>(key, value));
    // Both lists grow together, because the empty-key lookup and the sort use one index for both.
    Keys.append(firstCharacter(key));
    sortedNodes = false;
    return SubNodes.last().get();
}

PaTrieNode *PaTrieNode::addKey(const QString &key, const QVariant &value)
{
    if (key.isEmpty()) {
        // A split may have given this word a node of its own already: it keeps that one place.
        const qsizetype empty = Keys.indexOf(QString());
        if (intermediateNode && empty >= 0) {
            SubNodes[empty]->Data = value;
            return SubNodes[empty].get();
        }
        // The word ends exactly at this node, so a node that a split had made becomes a word.
        Data = value;
        intermediateNode = false;
        return this;
    }
    if (SubNodes.isEmpty())
        return appendNewNode(key, value);
    qsizetype common = 0;
    PaTrieNode *child = bestChild(key, common);
    if (!child)
        return appendNewNode(key, value);
    // Adding "counter" beside a child "count" shares all 5 characters, so "er" goes on into the
    // child. Adding "cob" shares only 2, so the child is split.
    if (common == codePoints(child->Key))
        return child->addKey(after(key, common), value);
    return child->splitNode(key, value, common);
}

PaTrieNode *PaTrieNode::splitNode(const QString &key, const QVariant &value, qsizetype common)
{
    // Splitting "count" for "cob" after 2 characters turns this node into "co" with the children
    // "unt" and "b". The old children are moved out first, so they end up under "unt" and not
    // beside it.
    QList<std::shared_ptr<PaTrieNode>> children = std::move(SubNodes);
    QStringList childKeys = std::move(Keys);
    SubNodes.clear();
    Keys.clear();
    PaTrieNode *tail = appendNewNode(after(Key, common), Data);
    tail->SubNodes = std::move(children);
    tail->Keys = std::move(childKeys);
    tail->sortedNodes = false;
    // The tail takes over everything that belonged to the full old path: value, children, word
    // mark and nested tree.
    tail->intermediateNode = intermediateNode;
    tail->KeyMembers = std::move(KeyMembers);
    KeyMembers.reset();
    // When the new word ends at the split, as "co" does in "count", this child gets an empty key
    // and carries the word.
    PaTrieNode *word = appendNewNode(after(key, common), value);
    // Shortened only now, since the tail's key was cut from the whole Key.
    Key = before(Key, common);
    Data = QVariant();
    intermediateNode = true;
    return word;
}

PaTrieNode *PaTrieNode::findNode(const QString &key, QString &path)
{
    if (key.isEmpty())
        return this;
    if (SubNodes.isEmpty())
        return nullptr;
    qsizetype common = 0;
    PaTrieNode *child = bestChild(key, common);
    if (!child)
        return nullptr;
    // Compares only as far as the shorter of the two goes: "cou" ends inside "count" and is found
    // there, while "cob" differs at its third character and is not.
    const qsizetype l = std::min(codePoints(key), codePoints(child->Key));
    if (!sameText(before(key, l), before(child->Key, l)))
        return nullptr; // the key leaves the tree inside the child's key
    // Added only when going down, so path leaves out the key of the node that is answered.
    path += Key;
    return child->findNode(after(key, common), path);
}

void PaTrieNode::subnodePaths(const QString &path, QStringList &results)
{
    // Sorting waits until words are listed; appendNewNode() clears the flag.
    if (!sortedNodes) {
        std::vector<qsizetype> order(size_t(SubNodes.size()));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [this](qsizetype a, qsizetype b) {
            const int byLetter = Keys[a].compare(Keys[b], Qt::CaseInsensitive);
            return byLetter != 0 ? byLetter < 0 : Keys[a] < Keys[b];
        });
        QList<std::shared_ptr<PaTrieNode>> nodes;
        QStringList keys;
        for (const qsizetype i : order) {
            nodes.append(SubNodes[i]);
            keys.append(Keys[i]);
        }
        // Nodes and first characters are replaced in the same order, which keeps them parallel.
        SubNodes = nodes;
        Keys = keys;
        sortedNodes = true;
    }
    const QString mine = path + Key;
    if (!intermediateNode && !mine.isEmpty())
        results.append(mine);
    // Only this tree's words are listed; the components behind a dot stay in KeyMembers.
    for (const std::shared_ptr<PaTrieNode> &child : SubNodes)
        child->subnodePaths(mine, results);
}

PaTrieNode *PaTrie::componentNode(const QString &component) const
{
    QString path;
    PaTrieNode *node = Root->findNode(component, path);
    // findNode() may stop inside a key: "co" can answer the node of "count", whose full path
    // differs, so this gives null.
    return node && sameText(path + node->Key, component) ? node : nullptr;
}

PaTrieNode *PaTrie::addKey(const QString &key, const QVariant &value)
{
    if (key.isEmpty())
        return nullptr;
    const qsizetype dot = key.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return Root->addKey(key, value);
    const QString head = key.left(dot);
    PaTrieNode *node = componentNode(head);
    if (!node) {
        Root->addKey(head, QVariant());
        // The node whose path is the component (after a split, the split node itself, which
        // findNode answers, rather than its empty-key child).
        node = componentNode(head);
    }
    // The nested tree is made with the first word behind the dot; its own addKey() splits off any
    // further components.
    if (!node->KeyMembers)
        node->KeyMembers = std::make_shared<PaTrie>();
    return node->KeyMembers->addKey(key.mid(dot + 1), value);
}

QStringList PaTrie::wordsForPrefix(const QString &prefix, QString &pathComponent)
{
    QStringList results;
    const qsizetype dot = prefix.indexOf(QLatin1Char('.'));
    QString path;
    if (dot >= 0) {
        PaTrieNode *node = componentNode(prefix.left(dot));
        if (!node || !node->KeyMembers)
            return results;
        // The nested tree fills in pathComponent, so it covers only the part after the last dot.
        return node->KeyMembers->wordsForPrefix(prefix.mid(dot + 1), pathComponent);
    }
    PaTrieNode *node = Root->findNode(prefix, path);
    if (!node)
        return results;
    pathComponent = path + node->Key;
    // The node's own path is passed without its Key, which subnodePaths() adds itself.
    node->subnodePaths(path, results);
    return results;
}
