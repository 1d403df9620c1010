#pragma once

#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/EulerRotation.h"

namespace Quillfen::Platform {

// A camera's view of the world: position, rotation (Euler degrees: roll about z, then pitch about
// x, then yaw about y; the camera looks along its +z), vertical field of view and clip planes,
// over a viewport of pixels. World space is left-handed: x right, y up, z forward.
class CameraProjection {
public:
    struct Settings {
        Vector3 position{};
        Vector3 eulerAngles{};
        float fieldOfView = 60;  // vertical, degrees
        float nearClip = 0.3f;
        float farClip = 1000;
    };

    CameraProjection() : CameraProjection(Settings{}, {1, 1}) {}
    CameraProjection(const Settings& settings, Vector2 viewport);

    const Settings& GetSettings() const { return m_settings; }
    Vector2 Viewport() const { return m_viewport; }

    // Camera space: x right, y up, z the distance in front of the camera.
    Vector3 ToView(Vector3 world) const;
    Vector3 FromView(Vector3 view) const;
    // Screen point: x pixels from the left, y pixels from the bottom, z the distance in front of
    // the camera (not meaningful for points at or behind the camera: their z is <= 0).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // The world point at distance screen.z in front of the camera under screen point (x, y).
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // Window pixels (top-left origin, y down) of a camera-space point in front of the near plane.
    Vector2 ViewToWindow(Vector3 view) const;

    // A flat convex polygon (world corners in order) cut at the near plane and projected to window
    // pixels. Empty when nothing of it is in front of the near plane.
    std::vector<Vector2> ProjectPolygon(const std::vector<Vector3>& world) const;
    // The same for a polygon already in camera space.
    std::vector<Vector2> ProjectViewPolygon(const std::vector<Vector3>& view) const;
    // A camera-space polygon cut at the near plane, still in camera space (fewer than three
    // points: nothing of it is in front).
    std::vector<Vector3> ClipViewPolygon(const std::vector<Vector3>& view) const;

    bool InFront(Vector3 view) const { return view.z >= m_settings.nearClip; }

private:
    Settings m_settings;
    Vector2 m_viewport;
    EulerRotation m_rotation;
    float m_focal = 1;  // 1 / tan(fov / 2)
};

}  // namespace Quillfen::Platform
