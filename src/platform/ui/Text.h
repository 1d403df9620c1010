#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {

// A line or block of text on the display: plain state for the renderer.
class Text : public Component {
public:
    enum class Alignment {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    std::string text;
    Color color = Color::White();
    std::string fontName;
    int fontSize = 32;
    Alignment alignment = Alignment::MiddleCenter;
    // A drop shadow under the glyphs (alpha 0: none), offset in canvas units, y up.
    Color shadowColor{0, 0, 0, 0};
    Vector2 shadowOffset{0, -3};
    // Shrinks the font (down to resizeTextMinSize) until the wrapped text fits its rectangle, so
    // a longer translation stays inside its box.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 16;

    bool IsShown() const { return IsActiveAndEnabled(); }
};

}  // namespace Quillfen::Platform
