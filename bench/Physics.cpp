// Trigger contacts of a road full of boxes: N boxes on three lanes ride a moving road past the
// gun and the miss volume; boxes that fall behind go back to the pool and come again at the far
// end. Reports the time per frame and the heap allocations per frame once the pool, the contact
// lists and the node lists have reached their size.
#include <benchmark/benchmark.h>

#include <vector>

#include "CountingAllocator.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Node.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Physics.h"
#include "platform/engine/PhysicsSettings.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"

using namespace Quillfen::Platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSpacing = 2.0f;  // z between two boxes of the road
constexpr float kRoadSpeed = 21.0f * 1.4f;

// Counts contacts, as the gun and the miss volume react to them.
class Counter : public Component {
public:
    long enters = 0, exits = 0;

protected:
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerExit(Collider&) override { ++exits; }
};

struct Road {
    Node* road = nullptr;
    Counter* gun = nullptr;
    std::vector<Node*> boxes;
    long next = 0;  // index of the next box to place at the far end
};

Node* BuildBox(Node& parent) {
    Node* n = parent.GetScene()->CreateNode("box", &parent);
    n->AddComponent<BoxCollider>()->isTrigger = true;
    return n;
}

Node* Volume(Scene& scene, const char* name, Vector3 position, int layer) {
    Node* n = scene.CreateNode(name);
    n->SetPosition(position);
    n->SetLayer(layer);
    n->AddComponent<BoxCollider>()->isTrigger = true;
    return n;
}

Road MakeRoad(int count) {
    Scene& scene = *SceneLoader::ActiveScene();
    auto* settings = scene.CreateNode("physics")->AddComponent<PhysicsSettings>();
    settings->SetLayerCollision(10, 10, false);  // boxes do not meet each other
    Road r;
    r.road = scene.CreateNode("road");
    r.gun = Volume(scene, "gun", {0, 0, 0}, 8)->AddComponent<Counter>();
    Volume(scene, "miss", {0, 0, -2}, 9)->AddComponent<Counter>();
    ObjectPool::Instance().Register("box", BuildBox, count, true);
    for (int i = 0; i < count; ++i) {
        Node* box = ObjectPool::Instance().Spawn("box", {}, {});
        box->SetParent(r.road);
        box->SetLayer(10);
        r.boxes.push_back(box);
    }
    return r;
}

void PlaceAhead(Road& r, Node*& box) {
    float lane = static_cast<float>(r.next % 3 - 1) * 2.5f;
    box->SetPosition({lane, 0, static_cast<float>(r.next) * kSpacing + r.road->GetPosition().z});
    ++r.next;
}

// One frame of the level's work around the contacts: move the road, recycle passed boxes.
void Frame(Road& r) {
    Vector3 p = r.road->GetLocalPosition();
    p.z -= kRoadSpeed * kFrame;
    r.road->SetLocalPosition(p);
    for (Node*& box : r.boxes) {
        if (box->GetPosition().z > -5) continue;
        ObjectPool::Instance().Return(box);
        box = ObjectPool::Instance().Spawn("box", {}, {});
        box->SetParent(r.road);
        box->SetLayer(10);
        PlaceAhead(r, box);
    }
    Runtime::Step(kFrame);
}

void BM_RoadContacts(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Road r = MakeRoad(count);
    r.next = 1;
    for (Node*& box : r.boxes) PlaceAhead(r, box);
    for (int i = 0; i < 600; ++i) Frame(r);  // warm up: every list at its working size
    long allocations = QuillfenBench::AllocationCount();
    long frames = 0;
    for (auto _ : state) {
        Frame(r);
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(QuillfenBench::AllocationCount() - allocations) / static_cast<double>(frames);
    state.counters["colliders"] = static_cast<double>(Physics::ColliderCount());
    state.counters["gunHits"] = static_cast<double>(r.gun->enters);
    state.SetItemsProcessed(state.iterations() * count);
    SceneLoader::Shutdown();
}
BENCHMARK(BM_RoadContacts)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The contact test alone, for colliders standing still.
void BM_ContactTestOnly(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Road r = MakeRoad(count);
    r.next = 1;
    for (Node*& box : r.boxes) PlaceAhead(r, box);
    Runtime::Step(kFrame);
    for (auto _ : state) Physics::RunContacts();
    state.SetItemsProcessed(state.iterations() * count);
    SceneLoader::Shutdown();
}
BENCHMARK(BM_ContactTestOnly)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
