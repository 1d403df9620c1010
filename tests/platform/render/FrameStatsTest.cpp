/*
 * Checks how samples become percentiles and how named figures become report lines. Both rest on
 * the nearest rank, so a reported percentile is a recorded sample, never a value between two.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/render/FrameStats.h"

using namespace Quillfen::Platform;

namespace {

TEST(FrameStatsTest, PercentilesUseTheNearestRank) {
    Distribution d;
    for (int i = 100; i >= 1; --i) d.Add(i);  // out of order on purpose
    struct Case {
        double p, value;
    };
    // With 100 samples the rank is p rounded up: 99.5 gives 100 and 0.5 gives 1. Out-of-range
    // ranks are held to the first or last sample.
    for (const Case c : {Case{50, 50}, Case{95, 95}, Case{99, 99}, Case{100, 100}, Case{0, 1}, Case{0.5, 1},
                         Case{99.5, 100}, Case{150, 100}}) {
        EXPECT_EQ(d.Percentile(c.p), c.value) << c.p;
    }
    EXPECT_EQ(d.Max(), 100);

    Distribution few;
    for (double v : {3.0, 1.0, 2.0}) few.Add(v);
    EXPECT_EQ(few.Percentile(50), 2);
    EXPECT_EQ(few.Percentile(99), 3);  // with few samples the tail is the worst one
    // A NaN has no place in a sorted order, so it is left out and the count stays 3.
    few.Add(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(few.Count(), 3u);
    EXPECT_EQ(Distribution().Percentile(50), 0);
}

TEST(FrameStatsTest, LinesInTheOrderFiguresWereFirstNamed) {
    FrameStats stats;
    for (double v : {1.0, 1.2, 1.1, 3.3}) stats.Record(FrameStats::kTotal, v);
    stats.Define("song clock offset ms", {50, 99});
    stats.Record("song clock offset ms", -0.4);
    stats.Define("never recorded", {50});
    const std::vector<std::string> lines = stats.Lines();
    ASSERT_EQ(lines.size(), 3u);
    // Of four sorted samples, p50 takes rank 2 (1.1), while p95 rounds 3.8 up to rank 4 (3.3).
    EXPECT_EQ(lines[0], "frame total ms: p50 1.1 p95 3.3 p99 3.3 max 3.3");
    EXPECT_EQ(lines[1], "song clock offset ms: p50 -0.4 p99 -0.4 max -0.4");
    EXPECT_EQ(lines[2], "never recorded: no samples");
    ASSERT_NE(stats.Find(FrameStats::kTotal), nullptr);
    EXPECT_EQ(stats.Find(FrameStats::kTotal)->Count(), 4u);
    EXPECT_EQ(stats.Find("missing"), nullptr);
}

}  // namespace
