#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {

class Camera;
class RectTransform;

// The root of a display drawn over the screen. It keeps its node at the screen's centre, scaled by
// the scale factor of its CanvasScaler (1 without one), and its RectTransform the size of the
// screen in canvas units, so world positions below it are screen pixels. Refreshed when enabled
// and every frame.
class Canvas : public Component {
public:
    int sortingOrder = 0;
    // Set: the canvas is a backdrop drawn by that camera behind the scene (a sky, a far
    // landscape); unset: it is drawn over the scene.
    const Camera* worldCamera = nullptr;

    void Refresh();
    float ScaleFactor() const { return m_scaleFactor; }
    Vector2 Size() const;  // in canvas units

    // The enabled canvases, in the order they were enabled.
    static const std::vector<Canvas*>& Enabled();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override { Refresh(); }

private:
    RectTransform* m_rect = nullptr;
    float m_scaleFactor = 1;
};

}  // namespace Quillfen::Platform
