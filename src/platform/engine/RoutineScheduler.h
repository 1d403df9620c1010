#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/engine/Routine.h"

namespace Quillfen::Platform {

class Component;

// One started routine: the outermost coroutine frame (owned), the innermost frame to resume
// and what it waits for.
struct RoutineTask {
    std::uint64_t id = 0;
    Component* owner = nullptr;
    Routine::Handle root;
    std::coroutine_handle<> current;
    RoutineWait wait;
    bool running = false;  // inside resume(): its frame must not be destroyed now
    bool stopped = false;
};

// Runs the started routines from the frame loop, in the order they were started.
// Engine-internal: game code uses Component::StartRoutine / StopRoutine.
class RoutineScheduler {
public:
    static RoutineHandle Start(Component* owner, Routine routine);
    static void Stop(RoutineHandle handle);
    static void StopAll(const Component* owner);
    static bool IsRunning(RoutineHandle handle);
    // The component that started it; nullptr once it has ended.
    static const Component* Owner(RoutineHandle handle);
    static std::size_t ActiveCount();

    static void Suspend(Routine::Handle handle, RoutineWait wait);

    // The routines stage: resumes every routine whose time, frame or condition has come.
    static void RunTimed();
    // The end-of-frame stage: resumes the routines waiting for the end of this frame.
    static void RunEndOfFrame();
};

}  // namespace Quillfen::Platform
