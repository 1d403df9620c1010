/*
 * Checks the device clock in its three states (following the system clock, shifted by an offset,
 * held at a fixed time) and the text that switches between them. The clock is static state shared
 * by the whole process, so a test that moves it has to put it back, which the fixture does after
 * each test.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/services/DeviceClock.h"

using Quillfen::Platform::DeviceClock;
using namespace std::chrono_literals;

namespace {

class DeviceClockTest : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, so a moved clock does not leak into the next test.
    void TearDown() override { DeviceClock::Reset(); }
};

TEST_F(DeviceClockTest, FollowsTheSystemClockUntilMoved) {
    const auto before = DeviceClock::Clock::now();
    const auto now = DeviceClock::Now();
    EXPECT_FALSE(DeviceClock::IsOverridden());
    EXPECT_GE(now, before);
    EXPECT_LT(now - before, 5s);
}

TEST_F(DeviceClockTest, AnOffsetShiftsTheRunningClockAndAFixedTimeStandsStill) {
    DeviceClock::SetOffset(-48h);
    EXPECT_TRUE(DeviceClock::IsOverridden());
    // System time minus device time turns the -48h offset into about +48h. The two clocks are read
    // at slightly different moments, so the check allows an hour either way.
    const auto shifted = DeviceClock::Clock::now() - DeviceClock::Now();
    EXPECT_GT(shifted, 47h);
    EXPECT_LT(shifted, 49h);

    const auto fixed = DeviceClock::Clock::from_time_t(1798761540);
    DeviceClock::SetFixedTime(fixed);
    EXPECT_EQ(DeviceClock::Now(), fixed);
    EXPECT_EQ(DeviceClock::Now(), fixed);

    DeviceClock::Reset();
    EXPECT_FALSE(DeviceClock::IsOverridden());
    EXPECT_LT(DeviceClock::Now() - DeviceClock::Clock::now(), 5s);
}

struct Override {
    const char* text;
    bool reads;
    long long offsetSeconds;  // for offsets; -1 for fixed times
};

TEST_F(DeviceClockTest, ATestersOverrideReadsAsAnOffsetOrALocalTimeOrIsRefused) {
    const Override cases[] = {
        {"+1d", true, 86400},
        {"-36h", true, -129600},
        {"+90m", true, 5400},
        {"-15s", true, -15},
        {"+0d", true, 0},
        {"2026-12-31 23:59", true, -1},
        {"2026-12-31 23:59:30", true, -1},
        {"2028-02-29 12:00", true, -1},  // a leap day
        {"1d", false, 0},                // no sign
        {"+1w", false, 0},               // no such unit
        {"+d", false, 0},
        {"+1.5h", false, 0},
        {"+99999999999999d", false, 0},  // beyond any calendar
        {"2026-02-30 10:00", false, 0},  // no such day
        {"2026-12-31", false, 0},        // no time of day
        {"2026-12-31 23:59; rm -rf /", false, 0},
        {"", false, 0},
    };
    for (const Override& c : cases) {
        // Without this, an override left by the case before would make a refused text look
        // accepted.
        DeviceClock::Reset();
        const auto error = DeviceClock::ApplyOverride(c.text);
        EXPECT_EQ(!error.has_value(), c.reads) << c.text;
        if (!c.reads) {
            EXPECT_FALSE(DeviceClock::IsOverridden()) << c.text;
            EXPECT_FALSE(error->empty()) << c.text;
        } else if (c.offsetSeconds >= 0 || c.text[0] == '-') {
            // The -1 of a fixed time is also a possible negative offset, so the sign in the text
            // decides: "-15s" comes here, "2026-12-31 23:59" does not.
            const auto offset = std::chrono::duration_cast<std::chrono::seconds>(DeviceClock::Now() -
                                                                                  DeviceClock::Clock::now());
            EXPECT_NEAR(static_cast<double>(offset.count()), static_cast<double>(c.offsetSeconds), 2.0) << c.text;
        } else {
            // A text that fails to parse gives an empty optional, which equals no time, so this
            // fails too.
            EXPECT_EQ(DeviceClock::Now(), DeviceClock::ParseLocalTime(c.text)) << c.text;
        }
    }
}

TEST_F(DeviceClockTest, ALocalTimeReadsBackToTheSameCalendarFields) {
    const auto time = DeviceClock::ParseLocalTime("2026-12-31 23:59:30");
    ASSERT_TRUE(time);
    const std::time_t t = DeviceClock::Clock::to_time_t(*time);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 are December 2026.
    EXPECT_EQ(local.tm_year, 126);
    EXPECT_EQ(local.tm_mon, 11);
    EXPECT_EQ(local.tm_mday, 31);
    EXPECT_EQ(local.tm_hour, 23);
    EXPECT_EQ(local.tm_min, 59);
    EXPECT_EQ(local.tm_sec, 30);
}

}  // namespace
