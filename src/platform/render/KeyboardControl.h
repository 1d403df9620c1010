#pragma once

#include <functional>

#include "platform/engine/Math.h"
#include "platform/render/PointerEvent.h"

namespace Quillfen::Platform {

// The keyboard as a finger, for players without a pointer. One virtual finger is down while Left,
// Right, Space or Enter is held, as a finger on a phone rests on the glass; letting go of every
// key lifts it. Left or Right drag it steadily sideways from the middle of the screen (both at
// once hold it still). A Space or Enter press is a touch of its own: it lasts at least one frame
// (a press and release between two frames is still seen) and never overlaps the touch before.
class KeyboardControl {
public:
    // Finger ids, far from the mouse's and from real fingers' small ids: a finger put down by a
    // movement key, and one put down by Space or Enter.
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
    // Emits this frame's events: at most one press or release, or a move.
    void Update(float dt, Vector2 screen, const Sink& sink);

    bool Steering() const { return m_down; }

private:
    bool Held() const { return m_left || m_right || m_tapHeld; }

    float m_speed;
    bool m_left = false, m_right = false, m_tapHeld = false;
    int m_tapsPending = 0;  // Space or Enter presses not yet seen as a touch
    bool m_down = false;
    long long m_id = kSteerId;
    Vector2 m_finger{};
};

}  // namespace Quillfen::Platform
