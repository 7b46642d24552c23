#pragma once
// The heap's large blocks (a grid's per-row lists at millions of rows) in mappings of their
// own. glibc starts so, but once a mapped block is freed it maps only blocks of 32 MB and
// more: a per-row list below that then grows by being copied into fresh memory, which stood
// the window still for 0.1 s at four million rows on every open after the first. Mapped, it
// grows by moving its pages, and goes back to the system when it is freed.

#include <malloc.h>

namespace win {

// Called once, first thing in a program that shows large catalogs.
inline void MapLargeBlocks() {
    constexpr int LargeBlock = 4 << 20;
    mallopt(M_MMAP_THRESHOLD, LargeBlock);
    // The free top a heap keeps for reuse. Each worker thread's heap keeps its own (a sort's,
    // a filter's), and malloc_trim does not give those back: at twice the block, the four
    // steps on a million rows left 12 MB behind after their catalog closed.
    mallopt(M_TRIM_THRESHOLD, 1 << 20);
}

} // namespace win
