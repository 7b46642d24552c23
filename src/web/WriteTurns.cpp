#include "web/WriteTurns.h"

#include <algorithm>

namespace web {

std::ptrdiff_t WriteTurns::placeOf(std::uint64_t ticket) const {
    return std::find(m_waiting.cbegin(), m_waiting.cend(), ticket) - m_waiting.cbegin();
}

std::optional<WriteTurns::Turn> WriteTurns::take(Clock::time_point deadline) {
    std::unique_lock<std::mutex> guard(m_lock);
    if (stuck(Clock::now()) && std::ptrdiff_t(m_waiting.size()) >= m_waitingAtMost)
        return std::nullopt;
    const std::uint64_t ticket = ++m_lastTicket;
    m_waiting.push_back(ticket);
    const auto leave = [&] {
        m_waiting.erase(m_waiting.begin() + placeOf(ticket));
        m_changed.notify_all(); // those behind move up
        return std::nullopt;
    };
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (!m_held && m_waiting.front() == ticket) {
            m_waiting.pop_front();
            m_held = true;
            m_heldSince = now;
            return Turn(this);
        }
        if (now >= deadline || (stuck(now) && placeOf(ticket) >= m_waitingAtMost))
            return leave();
        // Woken by a release or a leave; else at the deadline, or when the write at the
        // database has been there long enough to count as stuck.
        Clock::time_point until = deadline;
        if (m_held && !stuck(now))
            until = std::min(until, m_heldSince + m_stuckAfter);
        m_changed.wait_until(guard, until);
    }
}

void WriteTurns::release() {
    const std::lock_guard<std::mutex> guard(m_lock);
    m_held = false;
    m_changed.notify_all();
}

} // namespace web
