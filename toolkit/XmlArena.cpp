#include "XmlArena.h"
#include "HugeBlocks.h"

#include <libxml/tree.h>
#include <libxml/xmlmemory.h>

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

// The sanitizer build (QB_ASAN) sees arena blocks as malloc's own would be seen: a block is
// poisoned from its free until its arena goes, so a read after xmlFreeNode is reported, and a
// second free of it stops the program at once.
#if defined(__SANITIZE_ADDRESS__)
#define QB_ARENA_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QB_ARENA_POISON 1
#endif
#endif
#ifdef QB_ARENA_POISON
#include <sanitizer/asan_interface.h>
#include <cstdio>
#endif

namespace toolkit::detail {

namespace {

// The tag is the 8 bytes before each block handed to libxml2; the payload after it is 16-byte
// aligned, as malloc's is. The high half names the kind; an arena block keeps its size in the
// low half (for moving it on realloc). Neither high half can be the size word that glibc keeps
// in the same place before its own blocks (that would be a block of hundreds of terabytes), so
// a pointer from plain malloc is told apart.
constexpr std::uint64_t kArenaKind = std::uint64_t(0x51424152) << 32; // "QBAR"
constexpr std::uint64_t kHeapKind = std::uint64_t(0x51424850) << 32;  // "QBHP"
constexpr std::uint64_t kKindMask = ~std::uint64_t(0xFFFFFFFF);
constexpr std::size_t kTag = 8;
constexpr std::size_t kHeapHeader = 16; // malloc's 16-byte alignment kept for the payload

thread_local XmlArena *t_arena = nullptr;

std::uint64_t &tagOf(void *payload)
{
    return *reinterpret_cast<std::uint64_t *>(static_cast<char *>(payload) - kTag);
}

// The tag of a block libxml2 hands back. For a block from plain malloc this reads malloc's own
// size word, which is why the read is not checked by the address sanitizer.
__attribute__((no_sanitize_address)) std::uint64_t readTag(const void *payload)
{
    return *reinterpret_cast<const std::uint64_t *>(static_cast<const char *>(payload) - kTag);
}

std::size_t roundUp16(std::size_t n)
{
    return (n + 15) & ~std::size_t(15);
}

// Which stretches of the address space are large arena blocks. Their nodes carry no tag (a
// tag costs 8 bytes a node, and with malloc's 16-byte steps 16 bytes an attribute: a tenth of a
// large tree), so a free or a realloc first asks this map, before it reads a tag. Two levels
// indexed by the block's address (large blocks are aligned to their size): reads take no lock,
// and a second level, once made, stays.
class LargeBlockMap {
public:
    [[nodiscard]] bool contains(const void *p) const
    {
        const std::uintptr_t block = reinterpret_cast<std::uintptr_t>(p) >> kBlockShift;
        const std::uintptr_t high = block >> kLowBits;
        if (high >= kHighCount)
            return false;
        const Bits *low = m_top[high].load(std::memory_order_acquire);
        const std::uintptr_t bit = block & (kLowCount - 1);
        return low && ((low->words[bit / 64].load(std::memory_order_relaxed) >> (bit % 64)) & 1) != 0;
    }

    // Marks or unmarks the block at `block` (aligned to kLargeBlockBytes); false when the map
    // cannot hold it (then the block is not used as a large one).
    bool mark(const void *block, bool large)
    {
        const std::uintptr_t index = reinterpret_cast<std::uintptr_t>(block) >> kBlockShift;
        const std::uintptr_t high = index >> kLowBits;
        if (high >= kHighCount)
            return false;
        Bits *low = m_top[high].load(std::memory_order_acquire);
        if (!low) {
            auto *made = new (std::nothrow) Bits();
            if (!made)
                return false;
            if (m_top[high].compare_exchange_strong(low, made, std::memory_order_acq_rel))
                low = made;
            else
                delete made; // another thread made it first; `low` is now that one
        }
        const std::uintptr_t bit = index & (kLowCount - 1);
        const std::uint64_t mask = std::uint64_t(1) << (bit % 64);
        if (large)
            low->words[bit / 64].fetch_or(mask, std::memory_order_relaxed);
        else
            low->words[bit / 64].fetch_and(~mask, std::memory_order_relaxed);
        return true;
    }

private:
    static constexpr int kBlockShift = 21; // XmlArena::kLargeBlockBytes
    static constexpr int kLowBits = 14;    // a second level covers 32 GB of address space
    static constexpr std::uintptr_t kLowCount = std::uintptr_t(1) << kLowBits;
    static constexpr std::uintptr_t kHighCount = std::uintptr_t(1) << (48 - kBlockShift - kLowBits);
    struct Bits {
        std::atomic<std::uint64_t> words[kLowCount / 64] = {};
    };
    std::atomic<Bits *> m_top[kHighCount] = {};
};
static_assert((std::size_t(1) << 21) == XmlArena::kLargeBlockBytes);
static_assert(XmlArena::kLargeBlockBytes == kHugeBlockBytes);
// Packed untagged, nodes and attributes stay 8-byte aligned; a realloc copies at most a node.
static_assert(sizeof(xmlNode) == XmlArena::kLargestNodeBytes && sizeof(xmlAttr) <= sizeof(xmlNode));
static_assert(sizeof(xmlNode) % 8 == 0 && sizeof(xmlAttr) % 8 == 0);

// Constant-initialised, so frees during static destruction still find it.
constinit LargeBlockMap g_largeBlocks;

// The sanitizer build keeps a tag on every node, so that a free knows the size to poison.
#ifdef QB_ARENA_POISON
constexpr bool kUntaggedLargeBlocks = false;
#else
constexpr bool kUntaggedLargeBlocks = true;
#endif

void *heapAllocate(std::size_t size)
{
    if (size > SIZE_MAX - kHeapHeader)
        return nullptr;
    char *base = static_cast<char *>(std::malloc(size + kHeapHeader));
    if (!base)
        return nullptr;
    char *payload = base + kHeapHeader;
    tagOf(payload) = kHeapKind;
    return payload;
}

// libxml2's allocation of structures. Inside a scope, blocks the size of a node or an
// attribute come from the arena: during a parse those are the tree's own (libxml2 asks for
// texts and buffers through the atomic allocation, and for its other structures in other
// sizes), so nothing that outlives the document lies in its arena.
#ifdef QB_ARENA_POISON
// A free of an arena block: poisons its payload; a block poisoned already was freed before.
void releaseArenaBlock(void *p, std::uint64_t tag)
{
    const std::size_t size = tag & ~kKindMask;
    if (__asan_address_is_poisoned(p)) {
        std::fprintf(stderr, "XmlArena: second free of the libxml2 block at %p (%zu bytes)\n", p, size);
        __asan_describe_address(p);
        std::abort();
    }
    ASAN_POISON_MEMORY_REGION(p, size);
}
#else
void releaseArenaBlock(void *, std::uint64_t) {}
#endif

void *xmlAllocate(std::size_t size)
{
    if (XmlArena *arena = t_arena; arena && (size == sizeof(xmlNode) || size == sizeof(xmlAttr)))
        return arena->allocateNode(size);
    return heapAllocate(size);
}

// Texts and buffers (libxml2's "atomic" allocations): never from an arena, since error
// messages and other texts made during a parse can outlive its document.
void *xmlAllocateAtomic(std::size_t size)
{
    return heapAllocate(size);
}

void xmlRelease(void *p)
{
    if (!p || g_largeBlocks.contains(p)) // an untagged node: its memory goes with its arena
        return;
    const std::uint64_t tag = readTag(p);
    if ((tag & kKindMask) == kArenaKind) {
        releaseArenaBlock(p, tag); // its memory goes with its arena
        return;
    }
    if (tag == kHeapKind) {
        std::free(static_cast<char *>(p) - kHeapHeader);
        return;
    }
    std::free(p); // from before the allocator was installed
}

void *xmlReallocate(void *p, std::size_t size)
{
    if (!p)
        return xmlAllocate(size);
    if (g_largeBlocks.contains(p)) {
        // A node or an attribute of unknown kind: the larger size is copied, which a large
        // block's room at its end keeps inside it (what follows a smaller one is not read by
        // anyone, as after realloc).
        void *moved = heapAllocate(size);
        if (moved)
            std::memcpy(moved, p, std::min(size, XmlArena::kLargestNodeBytes));
        return moved;
    }
    const std::uint64_t tag = readTag(p);
    if ((tag & kKindMask) == kArenaKind) {
        void *moved = heapAllocate(size);
        if (moved) {
            std::memcpy(moved, p, std::min<std::size_t>(tag & ~kKindMask, size));
            releaseArenaBlock(p, tag); // the old block is gone, as after realloc
        }
        return moved;
    }
    if (tag == kHeapKind) {
        if (size > SIZE_MAX - kHeapHeader)
            return nullptr;
        char *base = static_cast<char *>(std::realloc(static_cast<char *>(p) - kHeapHeader, size + kHeapHeader));
        return base ? base + kHeapHeader : nullptr;
    }
    return std::realloc(p, size);
}

char *xmlDuplicate(const char *text)
{
    if (!text)
        return nullptr;
    const std::size_t length = std::strlen(text) + 1;
    char *copy = static_cast<char *>(heapAllocate(length));
    if (copy)
        std::memcpy(copy, text, length);
    return copy;
}

// The large blocks. A large document's tree is a hundred megabytes and more, written once from
// end to end while it is parsed: mapped a huge page at a time where the system gives huge
// pages to those who ask (the usual setting), a block costs the system one fault instead of
// 512. Given back, a block waits in the pool for the next large document until the idle trim.
// The pool is never destroyed: arenas may still go while the program ends.
class LargeBlockPool {
public:
    char *take()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_spare.empty()) {
                char *block = m_spare.back();
                m_spare.pop_back();
                return block;
            }
        }
        return mapBlock();
    }

    void give(char *block)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_spare.push_back(block);
    }

    void release()
    {
        std::vector<char *> spare;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            spare.swap(m_spare);
        }
        for (char *block : spare) {
            // Unmarked first: once unmapped, the stretch may be given to malloc.
            g_largeBlocks.mark(block, false);
            munmap(block, XmlArena::kLargeBlockBytes);
        }
    }

    std::size_t spareCount()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_spare.size();
    }

private:
    // One huge block (toolkit/HugeBlocks), marked as the arena's for the frees.
    static char *mapBlock()
    {
        char *block = mapHugeBlock();
        if (block && kUntaggedLargeBlocks && !g_largeBlocks.mark(block, true)) {
            munmap(block, XmlArena::kLargeBlockBytes);
            return nullptr;
        }
        return block;
    }

    std::mutex m_mutex;
    std::vector<char *> m_spare;
};

LargeBlockPool &largeBlocks()
{
    static auto *pool = new LargeBlockPool;
    return *pool;
}

} // namespace

XmlArena::~XmlArena()
{
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
#ifdef QB_ARENA_POISON
        ASAN_UNPOISON_MEMORY_REGION(m_blocks[i], m_blockBytes[i]);
#endif
        std::free(m_blocks[i]);
    }
    for (char *block : m_largeBlocks) {
#ifdef QB_ARENA_POISON
        ASAN_UNPOISON_MEMORY_REGION(block, kLargeBlockBytes);
#endif
        largeBlocks().give(block);
    }
}

void *XmlArena::allocateNode(std::size_t size)
{
    // In a large block nodes lie packed (sizes and blocks keep them 8-byte aligned, all a node
    // needs); elsewhere each has its tag in front, at 8 mod 16, with sizes in multiples of 16.
    const bool untagged = m_large && kUntaggedLargeBlocks;
    const std::size_t bytes = untagged ? size : roundUp16(size + kTag);
    if (bytes > std::size_t(m_end - m_next)) {
        if (!startBlock())
            return nullptr;
        return allocateNode(size);
    }
    char *at = m_next;
    m_next += bytes;
#ifdef QB_ARENA_POISON
    ASAN_UNPOISON_MEMORY_REGION(at, bytes);
#endif
    if (untagged)
        return at;
    char *payload = at + kTag;
    tagOf(payload) = kArenaKind | size;
    return payload;
}

bool XmlArena::startBlock()
{
    const bool large = m_nextBlockBytes > kLargestBlockBytes;
    const std::size_t size = large ? kLargeBlockBytes : m_nextBlockBytes;
    char *block = large ? largeBlocks().take() : static_cast<char *>(std::malloc(size));
    if (!block)
        return false;
    if (large) {
        m_largeBlocks.push_back(block);
    } else {
        m_blocks.push_back(block);
#ifdef QB_ARENA_POISON
        m_blockBytes.push_back(size);
#endif
    }
#ifdef QB_ARENA_POISON
    ASAN_POISON_MEMORY_REGION(block, size); // handed out piece by piece
#endif
    m_reserved += size;
    // After one block of the largest malloc size, the document is a large one.
    m_nextBlockBytes = 2 * size;
    m_large = large;
    if (large && kUntaggedLargeBlocks) {
        m_next = block;
        m_end = block + size - kLargestNodeBytes; // room for a realloc's copy (see xmlReallocate)
    } else {
        m_next = block + kTag;
        m_end = block + size;
    }
    return true;
}

XmlArenaScope::XmlArenaScope(XmlArena *arena) : m_previous(t_arena)
{
    t_arena = arena;
}

XmlArenaScope::~XmlArenaScope()
{
    t_arena = m_previous;
}

void installXmlAllocator()
{
    xmlGcMemSetup(xmlRelease, xmlAllocate, xmlAllocateAtomic, xmlReallocate, xmlDuplicate);
}

void releaseSpareXmlBlocks()
{
    largeBlocks().release();
}

std::size_t spareXmlBlockCount()
{
    return largeBlocks().spareCount();
}

bool isArenaMemory(const void *p)
{
    return p && (g_largeBlocks.contains(p) || (readTag(p) & kKindMask) == kArenaKind);
}

} // namespace toolkit::detail
