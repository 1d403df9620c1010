#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace Quillfen::Platform {

// The device's wall clock, which the player's calendar day comes from. Testers and tests move it
// without waiting: by an offset (the clock keeps running, shifted) or to a fixed time (the clock
// stands still there). The game asks here, never the system clock, for anything that depends on
// the player's date.
class DeviceClock {
public:
    using Clock = std::chrono::system_clock;

    static Clock::time_point Now();

    // The clock runs `offset` ahead (negative: behind) of the system clock.
    static void SetOffset(Clock::duration offset);
    // The clock shows `time` until Reset or another override.
    static void SetFixedTime(Clock::time_point time);
    // Back to the system clock.
    static void Reset();
    static bool IsOverridden();

    // A tester's override, as typed: an offset "+2d", "-36h", "+90m", "-15s" (a sign, a whole
    // number and one unit), or a local time "2026-12-31 23:59:30" (seconds optional). Applied when
    // it reads; nullopt on success, otherwise why it does not read.
    static std::optional<std::string> ApplyOverride(std::string_view text);

    // Local time of day as text ("2026-12-31 23:59:30"), and its reading back (local time).
    static std::optional<Clock::time_point> ParseLocalTime(std::string_view text);
};

}  // namespace Quillfen::Platform
