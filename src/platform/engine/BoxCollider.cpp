/*
 * Turns a box given in node units into world bounds using the node's position and scale.
 */
#include "platform/engine/BoxCollider.h"

#include <cmath>

#include "platform/engine/Node.h"

namespace Quillfen::Platform {

Bounds BoxCollider::GetWorldBounds() const {
    const Node& node = GetNode();
    Vector3 scale = node.GetLossyScale();
    Vector3 half = Vector3::Scale(scale, size) * 0.5f;
    // A mirrored scale of -2 makes half negative; the absolute value keeps Min below Max.
    return {node.GetPosition() + Vector3::Scale(scale, center),
            {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)}};
}

}  // namespace Quillfen::Platform
