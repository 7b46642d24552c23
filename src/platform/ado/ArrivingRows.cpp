#include "platform/ado/AdoInternal.h"

#include <chrono>
#include <pthread.h>
#include <system_error>

namespace ado::detail {

std::shared_ptr<ArrivingRows> ArrivingRows::start(std::unique_ptr<Statement>& statement) {
    std::shared_ptr<ArrivingRows> rows(new ArrivingRows);
    rows->m_statement = std::move(statement);
    rows->m_stopper = rows->m_statement->stopper();
    try {
        rows->m_thread = std::thread([r = rows.get()] { r->read(); });
    } catch (const std::system_error&) {
        statement = std::move(rows->m_statement);
        return nullptr;
    }
    return rows;
}

ArrivingRows::~ArrivingRows() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void ArrivingRows::read() {
    pthread_setname_np(pthread_self(), "rows arriving"); // as profilers and debuggers show it
    RowBuilder row;
    RowSet::Batch batch;
    RowSet::ChunkSource chunks;
    const auto hand = [this](RowSet::Batch& full) {
        const std::lock_guard lock(m_mutex);
        m_batches.push_back(std::move(full));
        full = RowSet::Batch();
        m_arrived.notify_all();
    };
    std::exception_ptr error;
    try {
        while (!m_stop) {
            row.clear();
            if (!m_statement->next(row))
                break;
            if (!batch.add(row, chunks)) {
                hand(batch);
                batch.add(row, chunks);
            }
        }
    } catch (...) {
        error = std::current_exception();
    }
    // A reading stopped short is cancelled by the statement as it goes; either way the
    // connection is free once it is gone.
    try {
        m_statement.reset();
    } catch (...) {}
    const std::lock_guard lock(m_mutex);
    if (!batch.empty())
        m_batches.push_back(std::move(batch));
    m_error = error;
    m_done = true;
    m_arrived.notify_all();
}

template <class Ready>
void ArrivingRows::waitFor(std::unique_lock<std::mutex>& lock, Ready ready) {
    if (ready())
        return;
    EngineWait wait(nullptr);
    while (!m_arrived.wait_for(lock, std::chrono::milliseconds(EngineWait::kSliceMs), ready)) {
        lock.unlock();
        const bool goOn = wait.goOn();
        lock.lock();
        if (!goOn && !m_userStopped) {
            m_userStopped = true;
            m_stop = true;
            if (m_stopper)
                m_stopper();
        }
    }
}

bool ArrivingRows::takeInto(RowSet& rows, Wait wait) {
    // Waiting for the end, each batch is taken as it comes: batches left waiting would hold
    // the places of their rows beside the row index they are copied into.
    for (;;) {
        std::vector<RowSet::Batch> batches;
        bool done = false;
        {
            std::unique_lock lock(m_mutex);
            if (wait != Wait::None)
                waitFor(lock, [&] { return m_done || !m_batches.empty(); });
            batches.swap(m_batches);
            done = m_done;
        }
        for (RowSet::Batch& b : batches) {
            rows.adopt(std::move(b));
            b = RowSet::Batch(); // its list of places goes now, not after the others
        }
        if (done && m_userStopped)
            throw vb::Error(ErrWaitStopped, waitStoppedText(), QStringLiteral("ADODB"));
        if (done && m_error)
            std::rethrow_exception(std::exchange(m_error, nullptr));
        if (done || wait != Wait::ForEnd)
            return !done;
    }
}

void ArrivingRows::waitUntilRead() {
    std::unique_lock lock(m_mutex);
    waitFor(lock, [this] { return m_done; });
    if (m_userStopped)
        throw vb::Error(ErrWaitStopped, waitStoppedText(), QStringLiteral("ADODB"));
}

} // namespace ado::detail
