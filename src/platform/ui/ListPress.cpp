/*
 * Follows one finger across frames for a scrolling list. Track sets pressed but never clears it:
 * the caller must do so after the lift, or no new finger is taken.
 */
#include "platform/ui/ListPress.h"

#include "platform/engine/Input.h"
#include "platform/ui/RectTransform.h"

namespace Quillfen::Platform {

ListPress::Sample ListPress::Track(const RectTransform& window) {
    Sample sample;
    for (std::size_t i = 0; i < Input::GetTouchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        if (!pressed && t.phase == TouchPhase::Began && window.ContainsScreenPoint(t.position)) {
            pressed = true;
            finger = t.fingerId;
            pressAt = t.position;
            sample.began = true;
        }
        if (pressed && t.fingerId == finger) {
            // Runs for a finger taken just above too, so its first frame already reports held and
            // a position.
            sample.held = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
            sample.position = t.position;
        }
    }
    return sample;
}

}  // namespace Quillfen::Platform
