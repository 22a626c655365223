#pragma once
// The heap on large (2 MiB) memory pages, where the system offers them on request (Linux with
// transparent huge pages in "madvise" mode, the usual default).
//
// Why: a big fight reads a few bytes from each of thousands of objects spread over a hundred-odd
// megabytes of heap. The processor caches the translations of only a few thousand pages; on
// 4 KiB pages that covers a few megabytes, so in a large fight most of those reads also walk the
// page tables and the cost of a unit grows with the size of the army. 2 MiB pages cover the
// whole heap.
//
// Call ReserveLargeHeapPages once at start-up, before the level is built: the heap is grown at
// once by `bytes` (address space only; memory is taken as it is first written) and that range is
// marked for large pages, so what the game allocates later lands on them. Blocks up to 32 MiB
// stay in the heap instead of getting mappings of their own. Beyond the reserve the heap grows on
// ordinary pages. Does nothing (returns false) where the system or the allocator cannot do it:
// other systems, builds whose allocator is the sanitizer's, or when the environment variable
// BANNERFALL_SMALL_PAGES is set (for measuring the difference).
#include <cstddef>

namespace engine {

// The default holds the largest fight a benchmark plays (800 a side) with room to spare.
bool ReserveLargeHeapPages(std::size_t bytes = std::size_t{256} << 20);

// Bytes of this process's memory that sit on large pages now (0 where unknown).
std::size_t LargePageBytes();

}  // namespace engine
