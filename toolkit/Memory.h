// Memory: how the program's allocator treats freed memory.
#pragma once

namespace toolkit {

// Keeps freed memory in the process for the next use, up to the sizes below, instead of giving
// it back to the system at once. Quillbox repeats large, short-lived work (listing 100,000
// history rows on each click of a folder, reading a 10 MB clip): given back, the memory of each
// run was mapped and zeroed again by the system on the next, a fifth of a listing's time.
// malloc's own rules reach the same sizes after the first large block it frees; this sets them
// from the start. Called once, first thing in main.
void keepFreedMemoryForReuse();

} // namespace toolkit
