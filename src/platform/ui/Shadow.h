#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {

// A soft shadow under the Image of its node, drawn just before it with the image's shape (rounded
// corners included): offset by `distance` (canvas units, y up) and blurred over `softness`.
class Shadow : public Component {
public:
    Color color{0, 0, 0, 0.45f};
    Vector2 distance{0, -10};
    float softness = 24;
};

}  // namespace Quillfen::Platform
