#pragma once

#include <array>
#include <cstdint>

#include "platform/engine/Component.h"

namespace Quillfen::Platform {

class Scene;

// The layer collision table of a scene: which pairs of layers (0 to 31) meet. Put one on any node
// of the scene; without one every pair meets. A contact between two scenes (the persistent root
// and the level, say) needs both scenes' tables to allow it. Layers outside 0 to 31 meet everything.
class PhysicsSettings : public Component {
public:
    static constexpr int kLayerCount = 32;

    PhysicsSettings();

    void SetLayerCollision(int a, int b, bool collide);
    bool GetLayerCollision(int a, int b) const;
    // Every pair off (start of a table that lists only the pairs that meet).
    void DisableAllLayerCollisions();

    // The live table of a scene, or nullptr.
    static const PhysicsSettings* For(const Scene* scene);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::array<std::uint32_t, kLayerCount> m_mask;
};

}  // namespace Quillfen::Platform
