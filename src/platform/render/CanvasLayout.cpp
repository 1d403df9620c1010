/*
 * Converts between canvas units and window pixels with one uniform scale, worked out at
 * construction from the screen, the reference and the match. A size that is not positive gives
 * scale 0, which CanvasSize and ToCanvas check before dividing.
 */
#include "platform/render/CanvasLayout.h"

#include "platform/ui/CanvasScaler.h"

namespace Quillfen::Platform {

float CanvasLayout::MatchForScreen(Vector2 screen) {
    if (screen.x <= 0 || screen.y <= 0) return 0;
    // A 1536 by 2048 screen gives 1.33 and fits the height; 1080 by 1920 gives 1.78 and fits the
    // width.
    return screen.y / screen.x < kTallScreenRatio ? 1.0f : 0.0f;
}

float CanvasLayout::ScaleFactor(Vector2 screen, Vector2 reference, float match) {
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 0;
    // The display toolkit's own scaler, so overlays and canvases always agree.
    CanvasScaler scaler;
    scaler.referenceResolution = reference;
    scaler.matchWidthOrHeight = match;
    return scaler.ComputeScaleFactor(screen);
}

CanvasLayout::CanvasLayout(Vector2 screen, Vector2 reference)
    : CanvasLayout(screen, reference, MatchForScreen(screen)) {}

CanvasLayout::CanvasLayout(Vector2 screen, Vector2 reference, float match)
    : m_screen(screen),
      m_reference(reference),
      m_match(match),
      m_scale(ScaleFactor(screen, reference, match)) {}

Vector2 CanvasLayout::CanvasSize() const {
    if (m_scale <= 0) return {};
    return m_screen / m_scale;
}

Vector2 CanvasLayout::ToScreen(Vector2 canvasPoint) const {
    // On a screen 1920 high at scale 1, canvas y 100 becomes row 1820.
    return {canvasPoint.x * m_scale, m_screen.y - canvasPoint.y * m_scale};
}

Vector2 CanvasLayout::ToCanvas(Vector2 screenPoint) const {
    if (m_scale <= 0) return {};
    return {screenPoint.x / m_scale, (m_screen.y - screenPoint.y) / m_scale};
}

}  // namespace Quillfen::Platform
