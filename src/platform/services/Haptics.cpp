/*
 * Keeps the custom pulse's settings and a count of the pulses played in atomics, raising negative
 * values to 0 and cutting amplitudes above 255, so 300 is stored as 255.
 */
#include "platform/services/Haptics.h"

#include <atomic>

namespace Quillfen::Platform {
namespace {

std::atomic<int> g_duration{30};
std::atomic<int> g_amplitude{60};
std::atomic<int> g_pulses{0};

}  // namespace

void Haptics::SetCustomPulse(int durationMs, int amplitude) {
    g_duration = durationMs < 0 ? 0 : durationMs;
    g_amplitude = amplitude < 0 ? 0 : (amplitude > 255 ? 255 : amplitude);
}

void Haptics::PlayCustomPulse() {
    ++g_pulses;
}

int Haptics::DurationMs() {
    return g_duration;
}
int Haptics::Amplitude() {
    return g_amplitude;
}
int Haptics::PulseCount() {
    return g_pulses;
}

}  // namespace Quillfen::Platform
