/*
 * Sets the canvas scaler's match value from the screen's shape, and again when the size differs
 * from the one Apply last stored.
 */
#include "ui/CanvasAutoScaler.h"

#include "platform/engine/Node.h"
#include "platform/engine/Screen.h"
#include "platform/ui/CanvasScaler.h"

namespace Quillfen {

float CanvasAutoScaler::MatchFor(float screenWidth, float screenHeight) {
    // Avoids dividing by zero. Otherwise 1920 by 1080 gives 0.56 and matches height, while 1080 by
    // 2400 gives 2.22 and matches width.
    if (screenWidth <= 0) return 0;
    return screenHeight / screenWidth < kTallRatio ? 1.0f : 0.0f;
}

void CanvasAutoScaler::Apply() {
    m_width = Platform::Screen::Width();
    m_height = Platform::Screen::Height();
    if (auto* scaler = GetNode().GetComponent<Platform::CanvasScaler>())
        scaler->matchWidthOrHeight = MatchFor(static_cast<float>(m_width), static_cast<float>(m_height));
}

void CanvasAutoScaler::Update() {
    if (Platform::Screen::Width() != m_width || Platform::Screen::Height() != m_height) Apply();
}

}  // namespace Quillfen
