#include "platform/widgets/grid/GridBuffer.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14; older kernels refuse it and the pages are touched
#endif

namespace widgets {

namespace {
// A huge page: arrays from this size on get a mapping of their own on its boundary.
constexpr std::size_t kHugePage = std::size_t(1) << 21;
} // namespace

void* gridMapBuffer(std::size_t bytes) {
    if (bytes < kHugePage)
        return nullptr;
    void* p = mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    // Trimmed to start on a huge page's boundary.
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const auto start = (at + kHugePage - 1) & ~(kHugePage - 1);
    const long pageSize = sysconf(_SC_PAGESIZE);
    const std::size_t page = pageSize > 0 ? std::size_t(pageSize) : 4096;
    const std::size_t length = (bytes + page - 1) / page * page;
    if (start > at)
        munmap(p, start - at);
    if (at + bytes + kHugePage > start + length)
        munmap(reinterpret_cast<void*>(start + length), at + bytes + kHugePage - (start + length));
    void* mapped = reinterpret_cast<void*>(start);
    madvise(mapped, length, MADV_HUGEPAGE);
    if (madvise(mapped, length, MADV_POPULATE_WRITE) != 0)
        for (std::size_t off = 0; off < length; off += page)
            static_cast<volatile char*>(mapped)[off] = 0;
    return mapped;
}

bool gridUnmapBuffer(void* p, std::size_t bytes) {
    if (bytes < kHugePage)
        return false;
    munmap(p, bytes);
    return true;
}

} // namespace widgets
