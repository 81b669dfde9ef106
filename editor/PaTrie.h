// PaTrie: a compressed prefix tree of words for completion. Each node holds a run of characters
// (its Key), a word may carry a value, and a dotted word ("object.member.sub") keeps each
// component after the first in a nested tree of the node of the component before it.
//
// Letter case: every comparison ignores it; a run keeps the case it was first stored in, and
// completions come back in that case.
//
// Invariants: the children of one node never have keys that begin with the same character
// (letter case ignored); Keys holds the first character of each child's key ("" for a child
// with an empty key), parallel to SubNodes; the root's key is empty and no word ends at it.
// The tree only grows. It has no locking: one thread at a time.
//
// Choices where the design leaves them open: the first component of a dotted word must be
// stored exactly (adding "co.y" after "count.x" stores "co" as a word of its own and "y" under
// it, as wordsForPrefix finds it); adding a word again that a split has given an empty-key
// node keeps it in that one place; siblings are listed in ascending order of their first
// characters, letter case ignored, then by case.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class PaTrie;

class PaTrieNode {
public:
    explicit PaTrieNode(const QString &key = {}, const QVariant &data = {}) : Key(key), Data(data) {}

    // Stores a word below this node (key: the characters after this node's path); answers the
    // node where it ends.
    PaTrieNode *addKey(const QString &key, const QVariant &value);
    // The node at which key ends (possibly part-way through that node's own key), or null;
    // path receives the keys of the nodes above it.
    PaTrieNode *findNode(const QString &key, QString &path);
    // Splits this child node after its first common characters, which it shares with key (a
    // key that leaves this node's key there); answers the node of the new word.
    PaTrieNode *splitNode(const QString &key, const QVariant &value, qsizetype common);
    // Appends path + Key (when this node is a word) and then every word below it, in order.
    void subnodePaths(const QString &path, QStringList &results);

    [[nodiscard]] bool isIntermediate() const { return intermediateNode; }

    QString Key;
    QVariant Data;
    QList<std::shared_ptr<PaTrieNode>> SubNodes;
    std::shared_ptr<PaTrie> KeyMembers; // the components after this word's dot; null when none

private:
    PaTrieNode *appendNewNode(const QString &key, const QVariant &value);
    // The child sharing the longest start with s (at least one character); first wins ties.
    PaTrieNode *bestChild(const QString &s, qsizetype &common) const;

    bool intermediateNode = false; // made by a split, and no word ends here
    QStringList Keys;              // first character of each child's key
    bool sortedNodes = true;
};

class PaTrie {
public:
    PaTrie() : Root(std::make_shared<PaTrieNode>()) {}

    // Stores a word (a dotted word by its components); answers the node of its last component,
    // or null for an empty key. Adding a word again replaces its value.
    PaTrieNode *addKey(const QString &key, const QVariant &value = {});
    // The stored words that begin with prefix (for a dotted prefix, the words of its last
    // component's tree). pathComponent becomes the prefix completed as far as the tree allows
    // (unchanged when nothing is found).
    [[nodiscard]] QStringList wordsForPrefix(const QString &prefix, QString &pathComponent);

    [[nodiscard]] const PaTrieNode &root() const { return *Root; }

private:
    // The node whose path is exactly the component (letter case ignored), or null.
    [[nodiscard]] PaTrieNode *componentNode(const QString &component) const;

    std::shared_ptr<PaTrieNode> Root;
};
