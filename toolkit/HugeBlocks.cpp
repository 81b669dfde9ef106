/*
 * Hands out 2 MB blocks from a mutex-guarded spare list, mapping a new one only when the list is
 * empty. Blocks given back stay mapped on that list until releaseSpareHugeBlocks unmaps them. The
 * in-use count follows takeHugeBlock and giveHugeBlock, so a block taken straight from
 * mapHugeBlock is not counted.
 */
#include "HugeBlocks.h"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace toolkit {

namespace {

// Never destroyed: lists and trees may still go while the program ends.
struct SpareBlocks {
    std::mutex mutex;
    std::vector<char *> blocks;
    std::size_t inUse = 0; // taken and not given back
};

SpareBlocks &spare()
{
    static auto *blocks = new SpareBlocks;
    return *blocks;
}

} // namespace

char *mapHugeBlock()
{
    constexpr std::size_t size = kHugeBlockBytes;
    void *mapped = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    // Rounds up to the next 2 MB boundary. A mapping starting 1 MB past a boundary loses 1 MB at
    // each end; one already aligned loses only its 2 MB tail.
    const std::uintptr_t aligned = (start + size - 1) & ~std::uintptr_t(size - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const std::uintptr_t tail = start + 2 * size - (aligned + size))
        munmap(reinterpret_cast<void *>(aligned + size), tail);
    auto *block = reinterpret_cast<char *>(aligned);
    // Where the system gives no huge pages, this fails and the block is mapped page by page.
    madvise(block, size, MADV_HUGEPAGE);
    return block;
}

char *takeHugeBlock()
{
    {
        SpareBlocks &blocks = spare();
        const std::lock_guard<std::mutex> lock(blocks.mutex);
        if (!blocks.blocks.empty()) {
            char *block = blocks.blocks.back();
            blocks.blocks.pop_back();
            ++blocks.inUse;
            return block;
        }
    }
    // Mapped with the mutex free, so a slow system call does not hold up other threads.
    char *block = mapHugeBlock();
    if (block) {
        SpareBlocks &blocks = spare();
        const std::lock_guard<std::mutex> lock(blocks.mutex);
        ++blocks.inUse;
    }
    return block;
}

void giveHugeBlock(char *block)
{
    if (!block)
        return;
    SpareBlocks &blocks = spare();
    const std::lock_guard<std::mutex> lock(blocks.mutex);
    // The last block given back is the first taken again; its old contents remain.
    blocks.blocks.push_back(block);
    --blocks.inUse;
}

void releaseSpareHugeBlocks()
{
    // Swapping the list out under the lock lets the unmapping run after it is released.
    std::vector<char *> released;
    {
        SpareBlocks &blocks = spare();
        const std::lock_guard<std::mutex> lock(blocks.mutex);
        released.swap(blocks.blocks);
    }
    for (char *block : released)
        munmap(block, kHugeBlockBytes);
}

std::size_t hugeBlocksInUse()
{
    SpareBlocks &blocks = spare();
    const std::lock_guard<std::mutex> lock(blocks.mutex);
    return blocks.inUse;
}

std::size_t spareHugeBlockCount()
{
    SpareBlocks &blocks = spare();
    const std::lock_guard<std::mutex> lock(blocks.mutex);
    return blocks.blocks.size();
}

} // namespace toolkit
