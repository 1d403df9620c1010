#include <gtest/gtest.h>

#include "platform/render/CanvasLayout.h"

using namespace Quillfen::Platform;

namespace {

TEST(CanvasLayoutTest, MatchFollowsTheScreenShape) {
    struct Case {
        Vector2 screen;
        float match;
    };
    for (const Case c : {Case{{1080, 1920}, 0},                       // a tall phone fits the width
                         Case{{1536, 2048}, 1},                       // a tablet fits the height
                         Case{{1000, 1600}, 0},                       // exactly 1.6 still fits the width
                         Case{{1000, 1599}, 1}, Case{{960, 540}, 1},  // a landscape desktop window
                         Case{{0, 0}, 0}}) {
        EXPECT_EQ(CanvasLayout::MatchForScreen(c.screen), c.match) << c.screen.x << "x" << c.screen.y;
    }
}

TEST(CanvasLayoutTest, ScaleFactorBlendsWidthAndHeight) {
    const Vector2 reference = CanvasLayout::kReferenceResolution;
    struct Case {
        Vector2 screen;
        float match;
        float scale;
    };
    for (const Case c : {Case{{1440, 2560}, 0, 1.3333333f}, Case{{1080, 1920}, 0, 1},
                         Case{{540, 960}, 0, 0.5f}, Case{{1536, 2048}, 1, 2048.0f / 1920},
                         Case{{1080, 3840}, 0.5f, 1.4142135f}, Case{{0, 1920}, 0, 0}}) {
        EXPECT_NEAR(CanvasLayout::ScaleFactor(c.screen, reference, c.match), c.scale, 1e-5) << c.screen.x;
    }
}

// A canvas point maps to the screen with one scale on both axes, so shapes keep their proportions
// at every window size, and the canvas always covers the window exactly.
TEST(CanvasLayoutTest, ResizingKeepsAspectAndCoversTheScreen) {
    for (const Vector2 screen :
         {Vector2{540, 960}, Vector2{800, 960}, Vector2{1536, 2048}, Vector2{300, 1200}}) {
        const CanvasLayout layout(screen);
        const Vector2 origin = layout.ToScreen({100, 100});
        const Vector2 corner = layout.ToScreen({300, 300});
        EXPECT_NEAR(corner.x - origin.x, origin.y - corner.y, 1e-3) << screen.x << "x" << screen.y;
        const Vector2 size = layout.CanvasSize();
        EXPECT_NEAR(layout.ToScreen({size.x, size.y}).x, screen.x, 1e-3);
        EXPECT_NEAR(layout.ToScreen({size.x, size.y}).y, 0, 1e-3);
        const Vector2 back = layout.ToCanvas(layout.ToScreen({123, 456}));
        EXPECT_NEAR(back.x, 123, 1e-3);
        EXPECT_NEAR(back.y, 456, 1e-3);
    }
    // The fitted side of the reference always fills the screen.
    EXPECT_NEAR(CanvasLayout({540, 960}).CanvasSize().x, 1080, 1e-3);
    EXPECT_NEAR(CanvasLayout({1536, 2048}).CanvasSize().y, 1920, 1e-3);
}

}  // namespace
