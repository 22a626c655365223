#include "engine/platform/HeapPages.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

// Only glibc's own allocator on Linux grows its heap where this can mark it; a sanitizer's
// allocator keeps its memory elsewhere.
#if defined(__linux__) && defined(__GLIBC__)
#define BF_HEAP_PAGES 1
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#undef BF_HEAP_PAGES
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#undef BF_HEAP_PAGES
#endif
#endif

#ifdef BF_HEAP_PAGES
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace engine {

bool ReserveLargeHeapPages(std::size_t bytes) {
#ifdef BF_HEAP_PAGES
    if (std::getenv("BANNERFALL_SMALL_PAGES") || bytes == 0) return false;
    constexpr int kLargestBlockInHeap = 32 << 20;  // the most the allocator accepts for this
    constexpr int kUsualTopPad = 128 << 10;        // its default growth beyond a request
    const int reserve = static_cast<int>(std::min<std::size_t>(bytes, INT_MAX / 4));
    // The free reserve at the top of the heap must not be handed back to the system.
    if (!mallopt(M_MMAP_THRESHOLD, kLargestBlockInHeap) || !mallopt(M_TRIM_THRESHOLD, 2 * reserve))
        return false;
    // A block larger than the heap's free top makes it grow by the block and the pad at once.
    mallopt(M_TOP_PAD, reserve);
    void* block = std::malloc(1 << 20);
    std::free(block);
    mallopt(M_TOP_PAD, kUsualTopPad);
    if (!block) return false;

    const auto top = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const auto heapBytes = static_cast<std::uintptr_t>(mallinfo2().arena);
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    if (heapBytes == 0 || heapBytes > top) return false;
    const std::uintptr_t from = (top - heapBytes + page - 1) / page * page;
    return from < top && madvise(reinterpret_cast<void*>(from), top - from, MADV_HUGEPAGE) == 0;
#else
    (void)bytes;
    return false;
#endif
}

std::size_t LargePageBytes() {
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string key;
    std::size_t kib = 0;
    while (rollup >> key) {
        if (key == "AnonHugePages:") {
            rollup >> kib;
            return kib * 1024;
        }
        rollup.ignore(INT_MAX, '\n');
    }
    return 0;
}

}  // namespace engine
