// Cost of a windowed frame of a busy level: a road, 80 shaded boxes, sprites, sparks, a trail and
// a HUD of texts and bars, stepped, drawn and shown. With a display (DISPLAY, e.g. under xvfb-run)
// it uses the real window and its renderer; without one, SDL's offscreen window.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/GameWindow.h"
#include "platform/engine/Camera.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Node.h"
#include "platform/engine/ParticleEffect.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TrailEffect.h"
#include "platform/render/TextCache.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace Quillfen::Platform;
using Quillfen::App::GameWindow;

namespace {

// Boxes ride the road toward the camera and start again at the far end.
class Ride : public Component {
protected:
    // Moves 0.2 units a frame, 12 a second at 60 frames. Passing -2 adds 60 instead of setting a
    // fixed z, which keeps the overshoot and so the gaps between boxes: -2.1 becomes 57.9.
    void Update() override {
        Vector3 p = GetNode().GetLocalPosition();
        p.z -= 12.0f / 60;
        if (p.z < -2) p.z += 60;
        GetNode().SetLocalPosition(p);
    }
};

class Counter : public Component {
public:
    // Must be set before the first Update, which uses it unchecked; BuildLevel sets it as soon as
    // the component is added.
    Text* text = nullptr;
    long value = 0;

protected:
    // A new number every frame, so the score's string is never the same as in the frame before.
    void Update() override { text->text = std::to_string(value += 7); }
};

// The mesh name doubles as the node's name. The node is returned so that the caller can add
// behaviour, as the boxes do with Ride.
Node* Mesh(Scene& scene, const char* mesh, Vector3 at, Vector3 scale, Color color) {
    Node* n = scene.CreateNode(mesh);
    n->SetLocalPosition(at);
    n->SetLocalScale(scale);
    auto* look = n->AddComponent<MeshRenderer>();
    look->meshName = mesh;
    look->color = color;
    return n;
}

Node* Rect(Scene& scene, Node* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 offMin, Vector2 offMax) {
    Node* n = scene.CreateNode("rect", parent);
    auto* rect = n->AddComponent<RectTransform>();
    rect->SetAnchors(anchorMin, anchorMax);
    rect->SetOffsetMin(offMin);
    rect->SetOffsetMax(offMax);
    return n;
}

// Fills the scene with the same content on each call, with no random placing; only the number of
// boxes varies. Call it once for a scene, as a second call would add everything again.
void BuildLevel(Scene& scene, int boxes) {
    Node* camera = scene.CreateNode("Main Camera");
    camera->SetLocalPosition({0, 5, -7});
    camera->SetLocalEulerAngles({22, 0, 0});
    camera->AddComponent<Camera>();
    Mesh(scene, "Plane", {0, 0, 30}, {0.8f, 1, 7}, {0.2f, 0.2f, 0.28f, 1});
    const Color colors[] = {{1, 0.2f, 0.3f, 1}, {0.2f, 0.6f, 1, 1}, {1, 0.85f, 0.2f, 1}};
    for (int i = 0; i < boxes; ++i) {
        // Five lanes, from -2.8 to 2.8, and a z spread evenly over 58 units whatever the count, so
        // more boxes mean a denser road, not a longer one. With 80 boxes, box 7 stands in the
        // middle lane (7 % 5 - 2 = 0) at z = 2 + 7 * 58 / 80 = 7.075, in the second colour.
        const float lane = static_cast<float>(i % 5 - 2) * 1.4f;
        Mesh(scene, "Cube", {lane, 0.5f, 2.0f + static_cast<float>(i) * 58.0f / boxes}, {0.9f, 0.9f, 0.9f},
             colors[i % 3])
            ->AddComponent<Ride>();
    }
    for (int i = 0; i < 10; ++i) {
        Node* coin = scene.CreateNode("coin");
        coin->SetLocalPosition({-3.5f, 1, 4.0f + static_cast<float>(i) * 5});
        coin->AddComponent<SpriteRenderer>()->color = {1, 0.8f, 0.1f, 1};
    }
    Node* hit = scene.CreateNode("hit");
    hit->SetLocalPosition({0, 1, 3});
    auto* sparks = hit->AddComponent<ParticleEffect>();
    // Looping keeps the sparks going through the measured frames; a single burst could end during
    // the warm-up.
    sparks->looping = true;
    sparks->Play();
    Node* held = scene.CreateNode("held");
    held->SetLocalPosition({1.4f, 0.2f, 10});
    held->AddComponent<TrailEffect>()->width = 0.4f;
    // The trail's node has to move, or there would be no path for the trail to follow.
    held->AddComponent<Ride>();

    Node* canvas = scene.CreateNode("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<Canvas>();
    Node* score = Rect(scene, canvas, {0, 1}, {1, 1}, {0, -220}, {0, -60});
    auto* text = score->AddComponent<Text>();
    text->fontSize = 110;
    score->AddComponent<Counter>()->text = text;
    Node* bar = Rect(scene, canvas, {0.1f, 1}, {0.9f, 1}, {0, -280}, {0, -250});
    auto* fill = bar->AddComponent<Image>();
    fill->type = Image::Type::Filled;
    fill->SetFillAmount(0.6f);
    for (int i = 0; i < 3; ++i) {
        // Both anchors are the same corner, so the offsets alone set the size: 70 by 70, one heart
        // every 90 units, leaving gaps of 20.
        Node* heart =
            Rect(scene, canvas, {0, 1}, {0, 1}, {40.0f + i * 90.0f, -140}, {110.0f + i * 90.0f, -70});
        heart->AddComponent<Image>()->color = {1, 0.2f, 0.3f, 1};
    }
    Node* combo = Rect(scene, canvas, {0, 0.5f}, {1, 0.5f}, {0, 100}, {0, 220});
    auto* comboText = combo->AddComponent<Text>();
    comboText->text = "PERFECT x12";
    comboText->fontSize = 80;
}

void BM_LevelFrame(benchmark::State& state) {
    GameWindow game;
    GameWindow::Options options;
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY counts as no display, just like an unset one.
    options.window.offscreen = display == nullptr || *display == '\0';
    options.window.vsync = false;  // measure the work, not the display's pace
    options.fixedFrameTime = 1.0f / 60;
    options.maxFrames = 1;
    options.frameStats = true;
    options.statsWarmup = 0;
    const auto opened = game.Open(options);
    if (opened.status != Window::OpenStatus::Opened) {
        state.SkipWithError(opened.message.c_str());
        return;
    }
    BuildLevel(*SceneLoader::ActiveScene(), static_cast<int>(state.range(0)));
    for (int i = 0; i < 30; ++i) game.Run({});  // first glyphs, first frames
    for (auto _ : state) game.Run({});
    state.SetLabel(game.GetWindow().RendererName());
    // Taken from the last frame drawn: a size for one frame, not a sum over the run.
    state.counters["items"] = static_cast<double>(game.GetSceneRenderer().LastList().ItemCount());
    // Goes to stderr, which keeps these lines out of the benchmark's own results on stdout.
    for (const std::string& line : game.Stats().Lines()) std::fprintf(stderr, "%s\n", line.c_str());
    // The scene is shut down while the window still exists; the window goes when the function
    // returns.
    SceneLoader::Shutdown();
}
BENCHMARK(BM_LevelFrame)->Arg(80)->Unit(benchmark::kMillisecond);

// A score that changes every frame, laid out and drawn (glyphs come from the atlas after the first).
void BM_ChangingText(benchmark::State& state) {
    // Uses a window and renderer directly, with no scene and no engine step, so the time is that
    // of the text drawing alone.
    Window window;
    Window::Options options;
    options.offscreen = true;
    if (window.Open(options).status != Window::OpenStatus::Opened) {
        state.SkipWithError("no offscreen window");
        return;
    }
    // Declared after the window whose handle it uses, so it is destroyed first.
    Renderer renderer(window.RendererHandle());
    TextStyle style;
    style.pixelSize = 55;
    style.bold = true;
    style.horizontal = TextStyle::Horizontal::Center;
    long score = 0;
    for (auto _ : state) {
        // The string differs on every pass (37, 74, 111), but its digits come from the same ten
        // shapes. The second text never changes and stands for the steady part of a HUD.
        renderer.DrawText(std::to_string(score += 37), style, {0, 0, 540, 80}, {1, 1, 1, 1});
        renderer.DrawText("PERFECT x12", style, {0, 100, 540, 80}, {1, 1, 1, 1});
        // Inside the timed loop, so that drawing still queued is charged to the pass that asked
        // for it.
        renderer.Flush();
    }
    // A total for this renderer, not a figure per pass: if glyphs are reused, it stays about the
    // same however many passes run.
    state.counters["glyphs rasterised"] = static_cast<double>(renderer.Text().GlyphsRasterised());
}
BENCHMARK(BM_ChangingText)->Unit(benchmark::kMicrosecond);

}  // namespace
