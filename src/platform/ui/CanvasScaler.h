#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {

// How a canvas scales with the screen: a fixed factor, or a reference resolution matched by width
// (0), height (1) or a blend between (in log scale, so a blend of 0.5 treats a twice-too-wide
// and a twice-too-tall screen alike).
class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    // MatchWidthOrHeight blends as below; Expand picks the smaller of the width and height
    // factors, so the whole reference rectangle fits on any screen (popups, menus).
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1;
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;

    float ComputeScaleFactor(Vector2 screen) const;
};

}  // namespace Quillfen::Platform
