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

    bool IsShown() const { return IsActiveAndEnabled(); }
};

}  // namespace Quillfen::Platform
