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
            m_tapHeld = down;
            if (down) ++m_tapsPending;
            break;
        default:
            break;
    }
}

void KeyboardControl::ReleaseAll() {
    m_left = m_right = m_tapHeld = false;
    m_tapsPending = 0;
}

void KeyboardControl::Update(float dt, Vector2 screen, const Sink& sink) {
    auto emit = [&](PointerEvent::Phase phase) {
        sink(PointerEvent{phase, PointerEvent::Source::Keyboard, m_id, m_finger});
    };
    if (m_down) {
        // A new Space press lifts a finger it put down first, so that it is a tap of its own; a
        // finger held by a movement key just stays down under it.
        const bool newTap = m_tapsPending > 0 && m_id == kTapId;
        if (m_id == kSteerId) m_tapsPending = 0;
        if (!Held() || newTap) {
            m_down = false;
            emit(PointerEvent::Phase::Ended);
            return;
        }
    } else if (Held() || m_tapsPending > 0) {
        m_id = m_tapsPending > 0 ? kTapId : kSteerId;
        if (m_tapsPending > 0) --m_tapsPending;
        m_down = true;
        m_finger = screen * 0.5f;
        emit(PointerEvent::Phase::Began);
        return;
    }
    const float direction = (m_right ? 1.0f : 0.0f) - (m_left ? 1.0f : 0.0f);
    if (!m_down || direction == 0 || dt <= 0) return;
    m_finger.x += direction * m_speed * screen.x * dt;
    emit(PointerEvent::Phase::Moved);
}

}  // namespace Quillfen::Platform
