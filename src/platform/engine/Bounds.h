#pragma once

#include "platform/engine/Math.h"

namespace Quillfen::Platform {

// An axis-aligned box in world space.
struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size

    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.0f; }
};

}  // namespace Quillfen::Platform
