// XmlArena: the memory of one parsed document's nodes, in large blocks given back together
// when the document goes. Internal to the toolkit's XML wrapper.
//
// Why: a parsed 10 MB script is over a million small libxml2 blocks (about eleven per step).
// Made and freed one by one through malloc, freeing them cost four times the walk over them,
// most of it the allocator sweeping its lists of small freed blocks. From an arena, nodes are
// made by moving a pointer and go with their document at once.
//
// How: libxml2's allocator is replaced once per process (installXmlAllocator, before libxml2
// allocates anything of ours). While an XmlArenaScope is open on a thread, that thread's
// libxml2 nodes and attributes come from the scope's arena; everything else (texts, buffers,
// tables, error messages) comes from malloc, as before. Every block handed to libxml2 carries
// an 8-byte tag in front of it, so a free knows where the block came from: freeing an arena
// block does nothing (its memory goes with the arena), a malloc block is freed, and a pointer
// without either tag (allocated before the allocator was installed) goes to free() unchanged.
// Reallocating an arena block moves it to malloc.
//
// Large documents: past its first couple of megabytes an arena takes blocks of 2 MB, aligned to
// their size and on huge pages where the system has them, from a pool that keeps a freed
// document's blocks for the next large one until the idle trim (trimHeap). Nodes in those blocks
// lie packed with no tag: a map of the large blocks' addresses tells a free that they are the
// arena's. The sanitizer build tags them too.
//
// Invariants
// - An arena outlives every node allocated from it: only XmlDocumentData opens a scope, around
//   its own parse, and destroys its arena after freeing the document. Nodes never move to
//   another document (the wrapper refuses it; copies and imports allocate anew, outside any
//   scope), and a removed node stays owned by its document.
// - In the sanitizer build a freed block is poisoned until its arena goes: a read after the
//   free is reported, a second free stops the program.
// - Only blocks of a node's or an attribute's size, asked for as structures, come from an
//   arena; libxml2 asks for every text through its "atomic" allocation, which never does.
#pragma once

#include <cstddef>
#include <vector>

namespace toolkit::detail {

class XmlArena {
public:
    XmlArena() = default;
    ~XmlArena();
    XmlArena(const XmlArena &) = delete;
    XmlArena &operator=(const XmlArena &) = delete;

    // Bytes taken from malloc so far (for tests and benchmarks).
    [[nodiscard]] std::size_t reservedBytes() const { return m_reserved; }
    // A node or an attribute of `size` bytes (sizeof(xmlNode) or sizeof(xmlAttr)); null when no
    // memory is left. Only the allocator installed by installXmlAllocator calls it.
    void *allocateNode(std::size_t size);

    // Blocks grow from a few nodes' worth (most clips are small) to kLargestBlockBytes from
    // malloc; a document larger still takes blocks of kLargeBlockBytes, aligned to and the size
    // of a huge page, from a pool the arenas share (LargeBlockPool in XmlArena.cpp).
    static constexpr std::size_t kFirstBlockBytes = std::size_t(1) << 10;
    static constexpr std::size_t kLargestBlockBytes = std::size_t(1) << 20;
    static constexpr std::size_t kLargeBlockBytes = std::size_t(2) << 20;
    // The largest block that comes from an arena (a node).
    static constexpr std::size_t kLargestNodeBytes = 120;

private:
    std::vector<char *> m_blocks;      // from malloc
    std::vector<char *> m_largeBlocks; // from the shared pool
    std::vector<std::size_t> m_blockBytes; // the size of each malloc block (kept for the sanitizer build)
    std::size_t m_reserved = 0;
    std::size_t m_nextBlockBytes = kFirstBlockBytes;
    char *m_next = nullptr;
    char *m_end = nullptr;
    bool m_large = false; // the present block is a large one

    bool startBlock();
};

// While alive, the libxml2 nodes and attributes made on this thread come from `arena` (scopes
// nest; the previous one returns at the end).
class XmlArenaScope {
public:
    explicit XmlArenaScope(XmlArena *arena);
    ~XmlArenaScope();
    XmlArenaScope(const XmlArenaScope &) = delete;
    XmlArenaScope &operator=(const XmlArenaScope &) = delete;

private:
    XmlArena *m_previous;
};

// The large blocks that arenas gave back are kept for the next large document, so that parsing
// it again (Replace All, the views) finds its memory mapped already. The idle trim gives them
// back to the system with the rest of the free memory (trimHeap). Thread-safe.
void releaseSpareXmlBlocks();
// How many of them are kept (for tests).
[[nodiscard]] std::size_t spareXmlBlockCount();

// Installs the allocator in libxml2; once per process, before xmlInitParser.
void installXmlAllocator();

// Whether libxml2 memory at `p` (a pointer libxml2 handed out) lies in an arena (for tests).
[[nodiscard]] bool isArenaMemory(const void *p);

} // namespace toolkit::detail
