#pragma once
// The arrays of one entry a row that grouping and sorting fill (keys, orders), over up to
// millions of rows. Fresh memory faults page by page on first touch, which on a busy
// machine costs more than what is written into it: a large array is mapped on its own,
// advised for huge pages and faulted in with one call.

#include <cstddef>
#include <memory>
#include <vector>

namespace widgets {

// A mapping for `bytes`, or nullptr when the array is too small to be worth one.
// Throws std::bad_alloc when the mapping fails.
void* gridMapBuffer(std::size_t bytes);
// Unmaps what gridMapBuffer mapped for the same size; false when it mapped nothing.
bool gridUnmapBuffer(void* p, std::size_t bytes);

template <class T> struct GridBufferAllocator {
    using value_type = T;
    GridBufferAllocator() = default;
    template <class U> GridBufferAllocator(const GridBufferAllocator<U>&) {}
    T* allocate(std::size_t n) {
        if (void* p = gridMapBuffer(n * sizeof(T)))
            return static_cast<T*>(p);
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) {
        if (!gridUnmapBuffer(p, n * sizeof(T)))
            std::allocator<T>().deallocate(p, n);
    }
    template <class U> bool operator==(const GridBufferAllocator<U>&) const { return true; }
};

template <class T> using GridBuffer = std::vector<T, GridBufferAllocator<T>>;

} // namespace widgets
