#include "Memory.h"

#include <malloc.h>

namespace toolkit {

void keepFreedMemoryForReuse()
{
    // Blocks up to 32 MB come from the heap rather than from mappings of their own, and up to
    // 64 MB of free space at the heap's top is kept (malloc's largest dynamic settings).
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
}

} // namespace toolkit
