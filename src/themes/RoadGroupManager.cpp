/*
 * Shows one road surface at start and later swaps it for another, with m_currentRoad remembering
 * which one must fade out at the next change.
 */
#include "themes/RoadGroupManager.h"

#include "platform/engine/Node.h"
#include "platform/engine/SpriteRenderer.h"
#include "themes/ChangeThemeConfig.h"
#include "themes/FadeColorInObject.h"

namespace Quillfen::Corvala {

void RoadGroupManager::InitFirstColor(int index) {
    // A negative index turns into a huge unsigned value, so it fails the same bounds test as one
    // past the end.
    const auto i = static_cast<std::size_t>(index);
    for (std::size_t k = 0; k < m_arrayRoads.size(); ++k) m_arrayRoads[k]->GetNode().SetActive(k == i);
    if (i < m_arrayRoads.size()) m_currentRoad = m_arrayRoads[i];
}

void RoadGroupManager::StartChangeColor(int index) {
    const auto i = static_cast<std::size_t>(index);
    if (i >= m_arrayRoads.size()) return;
    FadeColorInObject* next = m_arrayRoads[i];
    if (m_currentRoad != nullptr && m_currentRoad != next) {
        m_currentRoad->FadeOut(ChangeThemeConfig::TimeChangeBackground);
        // The old surface lies over the new one while it fades away.
        if (m_currentRoad->m_fadeGround != nullptr && next->m_fadeGround != nullptr)
            m_currentRoad->m_fadeGround->sortingOrder = next->m_fadeGround->sortingOrder + 1;
        if (m_currentRoad->m_fadeGroundMirror != nullptr && next->m_fadeGroundMirror != nullptr)
            m_currentRoad->m_fadeGroundMirror->sortingOrder = next->m_fadeGroundMirror->sortingOrder + 1;
    }
    // The current road is replaced only after the old one has been told to fade, since that step
    // still reads it.
    next->SetEnabled(true);
    m_currentRoad = next;
    m_currentRoad->FadeIn(0);
}

}  // namespace Quillfen::Corvala
