/*
 * Projects the sides of a box that face the camera into window polygons, each with its lit colour.
 * VisibleFaces takes the eight corners to view space once, tests the sides in world space and has
 * the camera project those that remain. Shade works on the rotated normal, so the light stays
 * fixed in the world.
 */
#include "platform/render/ShadedCube.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/render/EulerRotation.h"

namespace Quillfen::Platform {
namespace {

constexpr float kAmbient = 0.5f;

Vector3 Normalized(Vector3 v) {
    const float m = v.Magnitude();
    // A zero vector comes back as it is, avoiding a division by zero; Shade then gives the ambient
    // share alone.
    return m > 0 ? v / m : v;
}

struct FaceCorners {
    Vector3 normal;             // in the box's own axes
    std::array<int, 4> corner;  // indices into the corner table, in order around the face
};

// Corner i has x = bit 0, y = bit 1, z = bit 2 (0 for -half, 1 for +half).
constexpr std::array<FaceCorners, 6> kFaces{{
    {{-1, 0, 0}, {0, 2, 6, 4}},
    {{1, 0, 0}, {1, 5, 7, 3}},
    {{0, -1, 0}, {0, 4, 5, 1}},
    {{0, 1, 0}, {2, 3, 7, 6}},
    {{0, 0, -1}, {0, 1, 3, 2}},
    {{0, 0, 1}, {4, 6, 7, 5}},
}};

}  // namespace

float ShadedCube::Shade(Vector3 normal) {
    static const Vector3 toLight = Normalized({-0.35f, 1.0f, -0.55f});
    const float facing = std::max(0.0f, EulerRotation::Dot(Normalized(normal), toLight));
    // A normal pointing straight up has a facing of about 0.84, which gives 0.5 + 0.5 * 0.84 =
    // 0.92.
    return kAmbient + (1 - kAmbient) * facing;
}

std::vector<ShadedCube::Face> ShadedCube::VisibleFaces(const CameraProjection& camera,
                                                       const Shape& shape, Color color) {
    const EulerRotation rotation(shape.eulerAngles);
    const Vector3 half = shape.size * 0.5f;
    std::array<Vector3, 8> view;
    for (int i = 0; i < 8; ++i) {
        const Vector3 local{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                            (i & 4) ? half.z : -half.z};
        view[i] = camera.ToView(shape.center + rotation.Rotate(local));
    }
    const Vector3 cameraPosition = camera.GetSettings().position;
    std::vector<Face> faces;
    std::vector<Vector3> polygon(4);
    for (const FaceCorners& f : kFaces) {
        const Vector3 normal = rotation.Rotate(f.normal);
        // The test needs a point on the face, not the box's center: with a unit box at the origin
        // and the camera at x = 0.4, the +x face gives 0.5 - 0.4 > 0 and is hidden, while the
        // center would give -0.4 and show it.
        const Vector3 faceCenter = shape.center + rotation.Rotate(Vector3::Scale(f.normal, half));
        // Faces whose outside points away from the camera are hidden by the box itself.
        if (EulerRotation::Dot(normal, faceCenter - cameraPosition) >= 0) continue;
        for (int k = 0; k < 4; ++k) polygon[k] = view[f.corner[k]];
        std::vector<Vector2> points = camera.ProjectViewPolygon(polygon);
        if (points.empty()) continue;
        const float light = shape.lit ? Shade(normal) : 1.0f;
        faces.push_back(
            {std::move(points), Color{color.r * light, color.g * light, color.b * light, color.a}});
    }
    return faces;
}

}  // namespace Quillfen::Platform
