// HugeBlocks: memory in blocks of 2 MB, each aligned to its size and marked for a huge page, for
// the program's large structures of many small objects (a big XML tree's nodes, a long list's
// rows). Where the system gives huge pages to those who ask (the usual setting), a block costs
// it one fault and one zeroing instead of 512 page faults; elsewhere it is mapped page by page.
//
// The blocks given back wait for the next large structure until the idle trim (trimHeap), as
// the heap's free memory does: making a long list again finds them mapped already. Thread-safe.
#pragma once

#include <cstddef>

namespace toolkit {

inline constexpr std::size_t kHugeBlockBytes = std::size_t(2) << 20;

// A new mapping of kHugeBlockBytes aligned to its size (twice the size is mapped and the ends
// outside the aligned block are unmapped again), marked for a huge page; null when the system
// has no memory for it.
[[nodiscard]] char *mapHugeBlock();

// A block from those given back, or a new one; null when there is no memory. Its bytes are
// whatever they were: the caller writes before it reads.
[[nodiscard]] char *takeHugeBlock();
// Keeps a block of takeHugeBlock for the next one, until releaseSpareHugeBlocks.
void giveHugeBlock(char *block);
// Unmaps the blocks given back (the idle trim's).
void releaseSpareHugeBlocks();
// How many blocks wait to be taken again (they count as free memory of the heap's sample).
[[nodiscard]] std::size_t spareHugeBlockCount();
// How many blocks of takeHugeBlock are taken now and not given back.
[[nodiscard]] std::size_t hugeBlocksInUse();

} // namespace toolkit
