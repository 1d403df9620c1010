/*
 * Checks the arithmetic behind calibration without a popup or sound. TapCalibration turns tap
 * times into a median and a spread, HitTiming stores the offset and keeps the medians of recent
 * levels, and LevelSongClock applies the offset to the song's position. HitTiming keeps its values
 * in the preference store, so they last from one call to the next, and a level counts only after
 * Reset, Record and FinishLevel in that order.
 */
#include <gtest/gtest.h>

#include <random>

#include "data/QFPlayerPrefsDefine.h"
#include "level/HitTiming.h"
#include "level/LevelSongClock.h"
#include "level/TapCalibration.h"
#include "platform/storage/PreferenceStore.h"

namespace Quillfen::Corvala {
namespace {

TEST(TapCalibration, TapsAFixedFortyMillisecondsLateSuggestForty) {
    TapCalibration c;
    // The suggestion is checked before each tap, so it must stay absent up to the last one needed
    // and appear right after it.
    for (std::size_t n = 0; n < TapCalibration::TapsNeeded; ++n) {
        EXPECT_FALSE(c.Suggestion().has_value()) << n;
        c.Tap(c.Click(n) + 0.040);
    }
    ASSERT_TRUE(c.Ready());
    EXPECT_NEAR(c.Suggestion()->medianMs, 40, 2);
    EXPECT_EQ(c.SuggestedOffsetMs(), 40);
    EXPECT_NEAR(c.Suggestion()->spreadMs, 0, 0.01);
}

TEST(TapCalibration, EarlyTapsAndSpreadAreReported) {
    // The seed is fixed so that a run can be repeated. The wide tolerances below allow for the
    // chance in 64 drawn taps.
    std::mt19937 random(11);
    std::normal_distribution<double> jitter(-0.015, 0.020);  // early on average, 20 ms apart
    TapCalibration c(120);
    c.Tap(0.1);  // before the first click: no beat to be early or late for
    EXPECT_EQ(c.Taps(), 0u);
    for (std::size_t n = 0; n < 64; ++n) c.Tap(c.Click(n) + jitter(random));
    const auto s = c.Suggestion();
    ASSERT_TRUE(s);
    EXPECT_NEAR(s->medianMs, -15, 6);
    // Half the interquartile range of a normal spread is about two thirds of its deviation.
    EXPECT_GT(s->spreadMs, 9);
    // For a deviation of 20 ms the expected value is about 0.67 * 20 = 13.5 ms, near the middle of
    // the two bounds.
    EXPECT_LT(s->spreadMs, 19);
}

TEST(AudioOffset, TheStoredOffsetMovesTheSongClockByExactlyThat) {
    HitTiming::SetAudioOffsetMs(40);
    // After the reload the offset has to come from the preference store.
    Platform::PreferenceStore::Reload();
    EXPECT_EQ(HitTiming::AudioOffsetMs(), 40);
    for (double position : {0.0, 1234.0, 95000.5}) {
        const double plain = LevelSongClock::RoadTarget(position, 0.05, 0, 1);
        // An offset of 40 ms lowers the target by 0.040 s, by the same amount at the start of the
        // song and far into it.
        EXPECT_NEAR(plain - LevelSongClock::RoadTarget(position, 0.05, HitTiming::AudioOffsetMs(), 1), 0.040, 1e-9);
    }
    // A value out of range is pulled to the nearest limit, not refused.
    HitTiming::SetAudioOffsetMs(-9000);
    EXPECT_EQ(HitTiming::AudioOffsetMs(), -HitTiming::MaxOffsetMs);
}

TEST(HitTiming, TheLastThreeLevelsDecideWhetherToSuggestCalibration) {
    auto level = [](std::initializer_list<double> hits) {
        HitTiming::Reset();
        for (double h : hits) HitTiming::Record(h);
        HitTiming::FinishLevel();
    };
    level({});  // a level without a hit adds nothing
    EXPECT_TRUE(HitTiming::KeptMedians().empty());
    // The median is 36. The stray hits at -40 and 90 do not move it.
    level({-40, 35, 36, 37, 90});
    level({41, 42, 43});
    EXPECT_FALSE(HitTiming::ShouldSuggestCalibration());  // two levels are not yet enough
    level({-5, -5, 0});
    // The medians are kept oldest first. Two of the three levels are far off in the same
    // direction, and the third does not prevent the suggestion.
    EXPECT_EQ(HitTiming::KeptMedians(), (std::vector<double>{36, 42, -5}));
    EXPECT_TRUE(HitTiming::ShouldSuggestCalibration());
    level({10});
    // A fourth level pushes out the oldest median, 36. Of 42, -5 and 10 only one is still far off.
    EXPECT_EQ(HitTiming::KeptMedians(), (std::vector<double>{42, -5, 10}));
    EXPECT_FALSE(HitTiming::ShouldSuggestCalibration());

    // One unreadable entry discards the whole list; the two good values beside it are not kept.
    Platform::PreferenceStore::SetString(QFPlayerPrefsDefine::HIT_TIMING_MEDIANS, "40,x,40");
    EXPECT_TRUE(HitTiming::KeptMedians().empty());
    EXPECT_FALSE(HitTiming::ShouldSuggestCalibration());
}

TEST(HitTiming, MedianAndSpreadOfHits) {
    const auto s = HitTiming::Summarise({10, -10, 0, 20, 30});
    EXPECT_EQ(s.count, 5u);
    EXPECT_DOUBLE_EQ(s.medianMs, 10);
    // In order the hits are -10, 0, 10, 20 and 30. The spread is half the distance between the
    // quartiles: (20 - 0) / 2 = 10.
    EXPECT_DOUBLE_EQ(s.spreadMs, 10);  // quartiles 0 and 20
    EXPECT_EQ(HitTiming::Summarise({}).count, 0u);
}

}  // namespace
}  // namespace Quillfen::Corvala
