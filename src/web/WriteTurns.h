#pragma once
// The site's writes take turns: one at a time goes to the database, the others wait for
// it in the order they came. Once the write at the database has been there far longer than
// a write takes (another program holds the lock), only a few wait behind it and the rest
// are turned away at once: a waiting write holds a thread that readers need.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace web {

class WriteTurns {
public:
    using Clock = std::chrono::steady_clock;
    // `waitingAtMost` writes may wait behind one that has held its turn for `stuckAfter`.
    WriteTurns(int waitingAtMost, std::chrono::milliseconds stuckAfter)
        : m_waitingAtMost(waitingAtMost), m_stuckAfter(stuckAfter) {}

    // Held while its write runs; the next in line goes when it is gone.
    class Turn {
    public:
        explicit Turn(WriteTurns* owner) : m_owner(owner) {}
        Turn(Turn&& other) noexcept : m_owner(std::exchange(other.m_owner, nullptr)) {}
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        Turn& operator=(Turn&&) = delete;
        ~Turn() {
            if (m_owner)
                m_owner->release();
        }

    private:
        WriteTurns* m_owner;
    };

    // The turn, or nothing when it did not come by `deadline` or too many already wait
    // behind a write that does not end; then nothing was written.
    std::optional<Turn> take(Clock::time_point deadline);

private:
    void release();
    bool stuck(Clock::time_point now) const { return m_held && now - m_heldSince >= m_stuckAfter; }
    std::ptrdiff_t placeOf(std::uint64_t ticket) const;

    const int m_waitingAtMost;
    const std::chrono::milliseconds m_stuckAfter;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::uint64_t> m_waiting; // tickets in the order they came
    std::uint64_t m_lastTicket = 0;
    bool m_held = false;
    Clock::time_point m_heldSince;
};

} // namespace web
