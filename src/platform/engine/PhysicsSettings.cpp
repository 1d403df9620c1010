/*
 * Keeps one 32-bit mask per layer, where bit y of m_mask[x] says whether x and y meet, and a
 * process-wide list of enabled tables that For searches by scene.
 */
#include "platform/engine/PhysicsSettings.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Node.h"

namespace Quillfen::Platform {
namespace {

std::vector<PhysicsSettings*>& Live() {
    static auto* live = new std::vector<PhysicsSettings*>;
    return *live;
}

bool InRange(int layer) {
    return layer >= 0 && layer < PhysicsSettings::kLayerCount;
}

}  // namespace

PhysicsSettings::PhysicsSettings() {
    m_mask.fill(~0u);
}

void PhysicsSettings::SetLayerCollision(int a, int b, bool collide) {
    if (!InRange(a) || !InRange(b)) return;
    // Both halves are written so that either argument order reads the same: for layers 2 and 5,
    // bit 5 of m_mask[2] and bit 2 of m_mask[5].
    auto set = [&](int x, int y) {
        if (collide) {
            m_mask[x] |= 1u << y;
        } else {
            m_mask[x] &= ~(1u << y);
        }
    };
    set(a, b);
    set(b, a);
}

bool PhysicsSettings::GetLayerCollision(int a, int b) const {
    // The check also keeps the shift valid, since shifting by 32 or more is undefined.
    if (!InRange(a) || !InRange(b)) return true;
    return (m_mask[a] >> b) & 1u;
}

void PhysicsSettings::DisableAllLayerCollisions() {
    m_mask.fill(0u);
}

const PhysicsSettings* PhysicsSettings::For(const Scene* scene) {
    // The newest table of a scene wins.
    const auto& live = Live();
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
        if ((*it)->GetNode().GetScene() == scene) return *it;
    }
    return nullptr;
}

void PhysicsSettings::OnEnable() {
    Live().push_back(this);
}

void PhysicsSettings::OnDisable() {
    std::erase(Live(), this);
}

}  // namespace Quillfen::Platform
