/*
 * Collects callables from any thread and runs them in batches on the thread that calls RunPending.
 * The mutex guards the list but is released before the work runs, so queued work may itself call
 * Post. Each call takes over the whole list at once.
 */
#include "platform/engine/MainThreadQueue.h"

#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/Log.h"

namespace Quillfen::Platform {
namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> work;
};

// Never destroyed: a service thread may still post while the process exits.
Queue& Q() {
    static auto* queue = new Queue;
    return *queue;
}

}  // namespace

void MainThreadQueue::Post(std::function<void()> work) {
    // Calling an empty std::function would throw std::bad_function_call in RunPending, so it is
    // dropped here.
    if (!work) return;
    auto& q = Q();
    std::lock_guard lock(q.mutex);
    q.work.push_back(std::move(work));
}

void MainThreadQueue::RunPending() {
    std::vector<std::function<void()>> batch;
    {
        auto& q = Q();
        std::lock_guard lock(q.mutex);
        // With a and b queued, the swap leaves q.work empty; if a then posts c, this batch still
        // runs just a and b, and its iteration is undisturbed.
        batch.swap(q.work);
    }
    for (auto& work : batch) {
        try {
            work();
        } catch (const std::exception& e) {
            Log::Error(std::string("exception in main-thread work: ") + e.what());
        } catch (...) {
            Log::Error("unknown exception in main-thread work");
        }
    }
}

// Work that RunPending has already swapped out is not counted, even if it has yet to run.
std::size_t MainThreadQueue::PendingCount() {
    auto& q = Q();
    std::lock_guard lock(q.mutex);
    return q.work.size();
}

}  // namespace Quillfen::Platform
