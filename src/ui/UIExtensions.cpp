/*
 * Static helpers that turn screen and world measurements into canvas ones and choose scales. They
 * keep no state, so each result depends on the arguments and, in two of them, on the current
 * screen or the main camera. Sizes that are zero or negative give a neutral scale of 1 instead of
 * reaching a division or a logarithm.
 */
#include "ui/UIExtensions.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Camera.h"
#include "platform/engine/Node.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"

namespace Quillfen {

using Platform::Vector2;
using Platform::Vector3;

float UIExtensions::GetScaleFactor(const Platform::CanvasScaler& scaler, Vector2 screen) {
    const Vector2 ref = scaler.referenceResolution;
    if (screen.x <= 0 || screen.y <= 0 || ref.x <= 0 || ref.y <= 0) return 1;
    const float m = scaler.matchWidthOrHeight;
    // Blending logarithms makes opposite ratios cancel: a screen twice as wide and half as high as
    // the reference gives 2^(0.5 - 0.5) = 1 at m = 0.5, where a plain average would give 1.25.
    return std::exp2((1 - m) * std::log2(screen.x / ref.x) + m * std::log2(screen.y / ref.y));
}

float UIExtensions::GetScaleFactor(const Platform::CanvasScaler& scaler) {
    return GetScaleFactor(scaler, {static_cast<float>(Platform::Screen::Width()),
                                   static_cast<float>(Platform::Screen::Height())});
}

Vector2 UIExtensions::UIToWorldPosition(const Platform::Canvas& canvas, const Platform::Camera& camera,
                                        Vector3 target) {
    const Vector3 viewport = camera.WorldToViewportPoint(target);
    const float x = std::clamp(viewport.x, 0.0f, 1.0f), y = std::clamp(viewport.y, 0.0f, 1.0f);
    const auto* rect = canvas.GetNode().GetComponent<Platform::RectTransform>();
    const Vector2 size = rect != nullptr ? rect->GetSize() : canvas.Size();
    // Viewport positions run from 0 to 1 from one edge, so half the size is taken off to measure
    // from the centre: x = 0.75 on a width of 1000 gives 250.
    return {x * size.x - size.x * 0.5f, y * size.y - size.y * 0.5f};
}

Vector3 UIExtensions::WorldToUISpace(const Platform::Canvas& parentCanvas, Vector3 worldPos) {
    const Platform::Camera* camera = Platform::Camera::Main();
    const auto* rect = parentCanvas.GetNode().GetComponent<Platform::RectTransform>();
    // Without a canvas rectangle there is nothing to convert into either, so the input comes back
    // unchanged in that case too.
    if (camera == nullptr || rect == nullptr) return worldPos;
    const Vector3 screen = camera->WorldToScreenPoint(worldPos);
    // Our canvases are drawn over the scene in screen pixels, so the canvas's own camera adds
    // nothing to the conversion.
    const Vector2 local = rect->ScreenToLocalPoint({screen.x, screen.y});
    const Platform::Node& node = parentCanvas.GetNode();
    const Vector3 scale = node.GetLossyScale();
    const Vector3 origin = node.GetPosition();
    // The local point is in canvas units; the node's lossy scale turns it into world units before
    // the origin is added. Rotation is not applied, so this holds for an unturned canvas, and z is
    // the canvas's own.
    return {origin.x + local.x * scale.x, origin.y + local.y * scale.y, origin.z};
}

float UIExtensions::FitScale(Vector2 size, Vector2 available, float margin) {
    const float w = size.x + 2 * margin, h = size.y + 2 * margin;
    if (w <= 0 || h <= 0 || available.x <= 0 || available.y <= 0) return 1;
    // The tighter axis decides: 800 x 1600 with a margin of 20 in 1920 x 1080 gives min(1, 1920 /
    // 840, 1080 / 1640), about 0.66.
    return std::min({1.0f, available.x / w, available.y / h});
}

}  // namespace Quillfen
