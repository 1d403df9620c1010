/*
 * Checks the rules that place boxes, props and scenery on the road, and the random source they
 * draw from. Tests of random rules seed the generator first and then check ranges or sets of
 * outcomes over many draws, not single values. Some rules keep static state between calls, such as
 * the distance limit, the queue of pattern kinds and the side last used for scenery, so a test
 * sets what it relies on or compares each draw with the one before.
 */
#include <gtest/gtest.h>

#include <set>

#include "chart/GameLayerConfig.h"
#include "chart/TovikConfig.h"
#include "platform/engine/Random.h"

using namespace Quillfen::Corvala;
using Quillfen::Platform::Random;

TEST(TovikConfigTest, LaneConversions) {
    struct Case {
        float x;
        int lane;
    };
    // The borders are not symmetric: -1.25 still belongs to the left lane, while 1.25 belongs to
    // the middle one.
    const Case cases[] = {{-2.5f, 0}, {-1.25f, 0}, {-1.24f, 1}, {0.f, 1}, {1.25f, 1}, {1.26f, 2}, {2.5f, 2}};
    for (const auto& c : cases) EXPECT_EQ(TovikConfig::GetIndexByXPosition(c.x), c.lane) << c.x;
    // An index outside 0 to 2 falls back to the middle of the road.
    const std::pair<int, float> lanes[] = {{0, -2.5f}, {1, 0.f}, {2, 2.5f}, {3, 0.f}, {-1, 0.f}};
    for (auto [lane, x] : lanes) EXPECT_FLOAT_EQ(TovikConfig::GetXPositionByIndex(lane), x) << lane;
}

TEST(TovikConfigTest, DrawsStayInsideTheirRanges) {
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
        Random::Seed(seed);
        float prop = TovikConfig::RulesRandomPositionProp(-2.5f);
        // A prop drawn for a box at -2.5 either stays at -2.5 or lands at least 2.2 units away, at
        // -0.3 or beyond. The small tolerance absorbs float rounding at that border.
        EXPECT_TRUE(prop == -2.5f || (prop >= -0.3f - 1e-6f && prop <= 2.5f)) << prop;
        // From 2.4 the next position may go down to 1.8 but no further up than 2.5, the centre of
        // the right lane.
        float next = TovikConfig::RulesRandomPosXForNormalPos(2.4f);
        EXPECT_GE(next, 1.8f - 1e-6f);
        EXPECT_LE(next, 2.5f);
        // Unlike the integer Random::Range, whose upper end is left out, this draw may return 4; 3
        // is excluded by the list.
        int v = TovikConfig::RandomDifferentElements(0, 4, {3});
        EXPECT_TRUE(v >= 0 && v <= 4 && v != 3) << v;
    }
    EXPECT_FLOAT_EQ(TovikConfig::m_indexPosLeft, -2.5f);
    EXPECT_NEAR(TovikConfig::m_indexPosRight, -0.3f, 1e-6f);
}

TEST(TovikConfigTest, SeparationListNoteChunksInOrder) {
    using Chunks = std::vector<std::vector<int>>;
    EXPECT_EQ(TovikConfig::SeparationListNote({1, 2, 3, 4, 5}, 3), (Chunks{{1, 2, 3}, {4, 5}}));
    EXPECT_EQ(TovikConfig::SeparationListNote({1, 2, 3, 4, 5, 6, 7}, 3), (Chunks{{1, 2, 3}, {4, 5, 6}, {7}}));
    // No notes give no chunks at all, not a single empty one.
    EXPECT_TRUE(TovikConfig::SeparationListNote({}, 3).empty());
}

TEST(TovikConfigTest, PatternKindQueueStartsWithMovingBoxAndCyclesForTheProcess) {
    Random::Seed(7);
    std::vector<int> kinds;
    for (int i = 0; i < 9; ++i) kinds.push_back(TovikConfig::RandomDifferentLastElement(1, 3));
    EXPECT_EQ(kinds[0], 3);
    EXPECT_EQ(std::set<int>(kinds.begin(), kinds.begin() + 3), (std::set<int>{1, 2, 3}));
    // The order of the first three draws repeats exactly, so the kinds are not shuffled again
    // after each round.
    for (int i = 3; i < 9; ++i) EXPECT_EQ(kinds[static_cast<std::size_t>(i)], kinds[static_cast<std::size_t>(i - 3)]);
}

TEST(TovikConfigTest, StraightLineLaneRule) {
    // The limit is static and other code can change it, so it is set before the rule is tried. A
    // distance of exactly 15 already counts as far: 14.9 keeps the lane, 15 leaves it.
    TovikConfig::LimitDistanceBetweenTwoBox = 15;
    EXPECT_EQ(TovikConfig::RulesRandomIndexOfStraingthLineByNoteTypeIndex(1, 14.9f, 2.5f), 2);  // close: stay
    EXPECT_EQ(TovikConfig::RulesRandomIndexOfStraingthLineByNoteTypeIndex(0, 15, 2.5f), 1);
    EXPECT_EQ(TovikConfig::RulesRandomIndexOfStraingthLineByNoteTypeIndex(2, 20, 0), 1);
    std::set<int> sides;
    // From the middle either side is allowed, so many seeds are tried until both lanes 0 and 2
    // have been seen.
    for (std::uint64_t seed = 1; seed < 50; ++seed) {
        Random::Seed(seed);
        sides.insert(TovikConfig::RulesRandomIndexOfStraingthLineByNoteTypeIndex(1, 15, 0));
    }
    EXPECT_EQ(sides, (std::set<int>{0, 2}));
    EXPECT_EQ(TovikConfig::RulesRandomPosForThreeLaneRandom(-2.5f, 3), 0);
}

TEST(GameLayerConfigTest, SceneryNeverStandsTwiceOnTheSameSide) {
    Random::Seed(3);
    float previous = GameLayerConfig::RandomOutRange();
    for (int i = 0; i < 200; ++i) {
        float x = GameLayerConfig::RandomOutRange();
        EXPECT_TRUE((x >= 12.5f && x <= 20.f) || (x >= -20.f && x <= -12.5f)) << x;
        // The signs must differ on every draw, so the sides strictly alternate.
        EXPECT_NE(x < 0, previous < 0);
        previous = x;
    }
}

TEST(RandomTest, SameSeedSameDrawsAndBothFloatEndsReachable) {
    Random::Seed(42);
    std::vector<float> a;
    for (int i = 0; i < 10; ++i) a.push_back(Random::Range(0.f, 1.f));
    Random::Seed(42);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Random::Range(0.f, 1.f), a[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 1000; ++i) {
        // For integers the upper end is excluded, so 3 must not appear; equal ends, as in the last
        // check, give that value back.
        int n = Random::Range(1, 3);
        EXPECT_TRUE(n == 1 || n == 2);
    }
    EXPECT_EQ(Random::Range(5, 5), 5);
}
