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
    if (i < m_treeGroup.size()) StartRoutine(IEFlash(m_treeGroup[i]));
}

Platform::Routine ChangeBorderOnHitManager::IEFlash(ChangeTreeColorGroup* row) {
    row->FadeInTreeGroup(row->m_arrayTreeGroup, m_timeIn);
    co_await Platform::WaitForSeconds(m_timeIn + m_holdDuration);
    row->FadeOutTreeGroup(m_timeOut);
}

void ChangeBorderOnHitManager::StartChangeColor(int /*index*/) {
    for (ChangeTreeColorGroup* row : m_treeGroup)
        for (FadeColorInObject* tree : row->m_arrayTreeGroup) tree->GetNode().SetActive(false);
}

}  // namespace Quillfen::Corvala
