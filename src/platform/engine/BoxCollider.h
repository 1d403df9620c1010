#pragma once

#include "platform/engine/Collider.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {

// A box volume: centre and size in the node's local units (scaled by the node's scale).
class BoxCollider : public Collider {
public:
    Vector3 center;
    Vector3 size = Vector3::One();

    Bounds GetWorldBounds() const override;
};

}  // namespace Quillfen::Platform
