/*
 * Converts points between world, camera, viewport and screen space for a perspective view, and
 * keeps the list of enabled cameras. Going out, a world point is moved and turned into camera
 * space, divided by its depth, then scaled to pixels; the way back undoes these steps in reverse.
 * The z value carries the camera depth through each stage, because the way back cannot place a
 * point without it.
 */
#include "platform/engine/Camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/engine/Node.h"
#include "platform/engine/Screen.h"

namespace Quillfen::Platform {
namespace {

std::vector<Camera*>& Enabled() {
    // Allocated once and not destroyed at exit, so a camera disabled during static destruction
    // still finds a valid list.
    static auto* cameras = new std::vector<Camera*>;
    return *cameras;
}

float Radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

Vector3 RotateX(Vector3 v, float a) {
    float c = std::cos(a), s = std::sin(a);
    return {v.x, v.y * c - v.z * s, v.y * s + v.z * c};
}
// A positive angle turns +z towards +x: {0, 0, 1} at 90 degrees becomes {1, 0, 0}.
Vector3 RotateY(Vector3 v, float a) {
    float c = std::cos(a), s = std::sin(a);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}
Vector3 RotateZ(Vector3 v, float a) {
    float c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// Local to world direction: z first, then x, then y.
Vector3 Rotate(Vector3 v, Vector3 euler) {
    return RotateY(RotateX(RotateZ(v, Radians(euler.z)), Radians(euler.x)), Radians(euler.y));
}
// Undoes Rotate, which takes both negated angles and the opposite order: y, then x, then z.
Vector3 Unrotate(Vector3 v, Vector3 euler) {
    return RotateZ(RotateX(RotateY(v, -Radians(euler.y)), -Radians(euler.x)), -Radians(euler.z));
}

}  // namespace

Camera* Camera::Main() {
    // The camera enabled last wins; when it is disabled, the one enabled before it takes over
    // again.
    return Enabled().empty() ? nullptr : Enabled().back();
}

void Camera::OnEnable() {
    Enabled().push_back(this);
}

void Camera::OnDisable() {
    std::erase(Enabled(), this);
}

float Camera::Aspect() const {
    return static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
}

Vector3 Camera::Forward() const {
    return Rotate(Vector3::Forward(), GetNode().GetLocalEulerAngles());
}

Vector3 Camera::ToCamera(Vector3 world) const {
    return Unrotate(world - GetNode().GetPosition(), GetNode().GetLocalEulerAngles());
}

Vector3 Camera::FromCamera(Vector3 local) const {
    return GetNode().GetPosition() + Rotate(local, GetNode().GetLocalEulerAngles());
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 c = ToCamera(world);
    // Half the height of the view at depth 1: a 90 degree field of view gives 1.
    float halfHeight = std::tan(Radians(fieldOfView) * 0.5f);
    // A point in the camera's plane has no projection; keep it finite.
    float depth = std::fabs(c.z) < 1e-6f ? 1e-6f : c.z;
    // Points on the view's edge land on -1 or 1. With halfHeight 1 and aspect 2, x = 4 at depth 2
    // gives 4 / (2 * 1 * 2) = 1.
    float nx = c.x / (depth * halfHeight * Aspect());
    float ny = c.y / (depth * halfHeight);
    // Maps -1..1 to 0..1. z is the unadjusted depth, so a negative value tells the caller that the
    // point lies behind the camera.
    return {(nx + 1) * 0.5f, (ny + 1) * 0.5f, c.z};
}

// viewport.z must be the distance along the view axis; at 0, every x and y gives the camera's own
// position.
Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    float halfHeight = std::tan(Radians(fieldOfView) * 0.5f);
    float depth = viewport.z;
    float nx = viewport.x * 2 - 1;
    float ny = viewport.y * 2 - 1;
    return FromCamera({nx * depth * halfHeight * Aspect(), ny * depth * halfHeight, depth});
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(Screen::Width()), v.y * static_cast<float>(Screen::Height()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint({screen.x / static_cast<float>(Screen::Width()),
                                 screen.y / static_cast<float>(Screen::Height()), screen.z});
}

}  // namespace Quillfen::Platform
