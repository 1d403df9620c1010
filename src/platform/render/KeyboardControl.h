#pragma once

#include <functional>

#include "platform/engine/Math.h"
#include "platform/render/PointerEvent.h"

namespace Quillfen::Platform {

// The keyboard as a finger, for players without a pointer: holding Left or Right drags a virtual
// finger steadily sideways from the middle of the screen (both at once hold it still); Space or
// Enter is a short tap (pressed this frame, lifted the next). The game sees the same press, move
// and release as from a touch.
class KeyboardControl {
public:
    // Finger ids of the virtual fingers, far from the mouse's and from real fingers' small ids.
    static constexpr long long kSteerId = 1'000'001;
    static constexpr long long kTapId = 1'000'002;
    // Sideways speed of the virtual finger, in screen widths per second.
    static constexpr float kDefaultSpeed = 0.5f;

    using Sink = std::function<void(const PointerEvent&)>;

    explicit KeyboardControl(float speed = kDefaultSpeed) : m_speed(speed) {}

    // A Left, Right or Tap key went down or up (others are ignored). Key repeats must not be passed.
    void OnKey(KeyAction key, bool down);
    // Releases every held key, as when the window loses focus.
    void ReleaseAll();
    // Emits this frame's events: taps, the drag's begin, move and end.
    void Update(float dt, Vector2 screen, const Sink& sink);

    bool Steering() const { return m_steering; }

private:
    float m_speed;
    bool m_left = false, m_right = false;
    bool m_steering = false;
    Vector2 m_finger{};
    int m_tapsPending = 0;
    bool m_tapDown = false;
};

}  // namespace Quillfen::Platform
