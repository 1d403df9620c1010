#pragma once

namespace Quillfen::Platform {

// Frame time. The frame loop (Runtime::Step) advances it; the scaled clock follows the time
// scale (0 freezes it), the unscaled clock follows the frame times as given.
class Time {
public:
    static float DeltaTime();             // this frame, scaled
    static float UnscaledDeltaTime();     // this frame, as given to Runtime::Step
    static float TimeSinceStart();        // sum of scaled frame times
    static float UnscaledTime();          // sum of unscaled frame times
    static float RealtimeSinceStartup();  // wall clock since the process started
    static float TimeScale();
    // Clamped to [0, 100]; a value that is not a number is ignored.
    static void SetTimeScale(float scale);
    static long FrameCount();  // frames begun so far; the current frame's number during a frame

    // Double-precision clocks, so long sessions keep exact waits.
    static double TimeSinceStartPrecise();
    static double UnscaledTimePrecise();

    // Starts a frame of `unscaledSeconds` (negative or not-a-number counts as 0). Runtime::Step.
    static void BeginFrame(float unscaledSeconds);
};

}  // namespace Quillfen::Platform
