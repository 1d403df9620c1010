#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/engine/Math.h"

namespace Quillfen::Platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// Keys the game reads. Escape is also the phone's back button.
enum class KeyCode { Escape, Space, Return, LeftArrow, RightArrow, UpArrow, DownArrow, PageUp, PageDown, Home, End };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // pixels from the lower-left corner of the screen
    Vector2 deltaPosition;  // movement since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// What the fingers and the mouse do, as seen by this frame. The events pushed through
// InputFeeder are taken in the input stage of the frame loop, so Update sees them in that frame.
// A finger that begins and ends within one frame is seen as Began in that frame and Ended in the
// next, and the same for a mouse button's down and up: no press is lost.
//
// The primary mouse button also acts as a touch with finger id kMouseFinger (on by default), so
// touch-driven controls work with a mouse on the desktop.
class Input {
public:
    static constexpr int kMouseFinger = -1;
    static constexpr int kMouseButtons = 3;

    static std::size_t GetTouchCount();
    // In the order the fingers went down; an index out of range gives a default Touch.
    static Touch GetTouch(std::size_t index);

    static bool GetMouseButton(int button);      // held
    static bool GetMouseButtonDown(int button);  // pressed in this frame
    static bool GetMouseButtonUp(int button);    // released in this frame
    static Vector2 MousePosition();
    // Wheel notches turned this frame (positive away from the user) and where the pointer was.
    static float MouseScrollDelta();
    static Vector2 MouseScrollPosition();

    // Keys, like mouse buttons: one change per key per frame, none lost.
    static bool GetKey(KeyCode key);      // held
    static bool GetKeyDown(KeyCode key);  // pressed in this frame
    static bool GetKeyUp(KeyCode key);    // released in this frame
    static constexpr int kKeys = 11;

    // Text typed this frame, in UTF-8, in the order typed; each "\b" erases the character before it.
    static const std::string& InputString();

    static void SetMouseSimulatesTouch(bool on);
    static bool MouseSimulatesTouch();

    // The input stage (the frame loop runs it; public for tests that run no frames).
    static void BeginFrame();
    // Forgets every touch, button and queued event.
    static void Reset();

    // A queued input event, as InputFeeder records it.
    struct Event {
        enum class Kind {
            TouchBegan,
            TouchMoved,
            TouchEnded,
            TouchCanceled,
            MouseMoved,
            MouseDown,
            MouseUp,
            KeyDown,
            KeyUp,
            MouseWheel  // id: notches, positive away from the user; position: the pointer
        };
        Kind kind;
        int id;  // finger, button or key
        Vector2 position;
    };

private:
    friend class InputFeeder;

    static void Enqueue(Event event);
    static void EnqueueText(std::string_view text);
};

}  // namespace Quillfen::Platform
