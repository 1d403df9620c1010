#pragma once

#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/CameraProjection.h"

namespace Quillfen::Platform {

// A box seen through a camera: its faces that turn toward the camera, projected and shaded by a
// fixed light from above, the left and the front, so the three visible sides read as a solid.
class ShadedCube {
public:
    struct Shape {
        Vector3 center{};
        Vector3 size = Vector3::One();
        Vector3 eulerAngles{};
        bool lit = true;  // false: every face in the plain colour (glows, lights)
    };
    struct Face {
        std::vector<Vector2> points;  // window pixels, convex, cut at the near plane
        Color color;
    };

    // Light falling on a face with this outward normal: 1 facing the light, never below the
    // ambient share.
    static float Shade(Vector3 normal);
    // At most three faces for a box in front of the camera; none for one behind it.
    static std::vector<Face> VisibleFaces(const CameraProjection& camera, const Shape& shape,
                                          Color color);
};

}  // namespace Quillfen::Platform
