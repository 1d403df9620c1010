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
    // The picture repeats this many times across (x) and along (y) the quad, shifted by the
    // offset (in repeats), so a long road or a floor grid keeps its detail and can scroll.
    Vector2 textureTiling{1, 1};
    Vector2 textureOffset{0, 0};

    bool IsShown() const { return IsActiveAndEnabled(); }
};

}  // namespace Quillfen::Platform
