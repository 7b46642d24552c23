#pragma once
// The working memory of a password check (64 MB for the hashes this program writes), kept
// between checks: mapping, faulting in and unmapping it cost a third of a check, and the
// checks of one process take turns in the kernel for that. A block unused for some seconds
// goes back to the system, so an idle program's memory falls back.

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace cipher {

// Bytes of check memory held for the next checks, none of it in use.
std::size_t keptPasswordMemory();

// How long an unused block is kept (5 s unless set).
void setPasswordMemoryIdleTime(std::chrono::milliseconds idle);

namespace detail {
// An allocator pair for the Argon2 library: 0 and a block of `bytes`, pre-faulted, or an
// error code when the system has no memory for it.
int takePasswordMemory(std::uint8_t** memory, std::size_t bytes);
void giveBackPasswordMemory(std::uint8_t* memory, std::size_t bytes);
} // namespace detail

} // namespace cipher
