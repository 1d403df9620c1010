/*
 * Maps points between world space, camera space and pixels by perspective division. Everything
 * passes through camera space: ToView undoes the camera's position and rotation, then x and y are
 * scaled by the focal factor and divided by depth. Polygons are clipped at the near plane before
 * that division, so their corners never reach it with a zero or negative depth.
 */
#include "platform/render/CameraProjection.h"

#include <cmath>

namespace Quillfen::Platform {

CameraProjection::CameraProjection(const Settings& settings, Vector2 viewport)
    : m_settings(settings), m_viewport(viewport), m_rotation(settings.eulerAngles) {
    // The tangent is 0 at 0 degrees and blows up at 180, so the clamp keeps the focal factor
    // finite and positive.
    const float halfFov = EulerRotation::Radians(std::clamp(settings.fieldOfView, 1.0f, 179.0f)) / 2;
    m_focal = 1.0f / std::tan(halfFov);
    if (m_settings.nearClip <= 0) m_settings.nearClip = 0.01f;
}

Vector3 CameraProjection::ToView(Vector3 world) const {
    return m_rotation.Unrotate(world - m_settings.position);
}

Vector3 CameraProjection::FromView(Vector3 view) const {
    return m_settings.position + m_rotation.Rotate(view);
}

Vector3 CameraProjection::WorldToScreenPoint(Vector3 world) const {
    const Vector3 v = ToView(world);
    if (v.z <= 0) return {0, 0, v.z};
    const float aspect = m_viewport.y > 0 ? m_viewport.x / m_viewport.y : 1.0f;
    const float ndcX = v.x * m_focal / aspect / v.z;
    // At 60 degrees the focal factor is about 1.73, so a point 1 up at depth 1.73 gets ndcY 1, the
    // top edge.
    const float ndcY = v.y * m_focal / v.z;
    return {(ndcX + 1) * 0.5f * m_viewport.x, (ndcY + 1) * 0.5f * m_viewport.y, v.z};
}

Vector3 CameraProjection::ScreenToWorldPoint(Vector3 screen) const {
    const float aspect = m_viewport.y > 0 ? m_viewport.x / m_viewport.y : 1.0f;
    const float ndcX = m_viewport.x > 0 ? screen.x / m_viewport.x * 2 - 1 : 0;
    const float ndcY = m_viewport.y > 0 ? screen.y / m_viewport.y * 2 - 1 : 0;
    // Multiplying by depth undoes the division in WorldToScreenPoint; at depth 0 every pixel gives
    // the camera's own position.
    const Vector3 view{ndcX * aspect * screen.z / m_focal, ndcY * screen.z / m_focal, screen.z};
    return FromView(view);
}

Vector2 CameraProjection::ViewToWindow(Vector3 view) const {
    const float aspect = m_viewport.y > 0 ? m_viewport.x / m_viewport.y : 1.0f;
    // A point nearer than the near plane is projected as if on it, which keeps the result finite
    // but not its true place.
    const float z = std::max(view.z, m_settings.nearClip);
    const float ndcX = view.x * m_focal / aspect / z;
    const float ndcY = view.y * m_focal / z;
    return {(ndcX + 1) * 0.5f * m_viewport.x, (1 - ndcY) * 0.5f * m_viewport.y};
}

std::vector<Vector2> CameraProjection::ProjectPolygon(const std::vector<Vector3>& world) const {
    std::vector<Vector3> view;
    view.reserve(world.size());
    for (const Vector3& p : world) view.push_back(ToView(p));
    return ProjectViewPolygon(view);
}

std::vector<Vector3> CameraProjection::ClipViewPolygon(const std::vector<Vector3>& view) const {
    // One pass of Sutherland-Hodgman at the near plane, so shapes that reach past the camera, like
    // the road under it, keep their visible part instead of flipping.
    const float nearZ = m_settings.nearClip;
    std::vector<Vector3> out;
    const std::size_t n = view.size();
    out.reserve(n + 2);
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3 a = view[i];
        const Vector3 b = view[(i + 1) % n];
        const bool aIn = a.z >= nearZ, bIn = b.z >= nearZ;
        if (aIn) out.push_back(a);
        // From depth 1 to 0.2 with the near plane at 0.3, the factor is (0.3 - 1) / (0.2 - 1) =
        // 0.875. The ends lie on different sides, so the divisor is not zero.
        if (aIn != bIn) out.push_back(Vector3::LerpUnclamped(a, b, (nearZ - a.z) / (b.z - a.z)));
    }
    if (out.size() < 3) out.clear();
    return out;
}

std::vector<Vector2> CameraProjection::ProjectViewPolygon(const std::vector<Vector3>& view) const {
    std::vector<Vector2> out;
    for (const Vector3& p : ClipViewPolygon(view)) out.push_back(ViewToWindow(p));
    return out;
}

}  // namespace Quillfen::Platform
