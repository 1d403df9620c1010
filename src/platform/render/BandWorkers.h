#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Quillfen::Platform {

// A few threads kept for work split into independent pieces (the bands of rows of a picture):
// Run hands out the pieces to them and to the calling thread, and returns when all are done.
class BandWorkers {
public:
    // `helpers` threads besides the caller (0: the caller does everything).
    explicit BandWorkers(int helpers);
    ~BandWorkers();
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    int Helpers() const { return static_cast<int>(m_threads.size()); }
    // work(i) for every i in [0, count), each exactly once, in any order and on any of the threads.
    void Run(int count, const std::function<void(int)>& work);

private:
    void Loop();
    void Drain();

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::uint64_t m_generation = 0;
    bool m_stop = false;
    int m_active = 0;  // helpers still at the current run
    const std::function<void(int)>* m_work = nullptr;
    int m_count = 0;
    std::atomic<int> m_next{0};
};

}  // namespace Quillfen::Platform
