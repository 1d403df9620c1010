#pragma once

#include "platform/engine/Component.h"

namespace Quillfen::Platform {
class RecyclingListView;
class RectTransform;
}  // namespace Quillfen::Platform

namespace Quillfen {

class UISongList;

// The song list's sliding header: while the list is dragged up from its top, the header (the top
// background with the tabs on it) goes up with the rows, between its rest position (the lower
// limit) and the upper limit, so a short screen gives the rows the room; pulled past its top the
// list gives on its own and the header stays at rest. The header and the limit markers are
// top-anchored children of the list's window, over the room the list keeps at its top.
class UiSongListSlideTop : public Platform::Component {
public:
    Platform::RectTransform* m_limmitTop = nullptr;    // where the header's top is at the upper limit
    Platform::RectTransform* m_limitBottom = nullptr;  // where it is at rest
    // Within this of the upper limit the header goes the rest of the way.
    float m_limitDropListOnTop = 14;
    Platform::RectTransform* m_contentPosition = nullptr;  // the list's window
    Platform::RectTransform* m_backGroundTop = nullptr;    // the header
    Platform::RecyclingListView* m_listScroller = nullptr;
    UISongList* m_uiSongList = nullptr;

    // How far the header is up for a scroll offset of the list (canvas units from the top),
    // with `range` between the limits.
    static float SlideFor(float scrollOffset, float range, float tolerance);

    float Range() const { return m_limitTopBGtop - m_limitBotBGtop; }
    float Slide() const { return m_slide; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void ReadLimits();

    bool m_limitsRead = false;
    float m_limitBotBGtop = 0;  // header's top at rest
    float m_limitTopBGtop = 0;  // header's top at the upper limit
    float m_slide = 0;
};

}  // namespace Quillfen
