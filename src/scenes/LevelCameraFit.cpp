#include "scenes/LevelCameraFit.h"

#include <algorithm>
#include <cmath>

#include "chart/TovikConfig.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Node.h"
#include "platform/engine/Screen.h"
#include "platform/ui/CanvasScaler.h"
#include "scenes/LevelLook.h"

namespace Quillfen::Corvala {

using Platform::Vector2;
using Platform::Vector3;

namespace {
constexpr float kDegrees = 57.2957795f;
}  // namespace

float LevelCameraFit::FieldOfView(const std::vector<Vector3>& viewport, float seenWith, float base, Vector2 inset) {
    // Seen with half-angle a, a point stands n = t / tan(a) from the centre (in -1..1) for a fixed
    // t; it is inside a limit L once tan(a) >= |n| tan(seenWith / 2) / L.
    const float seen = std::tan(seenWith / kDegrees / 2);
    const float limitX = std::max(0.05f, 1 - 2 * inset.x);
    const float limitY = std::max(0.05f, 1 - 2 * inset.y);
    float needed = std::tan(base / kDegrees / 2);
    for (const Vector3& v : viewport) {
        if (v.z <= 0) continue;  // behind the camera: no field of view shows it
        needed = std::max(needed, std::fabs(v.x * 2 - 1) * seen / limitX);
        needed = std::max(needed, std::fabs(v.y * 2 - 1) * seen / limitY);
    }
    return std::min(2 * std::atan(needed) * kDegrees, 150.0f);
}

void LevelCameraFit::Start() {
    m_camera = GetNode().GetComponent<Platform::Camera>();
    if (m_camera != nullptr) m_base = m_camera->fieldOfView;
    Fit();
}

void LevelCameraFit::LateUpdate() {
    Fit();
}

void LevelCameraFit::Fit() {
    const Vector2 screen{static_cast<float>(Platform::Screen::Width()), static_cast<float>(Platform::Screen::Height())};
    if (m_camera == nullptr || m_player == nullptr || screen == m_fittedFor || screen.x <= 0 || screen.y <= 0) return;
    m_fittedFor = screen;
    // The gun's looks at rest at both outer lanes, seen from where the camera stands.
    const Vector3 at = m_player->GetPosition();
    std::vector<Vector3> seen;
    for (const float lane : {TovikConfig::LeftPosLimit, TovikConfig::RightPosLimit})
        for (const LevelLook::LookBox& box : {LevelLook::GunBody, LevelLook::GunBarrel})
            for (int i = 0; i < 8; ++i) {
                const Vector3 half = box.size * 0.5f;
                seen.push_back(m_camera->WorldToViewportPoint(
                    {lane + box.centre.x + ((i & 1) != 0 ? half.x : -half.x),
                     at.y + box.centre.y + ((i & 2) != 0 ? half.y : -half.y),
                     at.z + box.centre.z + ((i & 4) != 0 ? half.z : -half.z)}));
            }
    const float margin = m_margin * (m_hud != nullptr ? m_hud->ComputeScaleFactor(screen) : 1.0f);
    m_camera->fieldOfView =
        FieldOfView(seen, m_camera->fieldOfView, m_base, {margin / screen.x, margin / screen.y});
}

}  // namespace Quillfen::Corvala
