#pragma once

#include <functional>

namespace Quillfen::Platform {

// The frame loop. Step(dt) runs one frame, in this order:
//   1. Input hooks
//   2. MainThreadQueue, then Poll hooks
//   3. Update (Start first for components that have not started)
//   4. routines whose wait has ended (seconds, realtime seconds, next frame, conditions)
//   5. LateUpdate
//   6. Physics hooks (trigger contacts)
//   7. Tweens hooks
//   8. routines waiting for the end of the frame
//   9. deferred destruction
//  10. a pending scene load (or Shutdown)
class Runtime {
public:
    enum class Stage { Input, Poll, Physics, Tweens };
    enum class Phase {
        Idle,
        Input,
        Poll,
        Update,
        Routines,
        LateUpdate,
        Physics,
        Tweens,
        EndOfFrame,
        Destruction,
        SceneLoad
    };
    using Hook = std::function<void()>;

    static void Step(float dt);
    // Hooks of a stage run in the order they were added; removing one (even from inside a
    // hook) takes effect at once. Returns an id > 0 (0 for an empty hook).
    static int AddHook(Stage stage, Hook hook);
    static void RemoveHook(int id);
    static long FrameCount();

    static bool InFrame() { return CurrentPhase() != Phase::Idle; }
    static Phase CurrentPhase();
};

}  // namespace Quillfen::Platform
