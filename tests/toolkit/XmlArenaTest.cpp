// The memory of parsed documents (and the order stamps their elements get while parsed): their nodes and attributes come from the document's arena,
// everything that can outlive the document (texts, error messages, copies, results) from
// malloc, and libxml2's frees tell arena, malloc and older plain-malloc blocks apart.
#include "toolkit/Memory.h"
#include "toolkit/Xml.h"
#include "toolkit/XmlArena.h"
#include "toolkit/XmlDocumentData.h"
#include "toolkit/XsltStylesheet.h"

#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlmemory.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

using namespace toolkit;
using namespace toolkit::detail;

namespace {

const char *const kClip =
    "<fmxmlsnippet type=\"FMObjectList\">"
    "<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>A comment longer than a node keeps inside</Text></Step>"
    "<Step enable=\"True\" id=\"68\" name=\"If\"><Calculation><![CDATA[$count < 10]]></Calculation></Step>"
    "</fmxmlsnippet>";

TEST(XmlArenaTest, ATreeIsItsArenasAndItsTextsAreNot)
{
    const QByteArray bytes(kClip);
    const auto data = XmlDocumentData::parse(XmlBytes(bytes), true, XmlWhitespace::Drop);
    ASSERT_TRUE(data->arena);
    EXPECT_GT(data->arena->reservedBytes(), 0u);
    xmlNodePtr root = xmlDocGetRootElement(data->doc);
    xmlNodePtr step = root->children;
    xmlNodePtr text = step->children->children;
    ASSERT_EQ(text->type, XML_TEXT_NODE);
    EXPECT_TRUE(isArenaMemory(root));
    EXPECT_TRUE(isArenaMemory(step));
    EXPECT_TRUE(isArenaMemory(step->properties));
    EXPECT_TRUE(isArenaMemory(text));
    EXPECT_FALSE(isArenaMemory(text->content)) << "texts can outlive the tree, so they are malloc's";
    EXPECT_FALSE(isArenaMemory(step->next->children->children->content));
    // Elements carry their document-order stamps from the parse (what XPath sorts by).
    EXPECT_EQ(reinterpret_cast<ptrdiff_t>(root->content), -1);
    EXPECT_EQ(reinterpret_cast<ptrdiff_t>(step->content), -2);
    EXPECT_EQ(reinterpret_cast<ptrdiff_t>(step->children->content), -3);
    EXPECT_EQ(reinterpret_cast<ptrdiff_t>(step->next->content), -4);

    // A new document and the nodes made for it later are malloc's.
    XmlDocument made;
    XmlNode element = made.createElement(QStringLiteral("Step"));
    made.appendChild(element);
    EXPECT_EQ(made.toString().count(QStringLiteral("<Step/>")), 1);
}

TEST(XmlArenaTest, WhatOutlivesItsDocumentStaysWhole)
{
    // libxml2's last error, recorded during a parse that failed: its texts stay readable and
    // are freed by the next error (an error text in the arena crashed here).
    for (int i = 0; i < 3; ++i) {
        EXPECT_THROW(XmlDocument(QStringLiteral("<Step><Text>unclosed</Step>")), XmlException);
        const xmlError *last = xmlGetLastError();
        ASSERT_NE(last, nullptr);
        ASSERT_NE(last->message, nullptr);
        EXPECT_GT(std::strlen(last->message), 0u);
    }
    xmlResetLastError();

    // A copy imported into another document and a stylesheet's result outlive their source.
    XmlDocument target;
    std::optional<XmlDocument> result;
    {
        XmlDocument source{QString::fromUtf8(kClip)};
        XmlNode step = source.documentElement().firstChild();
        target.appendChild(target.importNode(step));
        const XsltStylesheet sheet(QStringLiteral(
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            "<xsl:template match=\"/\"><Names><xsl:for-each select=\"//Step\">"
            "<Name><xsl:value-of select=\"@name\"/></Name></xsl:for-each></Names></xsl:template>"
            "</xsl:stylesheet>"));
        result = sheet.transform(source);
        // Edits of the parsed tree: removed nodes stay the document's until it goes.
        XmlNode second = source.documentElement().lastChild();
        source.documentElement().removeChild(second);
        step.setAttribute(QStringLiteral("name"), QStringLiteral("# renamed"));
        step.firstChild().firstChild().setValue(QStringLiteral("changed"));
        EXPECT_TRUE(source.toString().contains(QStringLiteral("changed")));
    }
    EXPECT_TRUE(target.toString().contains(QStringLiteral("A comment longer than a node keeps inside")));
    EXPECT_EQ(result->toString().count(QStringLiteral("<Name>")), 2);
}

// An arena node moved by realloc keeps its contents and leaves the arena; the moved block is
// freed again (the arena block it came from went with the move, as after realloc).
void expectReallocLeavesTheArenaWithItsContents(void *node, std::size_t size)
{
    std::memset(node, 0x5A, sizeof(xmlNode));
    auto *moved = static_cast<unsigned char *>(xmlRealloc(node, size));
    ASSERT_NE(moved, nullptr);
    EXPECT_FALSE(isArenaMemory(moved));
    for (size_t i = 0; i < sizeof(xmlNode); ++i)
        ASSERT_EQ(moved[i], 0x5A) << i;
    xmlFree(moved);
}

TEST(XmlArenaTest, FreesKnowWhereABlockCameFrom)
{
    ensureXmlLibraries();
    // A block from plain malloc (as libxml2 made them before the allocator was installed).
    void *older = std::malloc(40);
    xmlFree(older);

    // malloc's blocks through libxml2: realloc keeps the contents.
    char *text = xmlMemStrdup("quillbox");
    text = static_cast<char *>(xmlRealloc(text, 4096));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "quillbox");
    xmlFree(text);

    // An arena block moved by realloc keeps its contents and leaves the arena.
    XmlArena arena;
    void *node = nullptr;
    {
        XmlArenaScope scope(&arena);
        node = xmlMalloc(sizeof(xmlNode));
        void *freed = xmlMalloc(sizeof(xmlAttr));
        EXPECT_TRUE(isArenaMemory(freed));
        xmlFree(freed); // an arena block: nothing to do until the arena goes
        void *other = xmlMalloc(sizeof(xmlNode) + 8); // no node's size: malloc's
        EXPECT_FALSE(isArenaMemory(other));
        xmlFree(other);
        void *textInScope = xmlMallocAtomic(sizeof(xmlNode));
        EXPECT_FALSE(isArenaMemory(textInScope)) << "texts never come from an arena";
        xmlFree(textInScope);
    }
    ASSERT_TRUE(isArenaMemory(node));
    expectReallocLeavesTheArenaWithItsContents(node, 2 * sizeof(xmlNode));
}


// A large document's tree takes large blocks, kept after it goes for the next large document,
// whose tree is whole from them, until the trim gives them back.
TEST(XmlArenaTest, ALargeTreesBlocksWaitForTheNextUntilTheTrim)
{
    ensureXmlLibraries();
    releaseSpareXmlBlocks();
    ASSERT_EQ(spareXmlBlockCount(), 0u);
    QByteArray text("<fmxmlsnippet type=\"FMObjectList\">");
    for (int i = 0; i < 8000; ++i)
        text += QByteArrayLiteral("<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>Line ") + QByteArray::number(i) + "</Text></Step>";
    text += "</fmxmlsnippet>";

    std::size_t largeBlocks = 0;
    {
        const auto data = XmlDocumentData::parse(XmlBytes(text), true, XmlWhitespace::Drop);
        ASSERT_GT(data->arena->reservedBytes(), 2 * XmlArena::kLargeBlockBytes) << "too small a document to test";
        const xmlNodePtr last = xmlDocGetRootElement(data->doc)->last;
        EXPECT_TRUE(isArenaMemory(last));
        EXPECT_TRUE(isArenaMemory(last->properties));
        EXPECT_TRUE(isArenaMemory(last->children->children));
        EXPECT_EQ(spareXmlBlockCount(), 0u);
    }
    largeBlocks = spareXmlBlockCount();
    EXPECT_GT(largeBlocks, 0u);
    EXPECT_GE(heapSample().free, largeBlocks * XmlArena::kLargeBlockBytes) << "the idle trim sees them as free memory";

    {
        XmlDocument again;
        again.load(text);
        EXPECT_EQ(spareXmlBlockCount(), 0u) << "the second tree takes the blocks the first gave back";
        const XmlNode last = again.documentElement().lastChild();
        EXPECT_EQ(last.attribute("id"), "89");
        EXPECT_EQ(last.textContent(), "Line 7999");
        EXPECT_EQ(again.toUtf8().count("<Step "), 8000);
    }
    EXPECT_EQ(spareXmlBlockCount(), largeBlocks);

    trimHeap();
    EXPECT_EQ(spareXmlBlockCount(), 0u);
}
#if !defined(__SANITIZE_ADDRESS__)
// In a large block, nodes and attributes lie packed with no tag in front, and frees and reallocs
// still know them as the arena's.
TEST(XmlArenaTest, ALargeBlocksNodesLiePackedAndAreStillKnown)
{
    ensureXmlLibraries();
    XmlArena arena;
    std::vector<void *> nodes;
    {
        XmlArenaScope scope(&arena);
        while (arena.reservedBytes() <= XmlArena::kLargestBlockBytes * 2)
            nodes.push_back(xmlMalloc(sizeof(xmlAttr)));
        void *first = xmlMalloc(sizeof(xmlAttr));
        void *second = xmlMalloc(sizeof(xmlAttr));
        void *node = xmlMalloc(sizeof(xmlNode));
        EXPECT_EQ(static_cast<char *>(second) - static_cast<char *>(first), std::ptrdiff_t(sizeof(xmlAttr)));
        EXPECT_EQ(static_cast<char *>(node) - static_cast<char *>(second), std::ptrdiff_t(sizeof(xmlAttr)));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(node) % 8, 0u);
        EXPECT_TRUE(isArenaMemory(first));
        EXPECT_TRUE(isArenaMemory(node));
        xmlFree(second); // the arena's: nothing to do until it goes

        expectReallocLeavesTheArenaWithItsContents(node, 3 * sizeof(xmlNode));
    }
    // Blocks from malloc inside and outside a scope are still malloc's.
    char *text = xmlMemStrdup("quillbox");
    EXPECT_FALSE(isArenaMemory(text));
    xmlFree(text);
}
#endif

#if defined(__SANITIZE_ADDRESS__)
#define QB_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QB_TEST_ASAN 1
#endif
#endif

// The sanitizer build sees in the arena what it sees in malloc's blocks: a read after a free
// and a second free.
TEST(XmlArenaDeathTest, TheSanitizerSeesAReadAfterAFreeAndASecondFree)
{
#ifndef QB_TEST_ASAN
    GTEST_SKIP() << "only the sanitizer build (QB_ASAN) watches the arena";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ensureXmlLibraries();
    const auto freedNode = [] {
        const QByteArray bytes(kClip);
        const auto data = XmlDocumentData::parse(XmlBytes(bytes), true, XmlWhitespace::Drop);
        xmlNodePtr step = xmlDocGetRootElement(data->doc)->children;
        xmlUnlinkNode(step);
        xmlFreeNode(step);
        return std::make_pair(data, step);
    };
    EXPECT_DEATH(
        {
            const auto freed = freedNode();
            volatile int type = freed.second->type;
            (void)type;
        },
        "use-after-poison");
    EXPECT_DEATH(
        {
            XmlArena arena;
            XmlArenaScope scope(&arena);
            void *attribute = xmlMalloc(sizeof(xmlAttr));
            xmlFree(attribute);
            xmlFree(attribute);
        },
        "second free");
    // A block moved by realloc is gone from its arena too.
    EXPECT_DEATH(
        {
            XmlArena arena;
            void *node = nullptr;
            {
                XmlArenaScope scope(&arena);
                node = xmlMalloc(sizeof(xmlNode));
            }
            xmlFree(xmlRealloc(node, 2 * sizeof(xmlNode)));
            xmlFree(node);
        },
        "second free");
    // Nodes freed and their arena gone: nothing is reported.
    const auto [data, step] = freedNode();
    (void)step;
#endif
}

} // namespace
