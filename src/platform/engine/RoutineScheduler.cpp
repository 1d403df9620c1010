/*
 * Drives started routines from the frame loop. Start takes over the coroutine frame and resumes it
 * at once; the engine's waits then record, through Suspend, which frame to resume and what it
 * waits for, and the timed and end-of-frame passes test that record and resume what is due.
 * Everything works on one shared list of tasks. A task with an empty root has ended, and entries
 * are erased only when the outermost pass is over, so a routine that ends in the middle of a pass
 * does not shift the list.
 */
#include "platform/engine/RoutineScheduler.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace Quillfen::Platform {
namespace {

struct State {
    std::vector<std::unique_ptr<RoutineTask>> tasks;  // in start order
    std::uint64_t nextId = 1;
    int passDepth = 0;
};

// Never destroyed: coroutine frames may still be suspended when the process exits.
State& S() {
    static State* state = new State;
    return *state;
}

// Ended tasks can stay listed until a pass erases them, so an empty root counts as not found.
RoutineTask* Find(std::uint64_t id) {
    for (auto& t : S().tasks) {
        if (t->id == id && t->root) return t.get();
    }
    return nullptr;
}

void LogException(const std::exception_ptr& exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        Log::Error(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("routine ended by an unknown exception");
    }
}

void Finish(RoutineTask& task) {
    if (!task.root) return;
    // root is emptied before destroy() because destructors inside the frame may call back into the
    // scheduler; they then see an ended task and cannot destroy the frame a second time.
    auto root = std::exchange(task.root, {});
    task.current = {};
    task.wait = {};
    root.destroy();  // destroys nested frames too: they live in the outer frames' temporaries
}

void Resume(RoutineTask& task) {
    // Cleared so that Kind::None after resume() means no wait was recorded during this run.
    task.wait = {};
    // While this is set, Stop and StopAll only raise stopped, because a frame must not be
    // destroyed while it executes.
    task.running = true;
    {
        ComponentRegistry::CallbackScope scope;
        task.current.resume();
    }
    task.running = false;
    // Completion is tested first, so an exception is logged even if the routine was also stopped
    // during this run.
    if (task.root.done()) {
        if (task.root.promise().exception) LogException(task.root.promise().exception);
        Finish(task);
    } else if (task.stopped) {
        Finish(task);
    } else if (task.wait.kind == RoutineWait::Kind::None) {
        // Suspended on something the frame loop cannot resume (not one of our waits).
        Log::Error("routine suspended on an unknown awaitable; stopped");
        Finish(task);
    }
}

bool TimeHasCome(RoutineTask& task) {
    const RoutineWait& w = task.wait;
    switch (w.kind) {
        case RoutineWait::Kind::ScaledTime:
            return Time::TimeSinceStartPrecise() >= w.until;
        case RoutineWait::Kind::RealTime:
            return Time::UnscaledTimePrecise() >= w.until;
        case RoutineWait::Kind::NextFrame:
            // Strictly later: a wait recorded with frame 10 fails while the count is 10 and passes
            // at 11. EndOfFrameHasCome uses >=, so frame 10 passes there in frame 10 itself.
            return Runtime::FrameCount() > w.frame;
        case RoutineWait::Kind::Until: {
            if (!w.predicate) return true;
            try {
                return w.predicate();
            } catch (...) {
                // A throwing condition ends its routine here, outside Resume; returning false
                // keeps RunPass from resuming the destroyed frame.
                LogException(std::current_exception());
                task.stopped = true;
                Finish(task);
                return false;
            }
        }
        case RoutineWait::Kind::EndOfFrame:
        case RoutineWait::Kind::None:
            return false;
    }
    return false;
}

bool EndOfFrameHasCome(const RoutineTask& task) {
    return task.wait.kind == RoutineWait::Kind::EndOfFrame && Runtime::FrameCount() >= task.wait.frame;
}

template <class Ready>
void RunPass(Ready ready) {
    auto& s = S();
    ++s.passDepth;
    // Routines started during the pass wait for the next one.
    const std::size_t count = s.tasks.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineTask& task = *s.tasks[i];
        if (!task.root || task.stopped || task.running) continue;
        if (ready(task) && task.root && !task.stopped) Resume(task);
    }
    --s.passDepth;
    // A nested pass leaves ended tasks in place, since the outer loop still relies on its indices
    // and count.
    if (s.passDepth == 0) std::erase_if(s.tasks, [](const auto& t) { return !t->root; });
}

}  // namespace

// An empty Routine gives an invalid handle. The first run happens before the handle is returned,
// so the routine may already have ended when the caller receives it.
RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    auto root = routine.Release();
    if (!root) return {};
    auto& s = S();
    auto task = std::make_unique<RoutineTask>();
    task->id = s.nextId++;
    task->owner = owner;
    task->root = root;
    task->current = root;
    root.promise().task = task.get();
    // The task lives on the heap, so this reference and the promise's pointer stay valid when a
    // Start inside the first run makes the vector grow.
    RoutineTask& ref = *task;
    s.tasks.push_back(std::move(task));
    RoutineHandle handle{ref.id};
    Resume(ref);  // runs at once up to its first wait
    return handle;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle) return;
    RoutineTask* task = Find(handle.id);
    if (task == nullptr) return;
    // A routine that stops itself runs on to its next suspension or its end, where Resume destroys
    // it.
    task->stopped = true;
    if (!task->running) Finish(*task);
}

void RoutineScheduler::StopAll(const Component* owner) {
    auto& tasks = S().tasks;
    // Indexed, with the size read again each turn: destroying a frame runs destructors, which may
    // start routines and reallocate the vector.
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        RoutineTask& task = *tasks[i];
        if (task.owner != owner || !task.root) continue;
        task.stopped = true;
        if (!task.running) Finish(task);
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) {
    if (!handle) return false;
    const RoutineTask* task = Find(handle.id);
    // A stopped routine that is still inside its current run gives false here, although Owner
    // still finds it.
    return task != nullptr && !task->stopped;
}

const Component* RoutineScheduler::Owner(RoutineHandle handle) {
    const RoutineTask* task = handle ? Find(handle.id) : nullptr;
    return task != nullptr ? task->owner : nullptr;
}

std::size_t RoutineScheduler::ActiveCount() {
    return static_cast<std::size_t>(std::count_if(S().tasks.begin(), S().tasks.end(),
                                                  [](const auto& t) { return t->root && !t->stopped; }));
}

void RoutineScheduler::Suspend(Routine::Handle handle, RoutineWait wait) {
    RoutineTask* task = handle.promise().task;
    if (task == nullptr) return;  // awaited by a routine that was never started: stays suspended
    // Inside a nested routine this is the inner frame, so the next Resume continues there and not
    // at root.
    task->current = handle;
    task->wait = std::move(wait);
}

void RoutineScheduler::RunTimed() {
    RunPass([](RoutineTask& task) { return TimeHasCome(task); });
}

void RoutineScheduler::RunEndOfFrame() {
    RunPass([](RoutineTask& task) { return EndOfFrameHasCome(task); });
}

}  // namespace Quillfen::Platform
