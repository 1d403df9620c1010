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
    bool held = false;
    Vector2 position{};
    bool began = false;
    for (std::size_t i = 0; i < Input::GetTouchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        if (!m_pressed && t.phase == TouchPhase::Began && window->ContainsScreenPoint(t.position)) {
            m_pressed = true;
            m_finger = t.fingerId;
            m_pressAt = t.position;
            m_lastY = t.position.y;
            m_velocity = 0;
            began = true;
        }
        if (m_pressed && t.fingerId == m_finger) {
            held = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
            position = t.position;
        }
    }
    const float dt = Time::UnscaledDeltaTime();
    // A wheel notch moves the list by a row or so.
    if (Input::MouseScrollDelta() != 0 && window->ContainsScreenPoint(Input::MouseScrollPosition())) {
        m_velocity = 0;
        SetScroll(m_scroll - Input::MouseScrollDelta() * WheelStep);
    }
    if (m_pressed && !began) {
        if (!m_dragging && std::fabs(position.y - m_pressAt.y) > DragThreshold) {
            m_dragging = true;
            EventSystem::CancelPress(m_finger);
        }
        if (m_dragging) {
            // Screen y grows upwards; dragging up shows what lies further down the list.
            const float moved = (position.y - m_lastY) / scale;
            SetScroll(m_scroll + moved);
            if (dt > 0) m_velocity = moved / dt;
        }
        m_lastY = position.y;
    }
    if (m_pressed && !held && !began) {
        m_pressed = false;
        m_dragging = false;
    }
    if (!m_pressed && m_velocity != 0 && dt > 0) {
        SetScroll(m_scroll + m_velocity * dt);
        m_velocity *= std::pow(Deceleration, dt);
        if (std::fabs(m_velocity) < 5 || m_scroll <= 0 || m_scroll >= MaxScroll()) m_velocity = 0;
    }
}

}  // namespace Quillfen::Platform
