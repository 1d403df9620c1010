/*
 * Checks how a banner is chosen from screen width, height, dpi and the configured type, and how
 * its height becomes whole pixels. One BannerSize::For call yields the tablet flag, the size and
 * the height, and the table pins down all three for each row.
 */
#include <gtest/gtest.h>

#include "ads/BannerSize.h"

using Quillfen::BannerSize;
using Quillfen::Platform::AdSize;

TEST(BannerSizeTest, PhonesAndTabletsGetTheirBannerAndHeightsRoundHalvesToEven) {
    struct Case {
        int w, h;
        float dpi;
        // 1 gives the adaptive size; in these rows 0 and 2 give a fixed one, Leaderboard on a
        // tablet and, for 0, Banner on a phone.
        int type;
        bool tablet;
        AdSize size;
        int height;
    };
    const Case cases[] = {
        // A 5.2 inch phone, fixed: 420 x 50 / 160 = 131.25.
        {1080, 1920, 420, 0, false, AdSize::Banner(), 131},
        // An 8 inch tablet, adaptive: 320 x 90 / 160 = 180.
        {1536, 2048, 320, 1, true, AdSize::AnchoredAdaptivePortrait(90), 180},
        {1536, 2048, 320, 2, true, AdSize::Leaderboard(), 180},
        {1080, 1920, 420, 1, false, AdSize::AnchoredAdaptivePortrait(50), 131},
        // Halves go to the even neighbour: 2.5 -> 2, 7.5 -> 8, 12.5 -> 12.
        {1080, 1920, 8, 0, true, AdSize::Leaderboard(), 4},  // 8 x 90 / 160 = 4.5
        {100, 400, 8, 0, false, AdSize::Banner(), 2},         // tall: not a tablet; 8 x 50 / 160 = 2.5
        {100, 400, 24, 0, false, AdSize::Banner(), 8},        // 7.5
        {100, 400, 40, 0, false, AdSize::Banner(), 12},       // 12.5
        {100, 400, 56, 0, false, AdSize::Banner(), 18},       // 17.5
        // A tall tablet-sized screen (ratio 2) counts as a phone.
        {1000, 2000, 100, 0, false, AdSize::Banner(), 31},  // 31.25
    };
    for (const Case& c : cases) {
        const BannerSize b = BannerSize::For(c.w, c.h, c.dpi, c.type);
        EXPECT_EQ(b.tablet, c.tablet) << c.w << "x" << c.h << "@" << c.dpi;
        EXPECT_EQ(b.size, c.size) << c.w << "x" << c.h << "@" << c.dpi;
        EXPECT_EQ(b.heightPixels, c.height) << c.w << "x" << c.h << "@" << c.dpi;
    }
}

// 1.5 and 2.5 both give 2, where std::round would make the second 3. Just exact halves are treated
// so: 2.51 goes up to 3.
TEST(BannerSizeTest, RoundingIsToTheNearestWithHalvesToEven) {
    EXPECT_EQ(BannerSize::RoundHalfToEven(0.5), 0);
    EXPECT_EQ(BannerSize::RoundHalfToEven(1.5), 2);
    EXPECT_EQ(BannerSize::RoundHalfToEven(2.5), 2);
    EXPECT_EQ(BannerSize::RoundHalfToEven(2.51), 3);
    EXPECT_EQ(BannerSize::RoundHalfToEven(131.25), 131);
}
