/*
 * Checks how a Camera converts between world, viewport and screen points, and how Screen's size
 * feeds into that. Each test sets the screen size first, then places a camera on a new node of the
 * active scene and compares results within a small tolerance.
 */
#include <gtest/gtest.h>

#include "platform/engine/Camera.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Screen.h"

using namespace Quillfen::Platform;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

Camera* MakeCamera(Vector3 position, Vector3 euler) {
    Node* n = SceneLoader::ActiveScene()->CreateNode("camera");
    n->SetPosition(position);
    n->SetLocalEulerAngles(euler);
    return n->AddComponent<Camera>();
}

TEST(CameraTest, WhatIsStraightAheadIsInTheMiddleOfTheScreen) {
    Screen::SetSize(1080, 1920);
    Camera* cam = MakeCamera({0, 5, -10}, {0, 0, 0});
    EXPECT_EQ(Camera::Main(), cam);
    // The point is 10 units ahead of a camera at z = -10, so it lands at half of 1080 by 1920,
    // with that depth as z.
    ExpectNear(cam->WorldToScreenPoint({0, 5, 0}), {540, 960, 10});
    ExpectNear(cam->ViewportToWorldPoint({0.5f, 0.5f, 3}), {0, 5, -7});
    // The top edge of the view at depth d is d * tan(fov / 2) above the axis.
    ExpectNear(cam->ViewportToWorldPoint({0.5f, 1, 10}), {0, 5 + 10 * std::tan(0.5236f), 0}, 1e-2f);
}

TEST(CameraTest, ATiltedCameraLooksDownAndRoundTripsItsPoints) {
    Screen::SetSize(1080, 1920);
    ExpectNear(MakeCamera({0, 10, 0}, {90, 0, 0})->Forward(), {0, -1, 0});
    ExpectNear(MakeCamera({0, 0, 0}, {0, 90, 0})->Forward(), {1, 0, 0});
    Camera* cam = MakeCamera({1, 8, -12}, {30, 10, 5});
    for (Vector3 screen :
         {Vector3{0, 0, 3}, Vector3{540, 960, 3}, Vector3{1000, 200, 25}, Vector3{-50, 2500, 7}}) {
        // The last point, (-50, 2500), lies off the screen and must survive the round trip too.
        ExpectNear(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(screen)), screen, 0.05f);
    }
}

TEST(CameraTest, TheScreenSizeSetsTheAspect) {
    Screen::SetSize(2000, 1000);
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(cam->Aspect(), 2);
    // Sizes below 1 are raised to 1, which keeps a zero height out of the aspect.
    Screen::SetSize(0, -5);
    EXPECT_EQ(Screen::Width(), 1);
    EXPECT_EQ(Screen::Height(), 1);
}

}  // namespace
