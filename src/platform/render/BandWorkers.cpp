/*
 * Shares numbered pieces of work between long-lived threads and the calling one. Run publishes a
 * job under the mutex and raises a generation number; each helper wakes on the change, takes
 * indices from the shared counter alongside the caller, then checks out.
 */
#include "platform/render/BandWorkers.h"

namespace Quillfen::Platform {

BandWorkers::BandWorkers(int helpers) {
    for (int i = 0; i < helpers; ++i) m_threads.emplace_back([this] { Loop(); });
}

BandWorkers::~BandWorkers() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads) t.join();
}

void BandWorkers::Run(int count, const std::function<void(int)>& work) {
    if (count <= 0) return;
    if (m_threads.empty() || count == 1) {
        for (int i = 0; i < count; ++i) work(i);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_work = &work;
        m_count = count;
        m_next.store(0);
        m_active = static_cast<int>(m_threads.size());
        ++m_generation;
    }
    m_wake.notify_all();
    Drain();
    std::unique_lock<std::mutex> lock(m_mutex);
    // Waits for every helper, even one that got no piece, because a late one still reads m_work
    // and m_count.
    m_done.wait(lock, [this] { return m_active == 0; });
    m_work = nullptr;
}

void BandWorkers::Drain() {
    for (;;) {
        const int i = m_next.fetch_add(1);
        // The counter overshoots: 3 pieces on three threads leave it at 6, as each takes one index
        // past the end.
        if (i >= m_count) return;
        (*m_work)(i);
    }
}

void BandWorkers::Loop() {
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
            if (m_stop) return;
            seen = m_generation;
        }
        Drain();
        std::lock_guard<std::mutex> lock(m_mutex);
        if (--m_active == 0) m_done.notify_one();
    }
}

}  // namespace Quillfen::Platform
