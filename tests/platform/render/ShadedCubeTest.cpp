/*
 * Checks the faces ShadedCube returns for a box seen by a camera, and the brightness it gives each
 * direction. No window or renderer is needed, since the faces and shades are plain values.
 */
#include <gtest/gtest.h>

#include "platform/render/ShadedCube.h"

using namespace Quillfen::Platform;

namespace {

TEST(ShadedCubeTest, OnlyFacesTurnedToTheCameraAreDrawn) {
    struct Case {
        const char* what;
        CameraProjection::Settings camera;
        ShadedCube::Shape shape;
        std::size_t faces;
    };
    // Raising the camera by 3 adds the top to the front face, and moving it 2 sideways as well
    // adds a third. A box turned by 45 degrees shows two sides.
    const Case cases[] = {
        {"straight on", {}, {{0, 0, 5}}, 1},
        {"from above", {{0, 3, 0}}, {{0, 0, 5}}, 2},
        {"from above and the side", {{2, 3, 0}}, {{0, 0, 5}}, 3},
        {"turned 45 degrees", {}, {{0, 0, 5}, Vector3::One(), {0, 45, 0}}, 2},
        {"behind the camera", {}, {{0, 0, -5}}, 0},
    };
    const Color red{1, 0, 0, 1};
    for (const Case& c : cases) {
        const CameraProjection camera(c.camera, {540, 960});
        EXPECT_EQ(ShadedCube::VisibleFaces(camera, c.shape, red).size(), c.faces) << c.what;
    }
}

TEST(ShadedCubeTest, UnlitBoxesKeepTheirColourOnEveryFace) {
    const CameraProjection camera({{2, 3, 0}}, {540, 960});
    const Color gold{1, 0.8f, 0.2f, 1};
    ShadedCube::Shape shape{{0, 0, 5}};
    shape.lit = false;
    const auto faces = ShadedCube::VisibleFaces(camera, shape, gold);
    ASSERT_EQ(faces.size(), 3u);
    for (const auto& f : faces) EXPECT_EQ(f.color, gold);
    shape.lit = true;
    // Lighting is the only change, so the three faces asserted above are still there and index 0
    // exists.
    EXPECT_NE(ShadedCube::VisibleFaces(camera, shape, gold)[0].color, gold);
}

TEST(ShadedCubeTest, TopIsLitMostAndNoFaceIsBlack) {
    const float top = ShadedCube::Shade({0, 1, 0});
    const float front = ShadedCube::Shade({0, 0, -1});
    const float right = ShadedCube::Shade({1, 0, 0});
    const float bottom = ShadedCube::Shade({0, -1, 0});
    EXPECT_GT(top, front);
    EXPECT_GT(front, right);
    EXPECT_GT(bottom, 0.3f);
    EXPECT_LE(top, 1.0f);
}

}  // namespace
