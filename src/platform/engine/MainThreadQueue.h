#pragma once

#include <cstddef>
#include <functional>

namespace Quillfen::Platform {

// Hands work from other threads (service callbacks) to the main thread. The frame loop runs
// the queue once per frame, before Update.
class MainThreadQueue {
public:
    // Any thread.
    static void Post(std::function<void()> work);
    // Main thread: runs, in posting order, what was posted before the call; work posted
    // meanwhile waits for the next call. An exception is logged and the rest still runs.
    static void RunPending();
    static std::size_t PendingCount();
};

}  // namespace Quillfen::Platform
