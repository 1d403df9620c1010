/*
 * Turns the level's flying keys and coin trails into flights on the canvas. Each Update gathers
 * the nodes by name from the active scene, pairs keys with slots and trails with the coin icon,
 * and hands each pair to Follow, which appends to m_flights. m_ways remembers between frames where
 * each flight began; the seen flags are cleared first and set by Follow, so the sweep at the end
 * drops the ways of nodes not followed this frame.
 */
#include "scenes/HudFlights.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Camera.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"

namespace Quillfen::Corvala {

using Platform::Node;
using Platform::Vector2;
using Platform::Vector3;

namespace {

float Distance(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

struct Found {
    std::vector<const Node*> flyingKeys, keySlots, trails;
    const Node* coinIcon = nullptr;
};

void Collect(const Node& node, const std::string& trailName, Found& found) {
    // An inactive flying key is still collected, so the others keep their index and with it their
    // slot; Update skips it later. Other inactive nodes are left out with their whole subtree.
    if (!node.ActiveInHierarchy() && node.GetName() != "FlyingKey") return;
    const std::string& name = node.GetName();
    if (name == "FlyingKey") found.flyingKeys.push_back(&node);
    else if (name == "KeySlot") found.keySlots.push_back(&node);
    else if (name == "CoinIcon") found.coinIcon = &node;
    else if (name == trailName) found.trails.push_back(&node);
    for (const Node* child : node.GetChildren()) Collect(*child, trailName, found);
}

}  // namespace

void HudFlights::Follow(const Node& node, Vector3 target, Vector2 canvasTarget, bool key, int slot,
                        const Platform::Camera* camera, const Canvas& canvas) {
    const Vector3 position = node.GetPosition();
    const float distance = Distance(position, target);
    auto it = m_ways.find(&node);
    // A flight seen for the first time, or one that started again from the road (its way grew).
    if (it == m_ways.end() || distance > it->second.lastDistance + 0.5f) {
        // The canvas start defaults to the counter itself, so without a camera, or with the node
        // behind it, the flight stands on its counter.
        Way way{position, canvasTarget, distance};
        if (camera != nullptr) {
            const Vector3 v = camera->WorldToViewportPoint(position);
            if (v.z > 0) {
                // Viewport y runs up and canvas y runs down. With output 1080 x 1920, origin 0 and
                // scale 2, viewport (0.5, 0.75) is pixel (540, 480) and canvas (270, 240).
                const Vector2 pixel{v.x * canvas.output.x, (1 - v.y) * canvas.output.y};
                way.canvas = {(pixel.x - canvas.origin.x) / canvas.scale, (pixel.y - canvas.origin.y) / canvas.scale};
            }
        }
        it = m_ways.insert_or_assign(&node, way).first;
    }
    Way& way = it->second;
    way.lastDistance = distance;
    way.seen = true;
    const float whole = Distance(way.start, target);
    // With 10 units in all and 4 left, done is 0.6. A way of almost no length counts as landed,
    // which also avoids dividing by zero.
    const float done = whole > 1e-4f ? std::clamp(1 - distance / whole, 0.0f, 1.0f) : 1.0f;
    if (done >= 0.999f) return;  // landed: the counter shows it
    const Vector2 at{way.canvas.x + (canvasTarget.x - way.canvas.x) * done,
                     way.canvas.y + (canvasTarget.y - way.canvas.y) * done};
    m_flights.push_back({at, node.GetLocalScale().x, key, slot});
}

void HudFlights::Update(const Platform::Scene& scene, const Platform::Camera* camera, const Canvas& canvas,
                        const Targets& targets, const std::string& coinTrailName) {
    m_flights.clear();
    for (auto& [node, way] : m_ways) way.seen = false;
    Found found;
    for (const Node* root : scene.RootNodes()) Collect(*root, coinTrailName, found);
    // Key i belongs to slot i, so the shortest of the three lists sets the limit.
    const std::size_t keys = std::min({found.flyingKeys.size(), found.keySlots.size(), targets.keySlots.size()});
    for (std::size_t i = 0; i < keys; ++i)
        if (found.flyingKeys[i]->ActiveInHierarchy())
            Follow(*found.flyingKeys[i], found.keySlots[i]->GetPosition(), targets.keySlots[i], true,
                   static_cast<int>(i), camera, canvas);
    if (found.coinIcon != nullptr)
        for (const Node* trail : found.trails)
            Follow(*trail, found.coinIcon->GetPosition(), targets.coinCounter, false, 0, camera, canvas);
    // Nodes no longer flying (back in the pool) forget their way.
    for (auto it = m_ways.begin(); it != m_ways.end();)
        it = it->second.seen ? std::next(it) : m_ways.erase(it);
}

}  // namespace Quillfen::Corvala
