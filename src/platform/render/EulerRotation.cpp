/*
 * Turns three Euler angles into three rotated axes once, at construction, so that later rotations
 * need only multiplications and additions.
 */
#include "platform/render/EulerRotation.h"

#include <cmath>
#include <numbers>

namespace Quillfen::Platform {
float EulerRotation::Radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

// The columns of Ry * Rx * Rz.
EulerRotation::EulerRotation(Vector3 degrees) {
    const float cx = std::cos(Radians(degrees.x)), sx = std::sin(Radians(degrees.x));
    const float cy = std::cos(Radians(degrees.y)), sy = std::sin(Radians(degrees.y));
    const float cz = std::cos(Radians(degrees.z)), sz = std::sin(Radians(degrees.z));
    m_axes[0] = {cy * cz + sy * sx * sz, cx * sz, -sy * cz + cy * sx * sz};
    m_axes[1] = {-cy * sz + sy * sx * cz, cx * cz, sy * sz + cy * sx * cz};
    // A yaw of 90 alone gives (1, 0, 0); a positive pitch tips this axis downwards.
    m_axes[2] = {sy * cx, -sx, cy * cx};
}

// The axes are perpendicular and of unit length, so dot products alone invert the rotation.
Vector3 EulerRotation::Unrotate(Vector3 v) const {
    return {Dot(v, m_axes[0]), Dot(v, m_axes[1]), Dot(v, m_axes[2])};
}

}  // namespace Quillfen::Platform
