#pragma once

#include <array>

#include "platform/engine/Math.h"

namespace Quillfen::Platform {

// A rotation given as Euler degrees, applied roll (z) first, then pitch (x), then yaw (y), as
// nodes and cameras give theirs.
class EulerRotation {
public:
    explicit EulerRotation(Vector3 degrees);

    // Where the rotated x, y and z axes point.
    Vector3 Right() const { return m_axes[0]; }
    Vector3 Up() const { return m_axes[1]; }
    Vector3 Forward() const { return m_axes[2]; }
    Vector3 Rotate(Vector3 v) const { return m_axes[0] * v.x + m_axes[1] * v.y + m_axes[2] * v.z; }
    // The inverse rotation: the vector's coordinates along the rotated axes.
    Vector3 Unrotate(Vector3 v) const;

    static float Radians(float degrees);
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

private:
    std::array<Vector3, 3> m_axes;
};

}  // namespace Quillfen::Platform
