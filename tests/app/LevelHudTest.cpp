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
