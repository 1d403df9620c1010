#pragma once

#include "platform/engine/Math.h"

namespace Quillfen::Platform {

// How a canvas laid out for a reference resolution covers a screen. The canvas is scaled
// uniformly (never stretched), by a factor that blends fitting the width (match 0) and fitting
// the height (match 1); it then covers the whole screen, so its size in canvas units follows the
// screen's shape. Canvas units have their origin at the bottom left, y up; screen pixels have
// theirs at the top left, y down, as the window draws.
class CanvasLayout {
public:
    static constexpr Vector2 kReferenceResolution{1080, 1920};
    // Screens shaped like tablets (height / width under this) fit the height, taller ones the width.
    static constexpr float kTallScreenRatio = 1.6f;

    // 1 for screens whose height / width is below 1.6, else 0; 0 for an empty screen.
    static float MatchForScreen(Vector2 screen);
    // 2^((1 - m) log2(w / rw) + m log2(h / rh)); 0 when a size is not positive.
    static float ScaleFactor(Vector2 screen, Vector2 reference, float match);

    CanvasLayout() = default;
    // The match chosen from the screen's shape.
    CanvasLayout(Vector2 screen, Vector2 reference = kReferenceResolution);
    CanvasLayout(Vector2 screen, Vector2 reference, float match);

    Vector2 Screen() const { return m_screen; }
    float Match() const { return m_match; }
    float Scale() const { return m_scale; }
    // The screen in canvas units (screen / scale); zero when the screen is empty.
    Vector2 CanvasSize() const;
    // Canvas point (bottom-left origin) to window pixels (top-left origin), and back.
    Vector2 ToScreen(Vector2 canvasPoint) const;
    Vector2 ToCanvas(Vector2 screenPoint) const;

private:
    Vector2 m_screen{};
    Vector2 m_reference = kReferenceResolution;
    float m_match = 0;
    float m_scale = 0;
};

}  // namespace Quillfen::Platform
