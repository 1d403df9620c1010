// Tweens as a level makes them: every frame a few punches and fades start (as hits do) while many
// others run. Reports the time per frame and the heap allocations per frame once the tween slots
// exist. Completion callbacks capture a pointer or two, which std::function keeps inline.
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"

#include <vector>

#include "platform/engine/Node.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Tween.h"

using namespace Quillfen::Platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BM_TweenFrame(benchmark::State& state) {
    const auto running = static_cast<int>(state.range(0));  // long-running tweens besides the hits'
    Scene& scene = *SceneLoader::ActiveScene();
    std::vector<Node*> nodes;
    for (int i = 0; i < 64; ++i) {
        Node* n = scene.CreateNode("digit");
        n->AddComponent<SpriteRenderer>();
        nodes.push_back(n);
    }
    long completed = 0;
    std::size_t next = 0;
    auto frame = [&] {
        for (int k = 0; k < 4; ++k) {  // four hits' worth of new tweens per frame
            Node* n = nodes[next++ % nodes.size()];
            Tween::KillTweensOf(*n);
            n->SetLocalScale(Vector3::One());
            Tween::PunchScale(*n, {0.1f, 0.1f, 0.1f}, 0.2f).OnComplete([n, &completed] {
                n->SetLocalScale(Vector3::One());
                ++completed;
            });
            auto* sprite = n->GetComponent<SpriteRenderer>();
            sprite->color.a = 1;
            Tween::Fade(*sprite, 0, 0.2f).SetDelay(0.2f);
        }
        Runtime::Step(kFrame);
    };
    // Long tweens on other nodes (scenery drifting), then warm up the slots.
    for (int i = 0; i < running; ++i) {
        Tween::LocalMove(*scene.CreateNode("scenery"), {0, 1, 0}, 1000).SetLoops(-1, LoopType::Yoyo);
    }
    for (int i = 0; i < 120; ++i) frame();
    long allocations = QuillfenBench::AllocationCount();
    long frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(QuillfenBench::AllocationCount() - allocations) / static_cast<double>(frames);
    state.counters["tweens"] = static_cast<double>(Tween::ActiveCount());
    benchmark::DoNotOptimize(completed);
    SceneLoader::Shutdown();
}
BENCHMARK(BM_TweenFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
