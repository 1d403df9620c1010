#include <gtest/gtest.h>

#include <random>

#include "platform/audio/CallbackTimer.h"
#include "platform/audio/SongClock.h"

using namespace Quillfen::Platform;

namespace {

// A device that asks for 512 frames every 10.7 ms, give or take a few milliseconds of
// scheduling jitter, while the game reads the clock at 60 frames per second.
struct Cadence {
    double period = 512.0 / 48000.0;
    double jitter = 0.003;
};

}  // namespace

TEST(SongClockTest, MovesSmoothlyBetweenCallbacksAndNeverBackwards) {
    SongClock clock;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    const Cadence cadence;
    const double framesPerCallback = 512.0 * 1.4;  // pitch 1.4
    double nextCallback = 0.0;
    double reported = 0.0;
    VoiceStatus::Snapshot s;
    double last = -1.0;
    int distinct = 0;
    for (double now = 0.0; now < 20.0; now += 1.0 / 240.0) {
        while (nextCallback <= now) {
            s = {1, 0, reported, reported + framesPerCallback, nextCallback, cadence.period, false};
            reported += framesPerCallback;
            nextCallback += cadence.period + cadence.jitter * noise(rng);
        }
        const double p = clock.Position(s, now);
        ASSERT_GE(p, last) << now;
        ASSERT_LE(p, s.PositionEnd + framesPerCallback) << "at most one mix ahead, at " << now;
        if (p > last) ++distinct;
        last = p;
    }
    // Read four times per callback, it moves at (nearly) every read instead of in steps.
    EXPECT_GT(distinct, 20 * 240 * 9 / 10);
}

TEST(SongClockTest, ANewEpochMayStartEarlier) {
    SongClock clock;
    EXPECT_DOUBLE_EQ(clock.Position({1, 0, 1000.0, 1512.0, 0.0, 0.01, false}, 0.01), 1512.0);
    // A late, stale report of the same epoch cannot pull it back.
    EXPECT_DOUBLE_EQ(clock.Position({1, 0, 900.0, 1000.0, 0.0, 0.01, false}, 0.01), 1512.0);
    // A seek is a new epoch: positions restart from its own start.
    EXPECT_DOUBLE_EQ(clock.Position({2, 1, 0.0, 512.0, 0.02, 0.01, false}, 0.025), 256.0);
}

// The device plays its buffers at a steady pace however late or early the callback thread wakes:
// read through the callback stamps, the clock stays on that pace instead of stopping at the end of
// a late callback's mix or jumping ahead to an early one's.
TEST(SongClockTest, StaysOnTheDevicePaceThroughLateAndEarlyCallbacks) {
    const double period = 512.0 / 48000.0;
    const double rate = 1.4 * 44100.0;  // source frames per second at pitch 1.4
    CallbackTimer timer;
    SongClock clock;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> noise(-0.002, 0.002);
    VoiceStatus::Snapshot s;
    int callback = 0;
    double nextCallback = 0.0;
    double last = -1.0;
    double worstMs = 0.0;
    for (double now = 0.0; now < 20.0; now += 0.001) {
        while (nextCallback <= now) {
            const double stamp = timer.Stamp(nextCallback, period);
            s = {1, 0, callback * period * rate, (callback + 1) * period * rate, stamp, period, false};
            ++callback;
            nextCallback = callback * period + noise(rng);
        }
        const double p = clock.Position(s, now);
        ASSERT_GE(p, last) << now;
        last = p;
        if (now > 1.0) worstMs = std::max(worstMs, std::abs(p - now * rate) * 1000.0 / 44100.0);
    }
    EXPECT_LT(worstMs, 1.0);

    // A fresh start or seek reported before its stamp reads as its start, not before it.
    EXPECT_DOUBLE_EQ(clock.Position({2, 1, 0.0, 512.0, 30.0, period, false}, 29.999), 0.0);
}

// Callback stamps follow the device's pace through scheduling noise, and start again after a
// stall instead of drifting back slowly.
TEST(CallbackTimerTest, StampsFollowTheDeviceAndResyncAfterAStall) {
    CallbackTimer timer;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> noise(-0.002, 0.002);
    const double period = 512.0 / 48000.0;
    double worst = 0.0;
    for (int k = 0; k < 2000; ++k) {
        const double ideal = k * period;
        const double stamp = timer.Stamp(ideal + noise(rng), period);
        if (k > 200) worst = std::max(worst, std::abs(stamp - ideal));
    }
    EXPECT_LT(worst, 0.0005) << "noise of +-2 ms is mostly filtered out";
    const double resumed = 2000 * period + 0.5;
    EXPECT_DOUBLE_EQ(timer.Stamp(resumed, period), resumed);
}

// A device that consumes its buffers faster than their nominal length (SDL's dummy driver sleeps
// whole milliseconds): the stamps learn its pace instead of lagging behind by a steady amount.
TEST(CallbackTimerTest, StampsLearnADeviceThatRunsOffItsNominalRate) {
    for (const double pace : {11.0 / 11.61, 1.02}) {
        CallbackTimer timer;
        const double period = 512.0 / 44100.0;
        double worst = 0.0;
        for (int k = 0; k < 3000; ++k) {
            const double observed = k * period * pace;
            const double stamp = timer.Stamp(observed, period);
            if (k > 1500) worst = std::max(worst, std::abs(stamp - observed));
        }
        EXPECT_LT(worst, 0.0005) << "pace " << pace;
    }
}
