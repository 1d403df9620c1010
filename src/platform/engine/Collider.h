#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/engine/Bounds.h"
#include "platform/engine/Component.h"

namespace Quillfen::Platform {

// A trigger volume on a node; the node's layer decides which other volumes it meets (see
// PhysicsSettings). Contacts are tested once per frame by Physics. A contact needs at least one
// of the two colliders to be a trigger. Disabling the collider, deactivating its node or
// destroying it ends its contacts (OnTriggerExit on both sides).
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;

    // The volume in world space now; rotation is ignored (volumes stay axis-aligned).
    virtual Bounds GetWorldBounds() const = 0;

    // Enabled, active in the hierarchy and not being destroyed.
    bool IsLive() const;
    // The next contact test starts from where the collider is now instead of sweeping from
    // where it was at the last test. For jumps that are not movement (rewinds, respawns).
    void ResetSweep();

    std::uint32_t Id() const { return m_id; }

protected:
    void OnEnable() final;
    void OnDisable() final;

private:
    friend class Physics;

    std::uint32_t m_id;
    std::size_t m_slot = static_cast<std::size_t>(-1);  // place in the physics world, if registered
};

}  // namespace Quillfen::Platform
