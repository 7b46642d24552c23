#include "platform/crypt/PasswordMemory.h"

#include <argon2.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/mman.h>

namespace cipher {

namespace {

using Clock = std::chrono::steady_clock;

// A block of `bytes`, faulted in; on 2 MB pages where the kernel gives them on request: the
// check reads 1 KB pieces all over its block, and with 4 KB pages nearly each read misses
// the processor's cache of page addresses (the TLB; some 10 % of a check).
std::uint8_t* mapBlock(std::size_t bytes) {
    constexpr std::size_t huge = std::size_t(2) << 20;
    void* mapped = ::mmap(nullptr, bytes + huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    auto* const first = static_cast<std::uint8_t*>(mapped);
    auto* const block = reinterpret_cast<std::uint8_t*>((reinterpret_cast<std::uintptr_t>(first) + huge - 1) & ~(huge - 1));
    // Only the aligned block stays mapped, so that it is given back as it was taken.
    const std::size_t head = std::size_t(block - first);
    if (head > 0)
        ::munmap(first, head);
    ::munmap(block + bytes, huge - head);
    ::madvise(block, bytes, MADV_HUGEPAGE);
    ::madvise(block, bytes, MADV_POPULATE_WRITE); // a kernel without it faults the pages in the check
    return block;
}

class Pool {
public:
    ~Pool() {
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_reaper.joinable())
            m_reaper.join();
        for (const Block& b : m_idle)
            ::munmap(b.base, b.bytes);
    }

    std::uint8_t* take(std::size_t bytes) {
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            const auto it = std::find_if(m_idle.begin(), m_idle.end(), [&](const Block& b) { return b.bytes == bytes; });
            if (it != m_idle.end()) {
                std::uint8_t* base = it->base;
                m_idle.erase(it);
                return base;
            }
        }
        return mapBlock(bytes);
    }

    void giveBack(std::uint8_t* base, std::size_t bytes) {
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            // As many blocks as checks run at once, up to one a core; more are not kept.
            if (!m_stopping && m_idle.size() < std::max(4u, std::thread::hardware_concurrency())) {
                m_idle.push_back({base, bytes, Clock::now()});
                if (!m_reaper.joinable())
                    m_reaper = std::thread([this] { reap(); });
                m_wake.notify_all();
                return;
            }
        }
        ::munmap(base, bytes);
    }

    std::size_t kept() {
        const std::lock_guard<std::mutex> guard(m_lock);
        std::size_t total = 0;
        for (const Block& b : m_idle)
            total += b.bytes;
        return total;
    }

    void setIdleTime(std::chrono::milliseconds idle) {
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            m_idleTime = idle;
        }
        m_wake.notify_all();
    }

private:
    struct Block {
        std::uint8_t* base;
        std::size_t bytes;
        Clock::time_point lastUse;
    };

    // Gives back to the system each block left unused for the idle time.
    void reap() {
        std::unique_lock<std::mutex> guard(m_lock);
        while (!m_stopping) {
            if (m_idle.empty()) {
                m_wake.wait(guard);
                continue;
            }
            const auto oldest = std::min_element(m_idle.begin(), m_idle.end(), [](const Block& a, const Block& b) {
                return a.lastUse < b.lastUse;
            });
            const Clock::time_point due = oldest->lastUse + m_idleTime;
            if (Clock::now() < due) {
                m_wake.wait_until(guard, due);
                continue;
            }
            const Block gone = *oldest;
            m_idle.erase(oldest);
            guard.unlock(); // unmapping 64 MB takes a while; checks need not wait for it
            ::munmap(gone.base, gone.bytes);
            guard.lock();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::vector<Block> m_idle;
    std::chrono::milliseconds m_idleTime{5000};
    bool m_stopping = false;
    std::thread m_reaper;
};

Pool& pool() {
    static Pool p;
    return p;
}

} // namespace

std::size_t keptPasswordMemory() {
    return pool().kept();
}

void setPasswordMemoryIdleTime(std::chrono::milliseconds idle) {
    pool().setIdleTime(idle);
}

namespace detail {

int takePasswordMemory(std::uint8_t** memory, std::size_t bytes) {
    *memory = pool().take(bytes);
    return *memory ? ARGON2_OK : ARGON2_MEMORY_ALLOCATION_ERROR;
}

void giveBackPasswordMemory(std::uint8_t* memory, std::size_t bytes) {
    // The library has wiped the block before it comes back.
    pool().giveBack(memory, bytes);
}

} // namespace detail

} // namespace cipher
