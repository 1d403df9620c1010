#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/render/Window.h"

using Quillfen::Platform::Window;
using Placement = Window::Placement;

// The window the game opens by itself on common displays (usable areas, the task bar already
// taken off): portrait 9:16, as large as fits below a title bar, never above full HD, centred.
TEST(WindowFitTest, TheLargestPortraitWindowThatFitsTheDisplay) {
    struct Case {
        Placement usable;
        Placement expected;
    };
    const Case cases[] = {
        {{0, 0, 1366, 768}, {476, 32, 414, 736}},
        {{0, 0, 1920, 1080}, {665, 32, 589, 1048}},
        {{0, 0, 3840, 2160}, {1380, 136, 1080, 1920}},
        // A task bar on top and a second display to the right: the area's own corner counts.
        {{1920, 40, 1366, 728}, {1920 + 487, 72, 391, 696}},
        // A narrow area limits the width instead.
        {{0, 0, 400, 1200}, {0, 260, 400, 711}},
    };
    for (const Case& c : cases) {
        const Placement got = Window::FitPortrait(c.usable);
        EXPECT_EQ(got, c.expected) << c.usable.width << "x" << c.usable.height << " gave " << got.x << ","
                                   << got.y << " " << got.width << "x" << got.height;
        EXPECT_TRUE(Window::Fits(got, c.usable));
    }
}

// A remembered window is reused only where it still lies wholly on the display.
TEST(WindowFitTest, ARememberedWindowMustStillFit) {
    const Placement display{0, 0, 1920, 1080};
    struct Case {
        Placement window;
        bool fits;
    };
    const Case cases[] = {
        {{100, 50, 540, 960}, true},
        {{100, 20, 540, 960}, false},   // its title bar would be above the display
        {{1500, 50, 540, 960}, false},  // off the right edge (a display that got smaller)
        {{100, 50, 540, 1040}, false},  // below the bottom
        {{-10, 50, 540, 960}, false},
        {{100, 50, 100, 200}, false},  // too small to play
    };
    for (const Case& c : cases) EXPECT_EQ(Window::Fits(c.window, display), c.fits) << c.window.x << "," << c.window.y;
}

// Fullscreen covers the whole display with the drawing area, and going back restores the window
// where it was; the remembered placement is the windowed one all along.
TEST(WindowFitTest, FullscreenCoversTheDisplayAndGoesBack) {
    Window window;
    Window::Options options;
    options.offscreen = true;
    options.width = 540;
    options.height = 960;
    ASSERT_EQ(window.Open(options).status, Window::OpenStatus::Opened);
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    const auto windowed = window.CurrentPlacement();
    ASSERT_TRUE(windowed.has_value());
    window.SetFullscreen(true);
    SDL_PumpEvents();
    EXPECT_TRUE(window.IsFullscreen());
    EXPECT_EQ(window.PixelSize().x, static_cast<float>(display.w));
    EXPECT_EQ(window.PixelSize().y, static_cast<float>(display.h));
    EXPECT_EQ(window.CurrentPlacement(), windowed);
    window.SetFullscreen(false);
    SDL_PumpEvents();
    EXPECT_FALSE(window.IsFullscreen());
    EXPECT_EQ(window.PixelSize().x, 540.0f);
    EXPECT_EQ(window.PixelSize().y, 960.0f);
}
