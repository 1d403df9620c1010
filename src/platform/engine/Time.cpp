/*
 * Holds one clock for the whole process: BeginFrame writes the frame times and sums, and the
 * getters hand out the same values until the next frame begins.
 */
#include "platform/engine/Time.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Quillfen::Platform {
namespace {

struct Clock {
    // The sums are doubles because a float near 100000 seconds moves in steps of about 0.008, half
    // a short frame.
    double scaled = 0;
    double unscaled = 0;
    float delta = 0;
    float unscaledDelta = 0;
    float scale = 1;
    long frame = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

Clock& C() {
    static Clock clock;
    return clock;
}

// Taken during static initialisation, as close to process start as we get.
[[maybe_unused]] const bool g_started = (C(), true);

}  // namespace

float Time::DeltaTime() {
    return C().delta;
}
float Time::UnscaledDeltaTime() {
    return C().unscaledDelta;
}
float Time::TimeSinceStart() {
    return static_cast<float>(C().scaled);
}
float Time::UnscaledTime() {
    return static_cast<float>(C().unscaled);
}
double Time::TimeSinceStartPrecise() {
    return C().scaled;
}
double Time::UnscaledTimePrecise() {
    return C().unscaled;
}

float Time::RealtimeSinceStartup() {
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - C().start;
    return static_cast<float>(elapsed.count());
}

float Time::TimeScale() {
    return C().scale;
}

void Time::SetTimeScale(float scale) {
    // std::clamp would let a NaN through, and it would then spoil the scaled sum for good.
    if (std::isnan(scale)) return;
    C().scale = std::clamp(scale, 0.0f, 100.0f);
}

long Time::FrameCount() {
    return C().frame;
}

void Time::BeginFrame(float unscaledSeconds) {
    auto& c = C();
    if (!std::isfinite(unscaledSeconds) || unscaledSeconds < 0) unscaledSeconds = 0;
    c.unscaledDelta = unscaledSeconds;
    // A scale set during a frame counts from the next one: 0.02 s at scale 0.5 gives a delta of
    // 0.01.
    c.delta = unscaledSeconds * c.scale;
    c.unscaled += unscaledSeconds;
    c.scaled += c.delta;
    ++c.frame;
}

}  // namespace Quillfen::Platform
