#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "ui/ChestRules.h"

using namespace Quillfen;

namespace {

// Draws the given values in turn (each clamped into the asked range), then repeats the last.
ChestRules::Draw Sequence(std::vector<std::int32_t> values) {
    auto next = std::make_shared<std::size_t>(0);
    return [values, next](std::int32_t lo, std::int32_t hi) {
        const std::int32_t v = values[std::min(*next, values.size() - 1)];
        ++*next;
        return std::max(lo, std::min(v, hi - 1));
    };
}

TEST(ChestRulesTest, CoinsAreDrawnInTheRangeAndRoundedDownToTens) {
    struct Case {
        std::int32_t min, max, drawn, coins;
    };
    const Case cases[] = {
        {30, 100, 30, 30}, {30, 100, 39, 30}, {30, 100, 99, 90}, {30, 100, 57, 50},
        {50, 50, 0, 50},    // equal bounds give the lower one
        {80, 20, 0, 80},    // bounds the wrong way round: the lower bound, as an empty range gives
        {-50, 20, -50, 0},  // a chest never takes coins
        {35, 40, 37, 30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChestRules::RollCoins(c.min, c.max, Sequence({c.drawn})), c.coins) << c.min << " " << c.max;
}

TEST(ChestRulesTest, TheDefaultsGiveThirtyToNinetyCoins) {
    std::set<std::int32_t> seen;
    const auto draw = ChestRules::GameRandom();
    for (int i = 0; i < 2000; ++i) seen.insert(ChestRules::RollCoins(30, 100, draw));
    EXPECT_EQ(seen, (std::set<std::int32_t>{30, 40, 50, 60, 70, 80, 90}));
}

TEST(ChestRulesTest, TheGiftNeverPlaysTwiceInARowOnTheSameChestWhileTwoOrMoreAreClosed) {
    EXPECT_EQ(ChestRules::NextGiftIndex(0, -1, Sequence({0})), -1);
    EXPECT_EQ(ChestRules::NextGiftIndex(1, 0, Sequence({0})), 0);   // the only one, again and again
    EXPECT_EQ(ChestRules::NextGiftIndex(3, 1, Sequence({1, 1, 2})), 2);
    EXPECT_EQ(ChestRules::NextGiftIndex(2, 0, Sequence({0, 0, 0, 1})), 1);
    // A generator stuck on one value still moves on.
    EXPECT_EQ(ChestRules::NextGiftIndex(3, 1, Sequence({1})), 2);
    const auto draw = ChestRules::GameRandom();
    std::int32_t last = -1;
    for (int i = 0; i < 500; ++i) {
        const std::int32_t next = ChestRules::NextGiftIndex(3, last, draw);
        ASSERT_NE(next, last);
        ASSERT_GE(next, 0);
        ASSERT_LT(next, 3);
        last = next;
    }
}

TEST(ChestRulesTest, TheWarningFadesFromFullToNothing) {
    EXPECT_FLOAT_EQ(ChestRules::WarningOpacity(2, 2), 1);
    EXPECT_FLOAT_EQ(ChestRules::WarningOpacity(1, 2), 0.5f);
    EXPECT_FLOAT_EQ(ChestRules::WarningOpacity(0, 2), 0);
    EXPECT_FLOAT_EQ(ChestRules::WarningOpacity(-0.3f, 2), 0);
    EXPECT_FLOAT_EQ(ChestRules::WarningOpacity(1, 0), 0);
}

}  // namespace
