#pragma once

#include "platform/engine/Input.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {

// Where input comes from: the window layer, tests and scripted players push events here, in the
// order they happened; Input takes them in the next input stage. Main thread only.
class InputFeeder {
public:
    static void TouchBegan(int fingerId, Vector2 position);
    static void TouchMoved(int fingerId, Vector2 position);
    static void TouchEnded(int fingerId, Vector2 position);
    static void TouchCanceled(int fingerId, Vector2 position);

    static void MouseMoved(Vector2 position);
    static void MouseDown(int button, Vector2 position);
    static void MouseUp(int button, Vector2 position);
    // Wheel notches (positive away from the user) with the pointer at a point.
    static void MouseWheel(int notches, Vector2 position);

    static void KeyDown(KeyCode key);
    static void KeyUp(KeyCode key);
};

}  // namespace Quillfen::Platform
