#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {
class Camera;
class CanvasScaler;
class Node;
}  // namespace Quillfen::Platform

namespace Quillfen::Corvala {

// Widens the level camera's field of view until the gun, at either of the road's outer lanes,
// lies inside the screen's safe area: a narrow window (a phone held upright) cut the gun in half
// at the right lane. A wide window keeps the scene's own field of view. The fit is made when the
// level starts, before any finger is read, and again only when the screen changes shape: a
// finger's place on the road is read through the camera, so a field of view changing under a
// held finger would move the gun.
class LevelCameraFit : public Platform::Component {
public:
    // The least vertical field of view (degrees), and at least `base`, that shows every point
    // inside the viewport less `inset` (a fraction of its width and height on each side).
    // `viewport` are the points' viewport positions (0..1, z the depth) seen with `seenWith`.
    static float FieldOfView(const std::vector<Platform::Vector3>& viewport, float seenWith, float base,
                             Platform::Vector2 inset);

    // The player the gun rides on, and the HUD's scaler with the margin it keeps clear at every
    // screen edge (in its canvas units).
    void SetParts(Platform::Node* player, const Platform::CanvasScaler* hud, float margin) {
        m_player = player;
        m_hud = hud;
        m_margin = margin;
    }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Fit();

    Platform::Camera* m_camera = nullptr;
    Platform::Node* m_player = nullptr;
    const Platform::CanvasScaler* m_hud = nullptr;
    float m_margin = 0;
    float m_base = 60;
    Platform::Vector2 m_fittedFor;
};

}  // namespace Quillfen::Corvala
