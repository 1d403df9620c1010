#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/CameraProjection.h"

using namespace Quillfen::Platform;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3) << what;
}

TEST(CameraProjectionTest, KnownPointsLandWhereTheyShould) {
    struct Case {
        const char* what;
        Vector3 position, euler, world, screen;
    };
    // 90 degrees of vertical view over 200 x 100 pixels: at distance 10 the view is 20 units high.
    const Case cases[] = {
        {"straight ahead", {}, {}, {0, 0, 10}, {100, 50, 10}},
        {"top edge", {}, {}, {0, 10, 10}, {100, 100, 10}},
        {"right, halfway", {}, {}, {10, 0, 10}, {150, 50, 10}},
        {"camera moved", {5, 1, -10}, {}, {5, 1, 0}, {100, 50, 10}},
        {"turned right", {}, {0, 90, 0}, {10, 0, 0}, {100, 50, 10}},
        {"looking down", {0, 10, 0}, {90, 0, 0}, {0, 0, 0}, {100, 50, 10}},
        {"tilted down, point ahead appears high", {}, {45, 0, 0}, {0, 0, 10}, {100, 100, 7.0710678f}},
    };
    for (const Case& c : cases) {
        const CameraProjection camera({c.position, c.euler, 90, 0.3f, 1000}, {200, 100});
        const Vector3 screen = camera.WorldToScreenPoint(c.world);
        ExpectNear(screen, c.screen, c.what);
        ExpectNear(camera.ScreenToWorldPoint(screen), c.world, c.what);
    }
}

TEST(CameraProjectionTest, PointsBehindTheCameraHaveNoDepth) {
    const CameraProjection camera({}, {200, 100});
    EXPECT_LE(camera.WorldToScreenPoint({0, 0, -5}).z, 0);
}

// A road that runs under the camera is cut at the near plane instead of folding over the screen.
TEST(CameraProjectionTest, PolygonsAreCutAtTheNearPlane) {
    const CameraProjection camera({{0, 2, 0}, {20, 0, 0}, 60, 0.3f, 1000}, {540, 960});
    const std::vector<Vector3> road{{-2, 0, -10}, {2, 0, -10}, {2, 0, 50}, {-2, 0, 50}};
    const std::vector<Vector2> points = camera.ProjectPolygon(road);
    ASSERT_GE(points.size(), 4u);
    for (const Vector2 p : points) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_GT(p.y, 0);  // the far end lies below the top of the screen
    }
    EXPECT_TRUE(camera.ProjectPolygon({{-1, 0, -5}, {1, 0, -5}, {0, 1, -5}}).empty());
}

}  // namespace
