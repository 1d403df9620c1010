// The level's clock following the music's: drifting device clocks, a late start, a seek.
#include <gtest/gtest.h>

#include <cmath>

#include "level/SongClockFollower.h"

using Quillfen::Corvala::SongClockFollower;

namespace {

struct DriftCase {
    const char* name;
    double drift;        // how much faster the music's clock runs than frame time
    double startOffset;  // seconds the road is ahead when the music starts
    float gameSpeed;
    float shortFrame;    // every fifth frame lasts this long instead of 1/60 s (0: none)
};

class SongClockFollowerDrift : public ::testing::TestWithParam<DriftCase> {};

}  // namespace

TEST_P(SongClockFollowerDrift, SettlesOnTheMusicWithinAMomentAndStaysThere) {
    const DriftCase c = GetParam();
    SongClockFollower follower;
    double road = c.startOffset, song = 0, worstLate = 0, elapsed = 0;
    for (int frame = 0; frame < 60 * 6; ++frame) {
        const float dt = c.shortFrame > 0 && frame % 5 == 4 ? c.shortFrame : 1.0f / 60.0f;
        elapsed += dt;
        // The music as this frame starts; the road is stepped to show that moment.
        song += dt * c.gameSpeed * (1 + c.drift);
        const float step = follower.Step(dt, road + dt * c.gameSpeed - song, c.gameSpeed);
        ASSERT_GE(step, dt * 0.5f - 1e-6f);
        ASSERT_LE(step, dt * 1.5f + 1e-6f);
        road += step * c.gameSpeed;
        if (elapsed > 0.75) worstLate = std::max(worstLate, std::fabs(road - song));
    }
    EXPECT_LT(worstLate, 0.001) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Clocks, SongClockFollowerDrift,
                         ::testing::Values(DriftCase{"in step", 0, 0, 1, 0},
                                           DriftCase{"dummy driver fast", 0.055, 0.03, 1, 0},
                                           DriftCase{"slow device", -0.02, -0.02, 1, 0},
                                           DriftCase{"endless pass", 0.01, 0.01, 1.4f, 0},
                                           DriftCase{"uneven frames", 0.055, 0.04, 1, 0.004f}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

TEST(SongClockFollowerTest, AFarJumpIsWorkedOffAtMostHalfAFrameAtATime) {
    SongClockFollower follower;
    const float dt = 1.0f / 60.0f;
    EXPECT_FLOAT_EQ(follower.Step(dt, 1.0, 1), dt * 0.5f);
    follower.Reset();
    EXPECT_FLOAT_EQ(follower.Step(dt, -1.0, 1), dt * 1.5f);
    EXPECT_FLOAT_EQ(follower.Step(0, -1.0, 1), 0);
}

// At the song's end the music stops (or its clock starts over) while the road goes on with the
// closing coins: that is no offset to follow or to measure.
TEST(SongClockFollowerTest, ThereIsASongClockOnlyWhileTheMusicPlaysBeforeItsEnd) {
    struct Case {
        bool audible;
        double song, road, length;
        bool expected;
    };
    const Case cases[] = {
        {true, 50, 50.01, 106, true},  {false, 50, 50, 106, false},  // paused or stopped
        {true, 0.3, 106.1, 106, false},                              // the clock started over
        {true, 105.95, 105.9, 106, false},                           // the last moment
        {true, 10, 10, 0, false},                                    // nothing loaded
    };
    for (const auto& c : cases)
        EXPECT_EQ(SongClockFollower::HasSongClock(c.audible, c.song, c.road, c.length), c.expected)
            << c.song << " " << c.road;
}
