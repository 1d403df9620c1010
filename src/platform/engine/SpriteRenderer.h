#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {

// How a node looks as a flat picture: plain state for the renderer. Shown while enabled and active.
class SpriteRenderer : public Component {
public:
    std::string spriteName;
    Color color = Color::White();
    int sortingOrder = 0;
    bool flipX = false;

    bool IsShown() const { return IsActiveAndEnabled(); }
};

}  // namespace Quillfen::Platform
