#pragma once
// Freeing millions of small blocks takes tens of milliseconds: where the last handle goes
// with a click (a catalog left), that work runs on a thread of its own, and the heap's
// pages it freed go back to the system after it.

#include <malloc.h>
#include <chrono>
#include <system_error>
#include <thread>
#include <utility>

namespace win {

inline int g_pagesKept = 0;

// While one lives, what is freed aside keeps its pages in the heap: the work that freed it
// (a schedule drawn anew) fills them again at once. A trim holds the heap the window's
// thread allocates from for as long as it gives pages back (0.1 s after ten million
// appointments), and half a second on that falls in the user's next step.
class PagesKept {
public:
    PagesKept() { ++g_pagesKept; }
    ~PagesKept() { --g_pagesKept; }
    PagesKept(const PagesKept&) = delete;
    PagesKept& operator=(const PagesKept&) = delete;
};

// Runs `free` on a thread of its own, then trims the heap half a second later: trimming
// holds the heap, which the click that let the memory go may still be using. False when no
// thread can be had: `free` has not run, and the caller frees on its own thread.
template <class Free>
bool FreeAside(Free&& free) {
    const bool trim = g_pagesKept == 0;
    try {
        std::thread([free = std::forward<Free>(free), trim]() mutable {
            free();
            if (!trim)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            malloc_trim(0);
        }).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

} // namespace win
