/*
 * Checks distance fog first as arithmetic on one colour, then in the pixels of a rendered frame.
 * The second test draws into an offscreen window, saves the picture and reads it back, finding
 * each sample pixel through the same camera that placed the shapes.
 */
#include <gtest/gtest.h>

#include <memory>

#include "RenderTestSupport.h"
#include "platform/render/DrawList.h"
#include "platform/render/Window.h"

using namespace Quillfen::Platform;
using RenderTest::Picture;

namespace {

TEST(DrawListTest, FogHazesByDistanceAndKeepsAlpha) {
    DrawList::Fog fog{true, {0, 0, 1, 1}, 10, 30};
    struct Case {
        float depth;
        Color expected;
    };
    const Color red{1, 0, 0, 0.5f};
    // Fog runs from 10 to 30, so depth 20 is halfway: (20 - 10) / 20 = 0.5 mixes red and blue
    // equally. Alpha stays 0.5 although the fog's own is 1.
    for (const Case c : {Case{5, red}, Case{10, red}, Case{20, {0.5f, 0, 0.5f, 0.5f}}, Case{30, {0, 0, 1, 0.5f}},
                         Case{500, {0, 0, 1, 0.5f}}}) {
        EXPECT_EQ(fog.Apply(red, c.depth), c.expected) << c.depth;
    }
    fog.enabled = false;
    EXPECT_EQ(fog.Apply(red, 500), red);
}

// A road seen from above its near end: with fog its far end takes the fog's colour, its near end
// keeps its own, and a box past the fog's end is all fog.
TEST(DrawListTest, LongGroundFadesAlongItsLength) {
    Window window;
    Window::Options options;
    options.offscreen = true;
    ASSERT_EQ(window.Open(options).status, Window::OpenStatus::Opened);
    Renderer renderer(window.RendererHandle());
    const CameraProjection camera({{0, 3, -2}, {15, 0, 0}}, renderer.OutputSize());
    DrawList list;
    list.SetFog({true, {0, 0, 0, 1}, 5, 60});
    list.AddWorldQuad(camera, {{{-3, 0, 80}, {3, 0, 80}, {3, 0, 0}, {-3, 0, 0}}}, {1, 1, 1, 1}, nullptr);
    list.AddCube(camera, {{0, 1, 70}, {2, 2, 2}}, {1, 0, 0, 1});
    renderer.Clear({0, 0, 0, 1});
    list.Submit(renderer);
    const std::string path = RenderTest::TempFile("fog.png");
    std::string error;
    ASSERT_TRUE(renderer.SavePng(path, error)) << error;
    const Picture picture(path);
    ASSERT_TRUE(picture.Loaded());
    auto at = [&](Vector3 world) {
        const Vector3 s = camera.WorldToScreenPoint(world);
        // Screen points count y from the bottom and picture rows from the top, hence the flip by
        // the window's 960 pixels.
        return picture.At(static_cast<int>(s.x), 960 - static_cast<int>(s.y));
    };
    // The x of -2 keeps the farther samples clear of the box, which spans -1 to 1.
    const int nearGrey = at({0, 0, 3}).g, middleGrey = at({-2, 0, 30}).g, farGrey = at({-2, 0, 75}).g;
    EXPECT_GT(nearGrey, 200);
    EXPECT_LT(middleGrey, nearGrey);
    EXPECT_GT(middleGrey, farGrey);
    EXPECT_LT(farGrey, 20);
    EXPECT_LT(at({0, 1, 69}).r, 20);  // the box has faded away
}

}  // namespace
