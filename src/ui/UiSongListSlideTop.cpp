#include "ui/UiSongListSlideTop.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RecyclingListView.h"
#include "platform/ui/RectTransform.h"

namespace Quillfen {

float UiSongListSlideTop::SlideFor(float scrollOffset, float range, float tolerance) {
    if (!std::isfinite(scrollOffset) || !(range > 0) || scrollOffset <= 0) return 0;
    // Near the upper limit the header snaps to it, so it never rests a sliver short.
    if (scrollOffset >= range - std::max(0.0f, tolerance)) return range;
    return scrollOffset;
}

void UiSongListSlideTop::ReadLimits() {
    if (m_limitsRead || m_backGroundTop == nullptr) return;
    m_limitsRead = true;
    m_limitBotBGtop = m_backGroundTop->GetAnchoredPosition().y;
    m_limitTopBGtop = m_limitBotBGtop;
    if (m_limmitTop != nullptr && m_limitBottom != nullptr) {
        // The markers give the distance; a top marker below the bottom one means no slide.
        const float range = m_limmitTop->GetAnchoredPosition().y - m_limitBottom->GetAnchoredPosition().y;
        m_limitTopBGtop = m_limitBotBGtop + std::max(0.0f, range);
    }
}

void UiSongListSlideTop::Start() {
    ReadLimits();
}

void UiSongListSlideTop::LateUpdate() {
    // The list has moved in its own update; the header follows in the same frame.
    if (m_backGroundTop == nullptr || m_listScroller == nullptr) return;
    ReadLimits();
    const float slide = SlideFor(m_listScroller->GetScrollPosition(), Range(), m_limitDropListOnTop);
    if (slide == m_slide && m_backGroundTop->GetAnchoredPosition().y == m_limitBotBGtop + slide) return;
    m_slide = slide;
    Platform::Vector2 at = m_backGroundTop->GetAnchoredPosition();
    at.y = m_limitBotBGtop + slide;
    m_backGroundTop->SetAnchoredPosition(at);
}

}  // namespace Quillfen
