#pragma once

namespace Quillfen::Platform {

// The device's vibration motor. A desktop has none: pulses are counted (and visible to tests)
// but nothing moves.
class Haptics {
public:
    // Duration in milliseconds and amplitude (1 to 255) of the custom pulse.
    static void SetCustomPulse(int durationMs, int amplitude);
    static void PlayCustomPulse();

    static int DurationMs();
    static int Amplitude();
    static int PulseCount();
};

}  // namespace Quillfen::Platform
