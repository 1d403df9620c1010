// Cost of one frame of the engine loop with many components and routines, and of the
// scene churn a level produces (nodes created and destroyed every frame).
#include <benchmark/benchmark.h>

#include "platform/engine/Component.h"
#include "platform/engine/Node.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"

using namespace Quillfen::Platform;

namespace {

// Both the step given to the engine and the time Mover multiplies by, so movement and engine clock
// agree.
constexpr float kFrame = 1.0f / 60.0f;

class Mover : public Component {
public:
    float speed = 1.0f;

protected:
    // Reads the position, changes z and writes it back, so each box costs one position change a
    // frame. At speed 1 a box travels 1/60 a frame, or 1 unit in 60 frames.
    void Update() override {
        Node& n = GetNode();
        Vector3 p = n.GetLocalPosition();
        p.z -= speed * kFrame;
        n.SetLocalPosition(p);
    }
};

class Ticker : public Component {
public:
    long ticks = 0;
    // Never returns: each pass waits for a frame and then counts it, so a Ticker keeps one routine
    // waiting for the whole run.
    Routine IETick() {
        for (;;) {
            co_await NextFrame();
            ++ticks;
        }
    }

protected:
    void Start() override { StartRoutine(IETick()); }
};

void BM_FrameWithComponents(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Scene* scene = SceneLoader::ActiveScene();
    Node* parent = scene->CreateNode("road");
    for (int i = 0; i < count; ++i) {
        Node* n = scene->CreateNode("box", parent);
        n->AddComponent<Mover>();
        // Every tenth box also carries a routine: 100 boxes give 10 of them, at i = 0, 10, up to
        // 90.
        if (i % 10 == 0) n->AddComponent<Ticker>();
    }
    for (auto _ : state) Runtime::Step(kFrame);
    state.SetItemsProcessed(state.iterations() * count);
    SceneLoader::Shutdown();
}
BENCHMARK(BM_FrameWithComponents)->Arg(100)->Arg(1000)->Arg(10000);

void BM_FrameWithChurn(benchmark::State& state) {
    const auto perFrame = static_cast<int>(state.range(0));
    Scene* scene = SceneLoader::ActiveScene();
    std::vector<Node*> live;
    for (auto _ : state) {
        // The last pass's nodes go before new ones come; the first pass has none. The list is
        // emptied straight after, so no pointer is destroyed twice.
        for (Node* n : live) Node::Destroy(n);
        live.clear();
        for (int i = 0; i < perFrame; ++i) {
            Node* n = scene->CreateNode("spark");
            n->AddComponent<Mover>();
            live.push_back(n);
        }
        Runtime::Step(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * perFrame);
    SceneLoader::Shutdown();
}
BENCHMARK(BM_FrameWithChurn)->Arg(10)->Arg(100);

}  // namespace
