#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/ListPress.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {

class RectTransform;

// A vertical scrolling list: its node's rectangle is the window, `content` (a child rectangle
// anchored at the window's top) slides up and down under a finger or the mouse. A press that
// moves further than DragThreshold is a drag: it no longer clicks the button it started on. After
// a drag the list glides on and slows down; it never goes past either end.
class ScrollRect : public Component {
public:
    static constexpr float DragThreshold = 12;  // screen pixels
    static constexpr float Deceleration = 0.135f;  // share of the speed kept per second
    static constexpr float WheelStep = 160;        // canvas units per wheel notch

    RectTransform* content = nullptr;

    // How far the content is scrolled down from its top, in canvas units (0 at the top).
    float GetScroll() const { return m_scroll; }
    void SetScroll(float scroll);
    float MaxScroll() const;
    // Moves the list by a wheel's notches (positive: towards the end).
    void ScrollBy(float canvasUnits) { SetScroll(m_scroll + canvasUnits); }
    bool IsDragging() const { return m_dragging; }

protected:
    void Update() override;

private:
    void Apply();

    float m_scroll = 0;
    float m_velocity = 0;
    ListPress m_press;
    bool m_dragging = false;
    float m_lastY = 0;
};

}  // namespace Quillfen::Platform
