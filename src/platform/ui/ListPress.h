#pragma once

#include "platform/engine/Math.h"

namespace Quillfen::Platform {

class RectTransform;

// The one finger a scrolling list follows: taken when it goes down inside the list's window and
// kept until it lifts, whatever other fingers do meanwhile.
class ListPress {
public:
    struct Sample {
        bool began = false;  // the finger went down inside the window this frame
        bool held = false;   // it is still down
        Vector2 position{};  // where it is (or lifted)
    };

    // Reads this frame's touches.
    Sample Track(const RectTransform& window);

    bool pressed = false;
    int finger = 0;
    Vector2 pressAt{};
};

}  // namespace Quillfen::Platform
