#pragma once

#include "platform/engine/Component.h"

namespace Quillfen {

// Chooses, by the screen's shape, whether the canvas scaler of its node fits the width (tall
// phones) or the height (wide screens: tablets, desktop windows), again whenever the window
// changes size.
class CanvasAutoScaler : public Platform::Component {
public:
    // Screens less tall than this (height / width) fit the height.
    static constexpr float kTallRatio = 1.6f;

    // The scaler's match value for a screen: 1 (height) below the ratio, 0 (width) from it on.
    static float MatchFor(float screenWidth, float screenHeight);
    void Apply();

protected:
    void Awake() override { Apply(); }
    void Update() override;

private:
    int m_width = 0;
    int m_height = 0;
};

}  // namespace Quillfen
