// keepFreedMemoryForReuse has a file of its own: a small program that sets the allocator as
// Quillbox does, but never trims (quillbox_history_list), then links none of the rest of
// Memory.cpp, whose trim reaches the XML parser's blocks and with them libxml2.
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
