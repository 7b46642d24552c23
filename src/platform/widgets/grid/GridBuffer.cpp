/*
 * Maps and unmaps large arrays by size alone: both functions test the same threshold, so an array
 * must be released with the byte count it was requested with.
 */
#include "platform/widgets/grid/GridBuffer.h"

#include "platform/ado/HugePages.h"

#include <new>
#include <sys/mman.h>

namespace widgets {

void* gridMapBuffer(std::size_t bytes) {
    if (bytes < ado::detail::HugePage)
        return nullptr;
    char* p = ado::detail::mapOnHugePages(bytes);
    if (!p)
        throw std::bad_alloc();
    ado::detail::faultIn(p, bytes);
    return p;
}

bool gridUnmapBuffer(void* p, std::size_t bytes) {
    if (bytes < ado::detail::HugePage)
        return false;
    munmap(p, bytes);
    return true;
}

} // namespace widgets
