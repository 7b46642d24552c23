/*
 * Gets memory for large arrays straight from the kernel, aligned for huge pages, and makes its
 * pages present ahead of use, falling back to touching each page where the single call is refused.
 */
#include "platform/ado/HugePages.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14; older kernels refuse it and the pages are touched
#endif

namespace ado::detail {

namespace {
std::size_t pageSize() {
    const long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? std::size_t(page) : 4096;
}
} // namespace

char* mapOnHugePages(std::size_t bytes) {
    const std::size_t length = (bytes + pageSize() - 1) / pageSize() * pageSize();
    // The extra HugePage guarantees that an aligned start with the full length behind it lies
    // somewhere inside the mapping.
    void* p = mmap(nullptr, length + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    // Trimmed to start on the boundary.
    const auto at = reinterpret_cast<std::uintptr_t>(p), start = (at + HugePage - 1) & ~(HugePage - 1);
    if (start > at)
        munmap(p, start - at);
    if (at + length + HugePage > start + length)
        munmap(reinterpret_cast<void*>(start + length), at + length + HugePage - (start + length));
    madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
    return reinterpret_cast<char*>(start);
}

void faultIn(char* p, std::size_t bytes) {
    if (madvise(p, bytes, MADV_POPULATE_WRITE) == 0)
        return;
    const std::size_t page = pageSize();
    // Writes a zero into each page, so existing contents would be damaged; volatile keeps the
    // writes from being optimised away.
    for (std::size_t at = 0; at < bytes; at += page)
        static_cast<volatile char*>(p)[at] = 0;
}

} // namespace ado::detail
