#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "app/GameWindow.h"
#include "platform/engine/Camera.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Node.h"
#include "platform/engine/ParticleEffect.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TrailEffect.h"
#include "platform/render/LookDrawers.h"

using namespace Quillfen::Platform;
using Quillfen::App::GameWindow;
using RenderTest::Picture;

namespace {

class Slide : public Component {
public:
    Vector3 velocity{0, 0, 4};

protected:
    void Update() override {
        GetNode().SetLocalPosition(GetNode().GetLocalPosition() + velocity * (1.0f / 60));
    }
};

// A small level: a camera above and behind a road, boxes on it, a sprite, a spark burst and a
// moving trail, drawn by the engine's look components through the main camera.
class LookDrawersTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = SceneLoader::ActiveScene();
        Node* cameraNode = scene->CreateNode("Main Camera");
        cameraNode->SetLocalPosition({0, 4, -6});
        cameraNode->SetLocalEulerAngles({20, 0, 0});
        cameraNode->AddComponent<Camera>();

        road = Add("road", {0, 0, 20}, {0.5f, 1, 4}, "Plane", {0.3f, 0.3f, 0.35f, 1});
        nearBox = Add("box", {0, 0.5f, 4}, {1, 1, 1}, "Cube", {1, 0.1f, 0.1f, 1});
        // Beyond the middle of the road, so its centre is farther than the road's.
        Add("far box", {1.5f, 0.5f, 30}, {1, 1, 1}, "Cube", {0.1f, 0.3f, 1, 1});
        Add("hidden box", {-1.5f, 0.5f, 6}, {1, 1, 1}, "Cube", {0, 1, 0, 1})->SetActive(false);

        Node* sprite = scene->CreateNode("coin");
        sprite->SetLocalPosition({-1.5f, 1, 8});
        sprite->AddComponent<SpriteRenderer>()->color = {1, 0.85f, 0.1f, 1};

        Node* burst = scene->CreateNode("hit");
        burst->SetLocalPosition({0, 2, 6});
        sparks = burst->AddComponent<ParticleEffect>();
        sparks->looping = true;
        sparks->Play();

        Node* mover = scene->CreateNode("held note");
        mover->SetLocalPosition({1.5f, 0.2f, 2});
        mover->AddComponent<Slide>();
        trail = mover->AddComponent<TrailEffect>();
        trail->time = 1;
        trail->width = 0.5f;
        trail->color = {{0.2f, 1, 1, 1}, {0.2f, 1, 1, 0}};
    }
    void TearDown() override { SceneLoader::Shutdown(); }

    Node* Add(const char* name, Vector3 at, Vector3 scale, const char* mesh, Color color) {
        Node* n = scene->CreateNode(name);
        n->SetLocalPosition(at);
        n->SetLocalScale(scale);
        auto* look = n->AddComponent<MeshRenderer>();
        look->meshName = mesh;
        look->color = color;
        return n;
    }

    Scene* scene = nullptr;
    Node* road = nullptr;
    Node* nearBox = nullptr;
    ParticleEffect* sparks = nullptr;
    TrailEffect* trail = nullptr;
};

TEST_F(LookDrawersTest, EveryLookIsDrawnWhereTheCameraSeesIt) {
    GameWindow game;
    GameWindow::Options options;
    options.window.offscreen = true;
    options.fixedFrameTime = 1.0f / 60;
    options.maxFrames = 20;
    options.screenshotPath = RenderTest::TempFile("looks.png");
    options.screenshotAt = 0.3;
    ASSERT_EQ(game.Open(options).status, Window::OpenStatus::Opened);
    game.clearColor = Color::Black();
    const auto result = game.Run({});
    ASSERT_TRUE(result.screenshotTaken) << result.error;

    // Road, two boxes, the sprite, twelve sparks and the trail; the inactive box is left out.
    EXPECT_EQ(game.GetSceneRenderer().LastList().ItemCount(), 1u + 2 + 1 + LookDrawers::kSparks + 1);
    EXPECT_GT(trail->PointCount(), 10u);

    const Picture picture(options.screenshotPath);
    ASSERT_TRUE(picture.Loaded());
    CameraProjection camera;
    ASSERT_TRUE(GameWindow::MainCameraProjection({540, 960}, camera));
    auto at = [&](Vector3 world) {
        const Vector3 s = camera.WorldToScreenPoint(world);
        return picture.At(static_cast<int>(s.x), 960 - static_cast<int>(s.y));
    };
    const auto box = at({0, 0.5f, 3.5f});  // the front face of the near box
    EXPECT_GT(box.r, 120);
    EXPECT_LT(box.g, 40);
    const auto roadPixel = at({-0.5f, 0, 30});
    EXPECT_NEAR(roadPixel.r, 77, 3);
    EXPECT_NEAR(roadPixel.b, 89, 3);
    const auto farBox = at({1.5f, 0.5f, 29.5f});  // stands on the road, not under it
    EXPECT_GT(farBox.b, 120);
    EXPECT_LT(farBox.r, 40);
    const auto coin = at({-1.5f, 1, 8});
    EXPECT_GT(coin.r, 200);
    EXPECT_GT(coin.g, 180);
    const auto hidden = at({-1.5f, 0.5f, 6});  // the hidden box's place shows the road
    EXPECT_EQ(hidden.g, roadPixel.g);
    EXPECT_EQ(at({0, 10, 40}).r, 0);                      // the sky behind everything
    const auto ribbon = at(trail->GetPoint(3).position);  // a young part of the trail
    EXPECT_GT(ribbon.g, 100);
    EXPECT_GT(ribbon.b, 100);
}

TEST_F(LookDrawersTest, FinishedEffectsAndEmptyTrailsDrawNothing) {
    sparks->Clear();
    trail->Clear();
    SceneRenderer renderer;
    LookDrawers::Register(renderer, nullptr);
    CameraProjection camera;
    ASSERT_TRUE(GameWindow::MainCameraProjection({540, 960}, camera));
    renderer.Gather(camera);
    EXPECT_EQ(renderer.LastList().ItemCount(), 4u);  // road, two boxes, sprite
    Add("beyond the far plane", {0, 0.5f, 2000}, {1, 1, 1}, "Cube", {1, 1, 1, 1});
    renderer.Gather(camera);
    EXPECT_EQ(renderer.LastList().ItemCount(), 4u);
    // The road first, as ground, then the rest back to front.
    std::vector<float> order = renderer.LastList().DrawOrder();
    const CameraProjection::Settings& eye = camera.GetSettings();
    EXPECT_NEAR(order.front(), camera.ToView(road->GetPosition()).z, 1e-3) << eye.position.z;
    order.erase(order.begin());
    EXPECT_TRUE(std::is_sorted(order.rbegin(), order.rend()));
}

}  // namespace
