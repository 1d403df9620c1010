/*
 * Serves the current time from three atomics: a fixed time wins while its flag is set, otherwise
 * the offset is added to the system clock. A typed override is tried first as a local time and
 * then as a signed offset, ending in SetFixedTime or SetOffset. Text that reads as neither leaves
 * the clock as it was.
 */
#include "platform/services/DeviceClock.h"

#include <atomic>
#include <cctype>
#include <charconv>
#include <ctime>
#include <cstdint>

namespace Quillfen::Platform {
namespace {

using Clock = DeviceClock::Clock;

// Read from the main thread and from service callbacks alike, so kept lock-free.
std::atomic<Clock::rep> g_offset{0};
std::atomic<Clock::rep> g_fixed{0};
std::atomic<bool> g_isFixed{false};

}  // namespace

Clock::time_point DeviceClock::Now() {
    if (g_isFixed.load()) return Clock::time_point(Clock::duration(g_fixed.load()));
    return Clock::now() + Clock::duration(g_offset.load());
}

void DeviceClock::SetOffset(Clock::duration offset) {
    g_isFixed = false;
    g_offset = offset.count();
}

void DeviceClock::SetFixedTime(Clock::time_point time) {
    // The time is stored before the flag, so a thread that sees the flag set also finds the new
    // time.
    g_fixed = time.time_since_epoch().count();
    g_isFixed = true;
}

void DeviceClock::Reset() {
    g_isFixed = false;
    g_offset = 0;
}

bool DeviceClock::IsOverridden() { return g_isFixed.load() || g_offset.load() != 0; }

std::optional<Clock::time_point> DeviceClock::ParseLocalTime(std::string_view text) {
    // Exactly "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS"; strptime would accept looser forms.
    const std::string value(text);
    if (value.size() != 16 && value.size() != 19) return std::nullopt;
    constexpr std::string_view kPattern = "0000-00-00 00:00:00";
    for (std::size_t i = 0; i < value.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(value[i])) != 0;
        // Where the pattern has '0' a digit is required, elsewhere the exact separator. The
        // 16-character form simply ends before the pattern's seconds.
        if (kPattern[i] == '0' ? !digit : value[i] != kPattern[i]) return std::nullopt;
    }
    std::tm local{};
    const char* end = strptime(value.c_str(), value.size() == 19 ? "%Y-%m-%d %H:%M:%S" : "%Y-%m-%d %H:%M", &local);
    if (end == nullptr || *end != '\0') return std::nullopt;
    const std::tm asRead = local;
    // -1 lets mktime work out whether daylight saving applies on that date; the zero from the
    // initialisation would claim that it does not.
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    // mktime rolls 31 February over into March; such a date was not a date.
    if (local.tm_mday != asRead.tm_mday || local.tm_mon != asRead.tm_mon) return std::nullopt;
    return Clock::from_time_t(t);
}

std::optional<std::string> DeviceClock::ApplyOverride(std::string_view text) {
    if (auto fixed = ParseLocalTime(text)) {
        SetFixedTime(*fixed);
        return std::nullopt;
    }
    const std::string_view expected =
        "expected an offset such as +2d, -36h, +90m, -15s, or a local time such as \"2026-12-31 23:59\"";
    // Three characters are the shortest offset: sign, digit, unit. For "+2d" the unit is 'd' and
    // digits is "2", which gives 2 * 86400 = 172800 seconds.
    if (text.size() < 3 || (text.front() != '+' && text.front() != '-')) return std::string(expected);
    const char unit = text.back();
    const std::string_view digits = text.substr(1, text.size() - 2);
    std::int64_t amount = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), amount);
    // The number must reach right up to the unit, so "+1.5h" is refused because reading stops at
    // the point.
    if (ec != std::errc() || ptr != digits.data() + digits.size()) return std::string(expected);
    std::int64_t seconds = 0;
    switch (unit) {
        case 'd': seconds = 86400; break;
        case 'h': seconds = 3600; break;
        case 'm': seconds = 60; break;
        case 's': seconds = 1; break;
        default: return std::string(expected);
    }
    // Ten thousand years either way is more than any tester needs and keeps the sum in range.
    constexpr std::int64_t kLimit = 10000LL * 366 * 86400;
    if (amount > kLimit / seconds) return std::string("offset out of range");
    const std::int64_t total = (text.front() == '-' ? -amount : amount) * seconds;
    SetOffset(std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(total)));
    return std::nullopt;
}

}  // namespace Quillfen::Platform
