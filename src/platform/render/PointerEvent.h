#pragma once

#include "platform/engine/Math.h"

namespace Quillfen::Platform {

// One step of a press-move-release gesture, from the mouse, a finger or the keyboard's steering.
// Positions are window pixels from the bottom-left corner, y up (screen points, as cameras take
// them).
struct PointerEvent {
    enum class Phase { Began, Moved, Ended };
    enum class Source { Mouse, Touch, Keyboard };

    Phase phase = Phase::Began;
    Source source = Source::Mouse;
    long long id = 0;  // finger id for touches; 0 for the mouse; KeyboardControl's ids for keys
    Vector2 position{};
};

// Keys that mean something to the game; everything else is not reported.
// Enter taps like Space and also submits the focused row of a list; the list keys only move lists.
enum class KeyAction { Left, Right, Tap, Back, Fullscreen, Enter, Up, Down, PageUp, PageDown, Home, End };

}  // namespace Quillfen::Platform
