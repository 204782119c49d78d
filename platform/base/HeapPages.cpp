#include "platform/base/HeapPages.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

#if __has_include(<mimalloc.h>)
#include <mimalloc.h>
// Weak: the executables built with the sanitizers do not link mimalloc.
#pragma weak mi_manage_os_memory
#define DIALER_HAS_MIMALLOC_HEADER 1
#endif

namespace platform {

void useLargeHeapPages() {
#ifdef DIALER_HAS_MIMALLOC_HEADER
    static bool done = false;
    if (done || &mi_manage_os_memory == nullptr) return;
    done = true;
    // Address space only: pages become memory as they are touched, 2 MiB at a time.
    // The allocator takes its segments from it first; it needs them aligned to their size.
    constexpr size_t kAlign = size_t{64} << 20;
    constexpr size_t kSize = size_t{512} << 20;
    void* mapped =
        mmap(nullptr, kSize + kAlign, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) return;
    const auto at = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t start = (at + kAlign - 1) & ~(kAlign - 1);
    if (start > at) munmap(mapped, start - at);
    if (start + kSize < at + kSize + kAlign) munmap(reinterpret_cast<void*>(start + kSize), at + kAlign - start);
    madvise(reinterpret_cast<void*>(start), kSize, MADV_HUGEPAGE);
    if (!mi_manage_os_memory(reinterpret_cast<void*>(start), kSize, true, false, true, -1))
        munmap(reinterpret_cast<void*>(start), kSize);
#endif
}

}  // namespace platform
