#pragma once
// Large arrays filled row by row over millions of rows (row chunks, row indexes, the grid's
// orders): fresh memory faults page by page on first touch, which on some machines costs
// more than what is written into it. Such an array is mapped on its own, on a huge page's
// boundary, advised to be backed by huge pages, and faulted in with one call.

#include <cstddef>

namespace ado::detail {

// A huge page: the boundary and the least size worth a mapping of its own.
inline constexpr std::size_t HugePage = std::size_t(1) << 21;

// A private mapping of `bytes` (rounded up to whole pages) starting on a huge page's
// boundary and advised for huge pages; nullptr when the mapping fails.
char* mapOnHugePages(std::size_t bytes);
// Faults in every page of [p, p + bytes) at once, before anything is written there.
void faultIn(char* p, std::size_t bytes);

} // namespace ado::detail
