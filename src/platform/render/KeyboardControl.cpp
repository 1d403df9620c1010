#include "platform/render/KeyboardControl.h"

namespace Quillfen::Platform {

void KeyboardControl::OnKey(KeyAction key, bool down) {
    switch (key) {
        case KeyAction::Left:
            m_left = down;
            break;
        case KeyAction::Right:
            m_right = down;
            break;
        case KeyAction::Tap:
        case KeyAction::Enter:
            if (down) ++m_tapsPending;
            break;
        default:
            break;
    }
}

void KeyboardControl::ReleaseAll() {
    m_left = m_right = false;
}

void KeyboardControl::Update(float dt, Vector2 screen, const Sink& sink) {
    const Vector2 middle = screen * 0.5f;
    auto emit = [&](PointerEvent::Phase phase, long long id, Vector2 at) {
        sink(PointerEvent{phase, PointerEvent::Source::Keyboard, id, at});
    };
    // A tap lasts one frame: its release comes before the next press so taps never overlap.
    if (m_tapDown) {
        emit(PointerEvent::Phase::Ended, kTapId, middle);
        m_tapDown = false;
    } else if (m_tapsPending > 0) {
        --m_tapsPending;
        emit(PointerEvent::Phase::Began, kTapId, middle);
        m_tapDown = true;
    }

    const bool held = m_left || m_right;
    if (held && !m_steering) {
        m_steering = true;
        m_finger = middle;
        emit(PointerEvent::Phase::Began, kSteerId, m_finger);
        return;
    }
    if (!held && m_steering) {
        m_steering = false;
        emit(PointerEvent::Phase::Ended, kSteerId, m_finger);
        return;
    }
    const float direction = (m_right ? 1.0f : 0.0f) - (m_left ? 1.0f : 0.0f);
    if (!m_steering || direction == 0 || dt <= 0) return;
    m_finger.x += direction * m_speed * screen.x * dt;
    emit(PointerEvent::Phase::Moved, kSteerId, m_finger);
}

}  // namespace Quillfen::Platform
