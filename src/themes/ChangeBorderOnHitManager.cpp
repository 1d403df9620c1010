/*
 * Flashes one row of lights per hit: the row fades in, holds, and fades out again. Each hit starts
 * its own routine, and a counter per row tells a waking routine whether a later hit has taken
 * over. Rows already shown at the start are faded out first.
 */
#include "themes/ChangeBorderOnHitManager.h"

#include "platform/engine/Node.h"
#include "themes/ChangeThemeConfig.h"
#include "themes/ChangeTreeColorGroup.h"
#include "themes/FadeColorInObject.h"

namespace Quillfen::Corvala {

void ChangeBorderOnHitManager::Start() {
    for (ChangeTreeColorGroup* row : m_treeGroup) row->FadeOutTreeGroup(ChangeThemeConfig::TimeChangeTree);
}

void ChangeBorderOnHitManager::OnPlayerHitBox(int index) {
    const auto i = static_cast<std::size_t>(index);
    if (i >= m_treeGroup.size()) return;
    if (m_lastFlash.size() < m_treeGroup.size()) m_lastFlash.resize(m_treeGroup.size(), 0);
    StartRoutine(IEFlash(i, ++m_lastFlash[i]));
}

Platform::Routine ChangeBorderOnHitManager::IEFlash(std::size_t row, std::uint32_t flash) {
    ChangeTreeColorGroup* group = m_treeGroup[row];
    group->FadeInTreeGroup(group->m_arrayTreeGroup, m_timeIn);
    co_await Platform::WaitForSeconds(m_timeIn + m_holdDuration);
    // With the default times, hits at 0 and 0.8 s wake their routines at 1.0 and 1.8 s. The first
    // finds the counter at 2 instead of 1 and leaves the row lit; the second fades it out.
    if (m_lastFlash[row] == flash) group->FadeOutTreeGroup(m_timeOut);
}

void ChangeBorderOnHitManager::StartChangeColor(int /*index*/) {
    // The trees are switched off, not their row; the next fade-in activates each tree again.
    for (ChangeTreeColorGroup* row : m_treeGroup)
        for (FadeColorInObject* tree : row->m_arrayTreeGroup) tree->GetNode().SetActive(false);
}

}  // namespace Quillfen::Corvala
