/*
 * Turns drags, flicks and wheel notches into one offset, m_scroll, and writes it to the content's
 * anchored y. Changes to the offset go through SetScroll, which clamps it before Apply, so
 * dragging and gliding stop at the same ends. Update works in a fixed order: track the press,
 * wheel, drag, release, glide. Release clears the press before the glide tests it, so a flick
 * starts gliding in the same frame.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Input.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace Quillfen::Platform {

float ScrollRect::MaxScroll() const {
    const auto* window = GetNode().GetComponent<RectTransform>();
    if (content == nullptr || window == nullptr) return 0;
    // Content shorter than its window gives 0, which keeps the clamp's upper bound in SetScroll
    // from falling below its lower one.
    return std::max(0.0f, content->GetSize().y - window->GetSize().y);
}

void ScrollRect::SetScroll(float scroll) {
    m_scroll = std::clamp(scroll, 0.0f, MaxScroll());
    Apply();
}

void ScrollRect::Apply() {
    if (content == nullptr) return;
    Vector2 at = content->GetAnchoredPosition();
    at.y = m_scroll;
    content->SetAnchoredPosition(at);
}

void ScrollRect::Update() {
    const auto* window = GetNode().GetComponent<RectTransform>();
    if (window == nullptr || content == nullptr) return;
    // Screen pixels to canvas units.
    const float scale = std::max(1e-4f, GetNode().GetLossyScale().y);
    const ListPress::Sample touch = m_press.Track(*window);
    const bool held = touch.held, began = touch.began;
    const Vector2 position = touch.position;
    if (began) {
        m_lastY = position.y;
        m_velocity = 0;
    }
    const float dt = Time::UnscaledDeltaTime();
    // A wheel notch moves the list by a row or so.
    if (Input::MouseScrollDelta() != 0 && window->ContainsScreenPoint(Input::MouseScrollPosition())) {
        m_velocity = 0;
        SetScroll(m_scroll - Input::MouseScrollDelta() * WheelStep);
    }
    if (m_press.pressed && !began) {
        if (!m_dragging && std::fabs(position.y - m_press.pressAt.y) > DragThreshold) {
            m_dragging = true;
            EventSystem::CancelPress(m_press.finger);
        }
        if (m_dragging) {
            // Screen y grows upwards; dragging up shows what lies further down the list.
            const float moved = (position.y - m_lastY) / scale;
            SetScroll(m_scroll + moved);
            // Overwritten on each dragged frame, so a finger that rests before lifting leaves no
            // glide.
            if (dt > 0) m_velocity = moved / dt;
        }
        // Updated before the threshold is crossed too, so the list doesn't jump by the whole
        // threshold when the drag begins.
        m_lastY = position.y;
    }
    if (m_press.pressed && !held && !began) {
        m_press.pressed = false;
        m_dragging = false;
    }
    if (!m_press.pressed && m_velocity != 0 && dt > 0) {
        SetScroll(m_scroll + m_velocity * dt);
        m_velocity *= std::pow(Deceleration, dt);
        if (std::fabs(m_velocity) < 5 || m_scroll <= 0 || m_scroll >= MaxScroll()) m_velocity = 0;
    }
}

}  // namespace Quillfen::Platform
