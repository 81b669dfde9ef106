// The completion prefix tree: splits, lookups that leave the tree, letter case, dotted words.
#include "editor/PaTrie.h"

#include <gtest/gtest.h>

// Words that share a beginning share nodes. "count" goes in whole, "counter" hangs "er" below it,
// and "color" splits the run after "co", leaving "unt" and a new branch under a node that is no
// word itself.
TEST(PaTrie, StoresWordsInSharedRuns)
{
    PaTrie trie;
    // An empty word is refused with a null result, so callers of addKey() can't use the returned
    // node unchecked.
    EXPECT_EQ(trie.addKey(QString(), 1), nullptr);
    trie.addKey(QStringLiteral("count"), 1);
    trie.addKey(QStringLiteral("counter"), 2);
    trie.addKey(QStringLiteral("color"), 3);
    ASSERT_EQ(trie.root().SubNodes.size(), 1);
    const PaTrieNode &co = *trie.root().SubNodes.first();
    EXPECT_EQ(co.Key, QStringLiteral("co"));
    EXPECT_TRUE(co.isIntermediate());
    ASSERT_EQ(co.SubNodes.size(), 2);
    EXPECT_EQ(co.SubNodes[0]->Key, QStringLiteral("unt"));
    EXPECT_EQ(co.SubNodes[0]->SubNodes.first()->Key, QStringLiteral("er"));

    // The out parameter receives the last part of the prefix, extended as far as all matches
    // agree: "cou" grows to "count", where "counter" goes on. A failed lookup leaves it as it was.
    QString component;
    EXPECT_EQ(trie.wordsForPrefix(QStringLiteral("cou"), component), QStringList({QStringLiteral("count"), QStringLiteral("counter")}));
    EXPECT_EQ(component, QStringLiteral("count"));
    component = QStringLiteral("unchanged");
    EXPECT_TRUE(trie.wordsForPrefix(QStringLiteral("cox"), component).isEmpty());
    EXPECT_EQ(component, QStringLiteral("unchanged"));
    EXPECT_EQ(trie.wordsForPrefix(QStringLiteral("COU"), component).size(), 2);
    EXPECT_EQ(component, QStringLiteral("count")) << "completed in the stored letter case";
    // The result is sorted: "unt" is the first child, yet "color" comes before "count".
    EXPECT_EQ(trie.wordsForPrefix(QStringLiteral("c"), component),
              QStringList({QStringLiteral("color"), QStringLiteral("count"), QStringLiteral("counter")}));

    PaTrieNode *again = trie.addKey(QStringLiteral("count"), 9);
    EXPECT_EQ(again->Data.toInt(), 9) << "adding a word again replaces its value";
}

TEST(PaTrie, SplitsAtTheEndOfAShorterWord)
{
    PaTrie trie;
    trie.addKey(QStringLiteral("count"), 1);
    trie.addKey(QStringLiteral("cou"), 2);
    // The node for "cou" still reports itself as intermediate although that word was added, so
    // isIntermediate() alone doesn't tell whether a word ends there.
    const PaTrieNode &cou = *trie.root().SubNodes.first();
    EXPECT_EQ(cou.Key, QStringLiteral("cou"));
    EXPECT_TRUE(cou.isIntermediate());
    QString component;
    EXPECT_EQ(trie.wordsForPrefix(QStringLiteral("c"), component), QStringList({QStringLiteral("cou"), QStringLiteral("count")}));
    trie.addKey(QStringLiteral("cou"), 3);
    EXPECT_EQ(trie.wordsForPrefix(QStringLiteral("c"), component), QStringList({QStringLiteral("cou"), QStringLiteral("count")}))
        << "the word keeps one place";

    PaTrie split;
    split.addKey(QStringLiteral("count"), 1);
    split.addKey(QStringLiteral("color"), 2);
    // Here the node "co" already exists from the earlier split, and adding the word marks that
    // node instead of making another.
    PaTrieNode *co = split.addKey(QStringLiteral("co"), 3);
    EXPECT_FALSE(co->isIntermediate()) << "a split node becomes a word";
    EXPECT_EQ(split.wordsForPrefix(QStringLiteral("co"), component).first(), QStringLiteral("co"));
}

// Each dot leads into a tree of its own below the word before it. Results and the completed
// component cover only the part after the last dot, so "obj.me" gives "me", not "obj.me".
TEST(PaTrie, DottedWordsLiveInNestedTrees)
{
    PaTrie trie;
    trie.addKey(QStringLiteral("obj.method"), 1);
    trie.addKey(QStringLiteral("obj.member.sub"), 2);
    QString component;
    EXPECT_EQ(trie.wordsForPrefix(QStringLiteral("obj.me"), component),
              QStringList({QStringLiteral("member"), QStringLiteral("method")}));
    EXPECT_EQ(component, QStringLiteral("me"));
    EXPECT_EQ(trie.wordsForPrefix(QStringLiteral("obj.met"), component), QStringList({QStringLiteral("method")}));
    EXPECT_EQ(component, QStringLiteral("method"));
    EXPECT_EQ(trie.wordsForPrefix(QStringLiteral("obj.member.s"), component), QStringList({QStringLiteral("sub")}));
    EXPECT_EQ(trie.wordsForPrefix(QStringLiteral("o"), component), QStringList({QStringLiteral("obj")}));

    trie.addKey(QStringLiteral("count.x"), 3);
    EXPECT_TRUE(trie.wordsForPrefix(QStringLiteral("co.x"), component).isEmpty()) << "the component must be stored exactly";
    // Storing "co" splits the "count" node that owns a nested tree. That tree must move along with
    // "count": "co." lists only "y" and "count." still lists "x".
    trie.addKey(QStringLiteral("co.y"), 4);
    EXPECT_EQ(trie.wordsForPrefix(QStringLiteral("co."), component), QStringList({QStringLiteral("y")}));
    EXPECT_EQ(trie.wordsForPrefix(QStringLiteral("count."), component), QStringList({QStringLiteral("x")}));
}
