#include "platform/audio/StreamingThread.h"

#include <algorithm>
#include <chrono>

#include "platform/audio/AudioStream.h"

namespace Quillfen::Platform {
namespace {

// The device callback cannot signal us, so the thread also looks every few milliseconds;
// a ring holds far more than that.
constexpr auto kPollInterval = std::chrono::milliseconds(4);
// Blocks per stream per pass: bounds how long Add and Remove wait for the lock.
constexpr size_t kBlocksPerPass = 4;

}  // namespace

StreamingThread::~StreamingThread() {
    Stop();
}

void StreamingThread::Start() {
    if (m_thread.joinable()) return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = false;
    }
    m_thread = std::thread([this] { Run(); });
}

void StreamingThread::Stop() {
    if (!m_thread.joinable()) return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void StreamingThread::Add(AudioStream* stream) {
    {
        std::lock_guard lock(m_mutex);
        m_streams.push_back(stream);
        m_woken.store(true, std::memory_order_release);
    }
    m_wake.notify_all();
}

void StreamingThread::Remove(AudioStream* stream) {
    std::lock_guard lock(m_mutex);
    m_streams.erase(std::remove(m_streams.begin(), m_streams.end(), stream), m_streams.end());
}

void StreamingThread::Wake() {
    // No lock: a wake-up lost in a race only waits for the next poll.
    m_woken.store(true, std::memory_order_release);
    m_wake.notify_all();
}

void StreamingThread::PumpAll() {
    std::lock_guard lock(m_mutex);
    for (AudioStream* s : m_streams) s->Pump();
}

void StreamingThread::Run() {
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        bool produced = false;
        for (AudioStream* s : m_streams) produced = s->Pump(kBlocksPerPass) || produced;
        if (produced) {
            // Let Add and Remove in between passes.
            lock.unlock();
            std::this_thread::yield();
            lock.lock();
            continue;
        }
        m_wake.wait_for(lock, kPollInterval,
                        [this] { return m_stop || m_woken.load(std::memory_order_acquire); });
        m_woken.store(false, std::memory_order_relaxed);
    }
}

}  // namespace Quillfen::Platform
