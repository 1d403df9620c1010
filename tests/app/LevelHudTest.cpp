// The HUD's canvas fitted into windows of every shape.
#include <gtest/gtest.h>

#include "app/LevelHud.h"

using Quillfen::App::LevelHud;

TEST(LevelHudTest, TheCanvasFitsByWidthOnNarrowScreensAndByHeightOnWideOnes) {
    struct Case {
        float w, h, scale;
    };
    for (const Case c : {Case{540, 960, 0.5f}, Case{1080, 1920, 1}, Case{400, 1000, 400.0f / 1080},
                         Case{1920, 1080, 1080.0f / 1920}, Case{0, 960, 1}}) {
        const float scale = LevelHud::Scale({c.w, c.h});
        EXPECT_FLOAT_EQ(scale, c.scale) << c.w << " x " << c.h;
        // The whole canvas stays inside the window.
        if (c.w > 0) {
            EXPECT_LE(LevelHud::ReferenceWidth * scale, c.w + 0.01f);
            EXPECT_LE(LevelHud::ReferenceHeight * scale, c.h + 0.01f);
        }
    }
}

// The band across a frozen level never covers the continue offer, and after a continue it tells
// the player that a tap goes on instead of still saying the level halted.
TEST(LevelHudTest, TheHaltBandGivesWayToPopupsAndTellsARestoredLevelToTap) {
    using Band = LevelHud::HaltBand;
    struct Case {
        bool frozen, tutorial, popupShown, restored;
        Band band;
    };
    for (const Case c : {Case{false, false, false, false, Band::None}, Case{true, false, false, false, Band::Halted},
                         Case{true, true, false, false, Band::None}, Case{true, false, true, false, Band::None},
                         Case{true, false, false, true, Band::TapToContinue},
                         Case{true, false, true, true, Band::None}, Case{false, false, false, true, Band::None}}) {
        EXPECT_EQ(LevelHud::HaltBandFor(c.frozen, c.tutorial, c.popupShown, c.restored), c.band)
            << c.frozen << c.tutorial << c.popupShown << c.restored;
    }
}
