#include "platform/ado/Backend.h"
#include "platform/ado/Connection.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <atomic>
#include <thread>

namespace ado {

namespace {
WaitHook g_hook;
// Set with the hook, read by any thread that waits: only the hook's own thread calls it.
std::atomic<std::thread::id> g_hookThread;
thread_local int t_waitLimitMs = 0;
thread_local bool t_limitReached = false; // the last wait on this thread ended at its limit

qint64 now() {
    static const QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return clock.elapsed();
}
} // namespace

void SetWaitHook(WaitHook hook) {
    g_hook = std::move(hook);
    g_hookThread = g_hook ? std::this_thread::get_id() : std::thread::id();
}

void SetThreadWaitLimit(int ms) {
    t_waitLimitMs = qMax(0, ms);
    t_limitReached = false;
}

namespace detail {

QString waitStoppedText() {
    if (t_limitReached && t_waitLimitMs > 0)
        return QStringLiteral("The database did not answer within %1 seconds; what it was asked to do was not done.")
            .arg(t_waitLimitMs / 1000.0, 0, 'g', 3);
    // Met after a form's Ok as after F5: nothing here speaks of a form.
    return QStringLiteral("You stopped waiting for the database; what it was asked to do was not done.");
}
QString stillWaitingText() {
    return QStringLiteral("The database has not yet answered an earlier request; try again when it has.");
}

EngineWait::EngineWait(Backend* engine)
    : m_engine(engine), m_hooked(g_hookThread == std::this_thread::get_id()), m_start(now()), m_lastCall(m_start) {}

EngineWait::~EngineWait() {
    if (m_told && g_hook)
        g_hook(-1);
}

qint64 EngineWait::waitedMs() const { return now() - m_start; }

bool EngineWait::heard() const { return m_hooked && g_hook; }

bool EngineWait::goOn() {
    if (!m_hooked || !g_hook) {
        if (t_waitLimitMs > 0 && now() - m_start >= t_waitLimitMs) {
            t_limitReached = true;
            return false;
        }
        return true;
    }
    const qint64 at = now();
    if (at - m_lastCall < kSliceMs)
        return true;
    m_lastCall = at;
    m_told = true;
    // Whatever the hook runs finds the engine waiting.
    const bool was = m_engine && m_engine->waiting;
    if (m_engine)
        m_engine->waiting = true;
    const auto restore = qScopeGuard([&] {
        if (m_engine)
            m_engine->waiting = was;
    });
    return g_hook(int(qMin<qint64>(at - m_start, INT_MAX)));
}

} // namespace detail
} // namespace ado
