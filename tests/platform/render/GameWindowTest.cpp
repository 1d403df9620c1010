#include <gtest/gtest.h>

#include <SDL.h>

#include "RenderTestSupport.h"
#include "app/GameWindow.h"
#include "platform/engine/Component.h"
#include "platform/engine/Input.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Time.h"
#include "platform/render/CanvasLayout.h"
#include "platform/services/AdService.h"

using namespace Quillfen::Platform;
using Quillfen::App::GameWindow;
using RenderTest::Picture;

namespace {

// A look of our own: a coloured box of the node's scale at the node's position.
class TestBoxLook : public Component {
public:
    Color color{1, 0, 0, 1};
};

class FrameCounter : public Component {
public:
    int updates = 0;

protected:
    void Update() override { ++updates; }
};

// What the engine's input shows the game in each frame.
class TouchLog : public Component {
public:
    struct Seen {
        int finger;
        TouchPhase phase;
        Vector2 position;
    };
    std::vector<std::vector<Seen>> frames;

protected:
    void Update() override {
        std::vector<Seen> now;
        for (std::size_t i = 0; i < Input::GetTouchCount(); ++i) {
            const Touch t = Input::GetTouch(i);
            now.push_back({t.fingerId, t.phase, t.position});
        }
        frames.push_back(now);
    }
};

class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        options.window.offscreen = true;
        options.fixedFrameTime = 1.0f / 60;
        options.maxFrames = 30;
        game.GetSceneRenderer().RegisterLook<TestBoxLook>([](const TestBoxLook& look, const Node& node,
                                                             const CameraProjection& camera,
                                                             DrawList& list) {
            list.AddCube(camera, {node.GetPosition(), node.GetLocalScale()}, look.color);
        });
        callbacks.camera = [](Vector2 viewport) { return CameraProjection({}, viewport); };
    }
    void TearDown() override {
        SceneLoader::Shutdown();
        Input::Reset();
    }

    Node* AddBox(Vector3 at, Vector3 size, Color color) {
        Node* node = SceneLoader::ActiveScene()->CreateNode("box");
        node->SetLocalPosition(at);
        node->SetLocalScale(size);
        node->AddComponent<TestBoxLook>()->color = color;
        return node;
    }

    GameWindow game;
    GameWindow::Options options;
    GameWindow::Callbacks callbacks;
};

TEST_F(GameWindowTest, StepsTheEngineDrawsTheSceneAndTakesTheScreenshot) {
    options.screenshotPath = RenderTest::TempFile("scene.png");
    options.screenshotAt = 0.25;
    options.frameStats = true;
    options.statsWarmup = 0;
    ASSERT_EQ(game.Open(options).status, Window::OpenStatus::Opened);
    game.clearColor = Color::Black();

    auto* counter = SceneLoader::ActiveScene()->CreateNode("counter")->AddComponent<FrameCounter>();
    AddBox({0, 0, 5}, {1, 1, 1}, {1, 0, 0, 1});   // near: covers the middle
    AddBox({0, 0, 10}, {4, 4, 1}, {0, 0, 1, 1});  // far and larger, added later
    AddBox({-3, 2, 6}, {1, 1, 1}, {0, 1, 0, 1})->SetActive(false);
    int drawnOverlays = 0;
    callbacks.drawOverlay = [&](Renderer&) { ++drawnOverlays; };

    const GameWindow::RunResult result = game.Run(callbacks);
    EXPECT_EQ(result.frames, 30);
    EXPECT_TRUE(result.screenshotTaken) << result.error;
    EXPECT_EQ(counter->updates, 30);
    EXPECT_EQ(drawnOverlays, 30);
    EXPECT_NEAR(Time::TimeSinceStart(), 0.5f, 1e-4);
    ASSERT_NE(game.Stats().Find(FrameStats::kTotal), nullptr);
    EXPECT_EQ(game.Stats().Find(FrameStats::kTotal)->Count(), 30u);

    const Picture picture(options.screenshotPath);
    ASSERT_TRUE(picture.Loaded());
    const auto centre = picture.At(270, 480);
    EXPECT_GT(centre.r, 100);  // the near box over the far one
    EXPECT_EQ(centre.b, 0);
    const auto beside = picture.At(270 + 120, 480);
    EXPECT_GT(beside.b, 100);  // the far box shows around it
    EXPECT_EQ(beside.r, 0);
    // The inactive node's box is not drawn.
    const CameraProjection camera({}, {540, 960});
    const Vector3 hidden = camera.WorldToScreenPoint({-3, 2, 6});
    EXPECT_EQ(picture.At(static_cast<int>(hidden.x), 960 - static_cast<int>(hidden.y)).g, 0);
}

// Pressing keys and a mouse button through SDL reaches the game as pointer events and actions.
TEST_F(GameWindowTest, EventsReachTheGameEachFrame) {
    options.maxFrames = 3;
    ASSERT_EQ(game.Open(options).status, Window::OpenStatus::Opened);
    std::vector<PointerEvent> pointers;
    std::vector<KeyAction> keys;
    callbacks.pointer = [&](const PointerEvent& e) { pointers.push_back(e); };
    callbacks.key = [&](KeyAction a, bool down) {
        if (down) keys.push_back(a);
    };
    int frame = 0;
    callbacks.beforeStep = [&](float) { ++frame; };
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_RIGHT;
    SDL_PushEvent(&e);
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
    game.Run(callbacks);
    EXPECT_EQ(frame, 3);
    EXPECT_EQ(keys, (std::vector<KeyAction>{KeyAction::Right, KeyAction::Back}));
    ASSERT_EQ(pointers.size(), 3u);  // began, then two moves to the right
    EXPECT_EQ(pointers[0].phase, PointerEvent::Phase::Began);
    EXPECT_GT(pointers[2].position.x, pointers[1].position.x);
}

// Mouse presses and held keys pushed through SDL arrive as touches in the engine's input, in the
// frame after they happened, with the mouse as its simulated finger.
TEST_F(GameWindowTest, WindowInputReachesTheEngineAsTouches) {
    options.maxFrames = 4;
    ASSERT_EQ(game.Open(options).status, Window::OpenStatus::Opened);
    auto* log = SceneLoader::ActiveScene()->CreateNode("log")->AddComponent<TouchLog>();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 900;
    SDL_PushEvent(&e);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_d;
    SDL_PushEvent(&key);
    game.Run(callbacks);
    ASSERT_EQ(log->frames.size(), 4u);
    ASSERT_EQ(log->frames[0].size(), 2u);
    EXPECT_EQ(log->frames[0][0].finger, Input::kMouseFinger);
    EXPECT_EQ(log->frames[0][0].phase, TouchPhase::Began);
    EXPECT_EQ(log->frames[0][0].position, (Vector2{100, 60}));  // from the bottom of a 960-pixel window
    EXPECT_EQ(log->frames[0][1].finger, KeyboardControl::kSteerId);
    EXPECT_EQ(log->frames[0][1].phase, TouchPhase::Began);
    ASSERT_EQ(log->frames[3].size(), 2u);
    EXPECT_EQ(log->frames[3][1].phase, TouchPhase::Moved);
    EXPECT_GT(log->frames[3][1].position.x, 270);  // dragged right from the middle
}

// The same square laid out on the canvas stays square however the window is shaped.
TEST_F(GameWindowTest, ResizingKeepsTheCanvasUndistorted) {
    options.maxFrames = 2;
    ASSERT_EQ(game.Open(options).status, Window::OpenStatus::Opened);
    callbacks.drawOverlay = [](Renderer& r) {
        const CanvasLayout canvas(r.OutputSize());
        const Vector2 topLeft = canvas.ToScreen({100, 700});
        const float side = 400 * canvas.Scale();
        r.DrawRect({topLeft.x, topLeft.y, side, side}, {1, 0, 0, 1});
    };
    struct Size {
        int w, h;
    };
    for (const Size s : {Size{540, 960}, Size{900, 960}, Size{400, 1000}}) {
        game.GetWindow().SetSize(s.w, s.h);
        const std::string path = RenderTest::TempFile("resized.png");
        game.RequestScreenshot(path, 0);
        const auto result = game.Run(callbacks);
        ASSERT_TRUE(result.screenshotTaken) << result.error;
        const Picture picture(path);
        ASSERT_TRUE(picture.Loaded());
        EXPECT_EQ(picture.Width(), s.w);
        EXPECT_EQ(picture.Height(), s.h);
        const CanvasLayout canvas({static_cast<float>(s.w), static_cast<float>(s.h)});
        const Vector2 middle = canvas.ToScreen({300, 500});
        const int width = picture.CountRed(static_cast<int>(middle.y));
        const int height = picture.CountRedInColumn(static_cast<int>(middle.x));
        EXPECT_GT(width, 50) << s.w << "x" << s.h;
        EXPECT_NEAR(width, height, 1) << s.w << "x" << s.h;
    }
}

}  // namespace

namespace {

// A screenshot that cannot be written is reported, and the run goes on to its end.
TEST_F(GameWindowTest, AScreenshotThatCannotBeWrittenIsReported) {
    options.maxFrames = 5;
    options.screenshotPath = RenderTest::TempFile("no/such/folder/shot.png");
    ASSERT_EQ(game.Open(options).status, Window::OpenStatus::Opened);
    const auto result = game.Run(callbacks);
    EXPECT_FALSE(result.screenshotTaken);
    EXPECT_NE(result.error.find("shot.png"), std::string::npos) << result.error;
    EXPECT_EQ(result.frames, 5);
    EXPECT_TRUE(game.Run(callbacks).error.empty());  // the request was used up
}

}  // namespace

// Nobody sits at an offscreen window or an unattended one: an ad left for a player to close would
// hold a scripted or headless game behind it for ever.
TEST_F(GameWindowTest, OnlyARealAttendedWindowLeavesAdsToAPlayer) {
    Quillfen::Platform::AdService::SetSimulatedViewer(false);
    ASSERT_EQ(game.Open(options).status, Window::OpenStatus::Opened);
    EXPECT_TRUE(Quillfen::Platform::AdService::IsSimulatedViewer());
}
