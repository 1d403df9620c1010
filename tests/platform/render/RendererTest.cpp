/*
 * Draws shapes and text through the renderer on an offscreen window, saves the output with SavePng
 * and reads the file back as a Picture, so the checks see the pixels that were really written.
 * Line breaking, glyph counts and UTF-8 decoding are asked of the text cache directly. The fixture
 * gives each of its tests a fresh window and renderer; the window tests open their own, after
 * setting SDL's driver in the environment.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "RenderTestSupport.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextCache.h"
#include "platform/render/Window.h"

using namespace Quillfen::Platform;
using RenderTest::Picture;

namespace {

using RendererTest = RenderTest::OffscreenTest;

TEST_F(RendererTest, ScreenshotHasThePrimitivesWhereTheyWereDrawn) {
    ASSERT_EQ(renderer->OutputSize(), (Vector2{540, 960}));
    renderer->Clear({0, 0, 1, 1});
    renderer->DrawRect({10, 10, 100, 50}, {1, 0, 0, 1});
    // Half of 540 is 270, so the bar ends at x = 270: the probe at 100 is green and the one at 400
    // still shows the blue background.
    renderer->DrawImage(nullptr, {0, 900, 540, 60}, {0, 1, 0, 1}, {ImageFill::Method::Horizontal, 0.5f});
    // A quarter of the height of 100 is filled from the bottom, y 175 to 200, which puts the probe
    // at y = 190 inside and the one at y = 110 above it.
    renderer->DrawImage(nullptr, {500, 100, 40, 100}, {1, 1, 0, 1}, {ImageFill::Method::Vertical, 0.25f});
    const CameraProjection camera({}, renderer->OutputSize());
    renderer->DrawCube(camera, {{0, 0, 5}}, {1, 0, 0, 1});
    renderer->DrawQuad({300, 300}, {340, 300}, {340, 340}, {300, 340}, {1, 1, 1, 0.5f});
    const std::string path = RenderTest::TempFile("primitives.png");
    std::string error;
    ASSERT_TRUE(renderer->SavePng(path, error)) << error;

    const Picture picture(path);
    ASSERT_TRUE(picture.Loaded());
    // At does no range check, so a narrower picture has to stop the test before the probes.
    ASSERT_EQ(picture.Width(), 540);
    struct Probe {
        int x, y, r, g, b;
    };
    for (const Probe p :
         {Probe{50, 30, 255, 0, 0},      // the rectangle
          Probe{200, 30, 0, 0, 255},     // the background beside it
          Probe{100, 930, 0, 255, 0},    // the left half of the bar
          Probe{400, 930, 0, 0, 255},    // its unfilled right half
          Probe{520, 190, 255, 255, 0},  // the bottom quarter of the vertical bar
          Probe{520, 110, 0, 0, 255}, Probe{320, 320, 128, 128, 255}}) {  // half-transparent white over blue
        // White at alpha 0.5 over blue gives about 128, 128, 255; the tolerance of 2 leaves room
        // for rounding in the blend.
        const auto c = picture.At(p.x, p.y);
        EXPECT_NEAR(c.r, p.r, 2) << p.x << "," << p.y;
        EXPECT_NEAR(c.g, p.g, 2) << p.x << "," << p.y;
        EXPECT_NEAR(c.b, p.b, 2) << p.x << "," << p.y;
    }
    // The cube's front face, dimmer than full red, at the centre of the screen.
    const auto centre = picture.At(270, 480);
    EXPECT_GT(centre.r, 60);
    EXPECT_LT(centre.r, 255);
    EXPECT_EQ(centre.g, 0);
    // A finished save leaves no file with the .part ending beside the picture.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

// TempFile only joins the path and creates no folders, so the write has nowhere to go. The reason
// has to name the file.
TEST_F(RendererTest, ScreenshotToAMissingFolderFailsWithAReason) {
    renderer->Clear({0, 0, 0, 1});
    std::string error;
    EXPECT_FALSE(renderer->SavePng(RenderTest::TempFile("no/such/folder/shot.png"), error));
    EXPECT_NE(error.find("shot.png"), std::string::npos) << error;
}

TEST_F(RendererTest, TextIsDrawnInItsBoxAndItsGlyphsAreReused) {
    renderer->Clear({0, 0, 0, 1});
    TextStyle style;
    style.pixelSize = 64;
    style.bold = true;
    style.horizontal = TextStyle::Horizontal::Center;
    style.vertical = TextStyle::Vertical::Middle;
    ASSERT_TRUE(renderer->DrawText("1234", style, {0, 400, 540, 160}, {1, 1, 1, 1}))
        << renderer->Text().Error();
    const long afterFirst = renderer->Text().GlyphsRasterised();
    // Four different digits make four glyphs.
    EXPECT_EQ(afterFirst, 4);
    // The style is unchanged and only the box and the order of digits differ; the space adds
    // nothing to the count either.
    ASSERT_TRUE(renderer->DrawText("4321 1", style, {0, 0, 540, 100}, {1, 1, 1, 1}));
    EXPECT_EQ(renderer->Text().GlyphsRasterised(), afterFirst);  // the same digits, no new glyphs

    const std::string path = RenderTest::TempFile("text.png");
    std::string error;
    ASSERT_TRUE(renderer->SavePng(path, error)) << error;
    const Picture picture(path);
    ASSERT_TRUE(picture.Loaded());
    int inside = 0, outside = 0;
    for (int y = 0; y < 960; y += 2) {
        for (int x = 0; x < 540; x += 2) {
            const bool lit = picture.At(x, y).r > 128;
            // The box is 540 wide, but centred text should stay between x = 100 and 440. Lit
            // pixels in the box's rows beyond those limits therefore count as outside.
            const bool inBox = y >= 400 && y < 560 && x > 100 && x < 440;
            // The second text was drawn into the top 100 rows, so light there is expected and
            // counts for neither side.
            const bool inTop = y < 100;
            if (lit && inBox) ++inside;
            if (lit && !inBox && !inTop) ++outside;
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

TEST_F(RendererTest, LongTextWrapsAtSpaces) {
    TextStyle style;
    style.pixelSize = 30;
    style.wrap = true;
    const auto lines = renderer->Text().BreakLines("one two three four five six", style, 150);
    ASSERT_GT(lines.size(), 1u);
    for (const auto& line : lines) EXPECT_LE(line.width, 150);
    // The newline at the end opens a third, empty line after "a" and "b".
    EXPECT_EQ(renderer->Text().BreakLines("a\nb\n", style, 1000).size(), 3u);
    const auto wide = renderer->Text().BreakLines("unbreakablewordthatiswide", style, 50);
    EXPECT_EQ(wide.size(), 1u);  // a word wider than the box keeps its line
    // C3 A9 is the two-byte form of U+00E9. FF can't occur in UTF-8, so it turns into the
    // replacement character instead of being dropped.
    EXPECT_EQ(TextCache::DecodeUtf8("a\xC3\xA9\xFF"), (std::u32string{U'a', U'\u00E9', U'\uFFFD'}));
}

// SDL_VIDEODRIVER=offscreen from the environment (as tests and captures set it) gets the same
// renderer as the offscreen option, which follows a resize.
TEST(WindowTest, OffscreenFromTheEnvironmentFollowsResizes) {
    // Has to be set before Open, which is given no offscreen option here. The environment belongs
    // to the whole process, so the value outlives this test.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Window window;
    ASSERT_EQ(window.Open({}).status, Window::OpenStatus::Opened);
    EXPECT_EQ(window.RendererName(), "software");
    window.SetSize(900, 700);
    window.PollEvents({});
    Renderer renderer(window.RendererHandle());
    renderer.Clear({1, 0, 0, 1});
    const std::string path = RenderTest::TempFile("resized-window.png");
    std::string error;
    ASSERT_TRUE(renderer.SavePng(path, error)) << error;
    const Picture picture(path);
    ASSERT_TRUE(picture.Loaded());
    EXPECT_EQ(picture.Width(), 900);
    // x = 880 lies beyond the usual width of 540, so red there shows that the clear reached the
    // new area.
    EXPECT_EQ(picture.At(880, 680).r, 255);
}

TEST(WindowTest, NoDisplayIsReportedAsSuch) {
    // The x11 driver needs a display to connect to. With the driver fixed and both display
    // variables gone, Open has to report NoDisplay and leave the window closed.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    Window window;
    const Window::OpenResult result = window.Open({});
    EXPECT_EQ(result.status, Window::OpenStatus::NoDisplay);
    EXPECT_NE(result.message.find("no display"), std::string::npos);
    EXPECT_FALSE(window.IsOpen());
}

}  // namespace
