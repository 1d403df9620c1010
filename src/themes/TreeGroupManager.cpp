/*
 * Swaps the row of trees beside the road when the colour variant changes, and moves the effect
 * objects over to the row coming in. MainTreeColor is the row on show; during a change it stays
 * the old row until IESetMain runs.
 */
#include "themes/TreeGroupManager.h"

#include "platform/engine/Node.h"
#include "themes/ChangeThemeConfig.h"
#include "themes/ChangeTreeColorGroup.h"
#include "themes/FadeColorInObject.h"

namespace Quillfen::Corvala {

void TreeGroupManager::Awake() {
    m_countTreeArray = static_cast<std::int32_t>(ArrayTreeInTheme.size());
    m_countParticle = static_cast<std::int32_t>(ListParticleSystem.size());
}

void TreeGroupManager::AttachEffects(ChangeTreeColorGroup& row) {
    // Pairs effect k with tree k and stops at the shorter list: with 3 effects and 2 trees, the
    // third keeps its parent and state.
    for (std::size_t k = 0; k < ListParticleSystem.size() && k < row.m_arrayTreeGroup.size(); ++k) {
        ListParticleSystem[k]->SetParent(&row.m_arrayTreeGroup[k]->GetNode(), false);
        ListParticleSystem[k]->SetLocalPosition({0, 0, 0});
        ListParticleSystem[k]->SetActive(true);
    }
}

void TreeGroupManager::InitFirstColor(int index) {
    const auto i = static_cast<std::size_t>(index);
    // Every row is put out first, so an index without a row leaves no trees showing.
    if (MainTreeColor != nullptr) MainTreeColor->DisableTreeGroup();
    for (ChangeTreeColorGroup* row : ArrayTreeInTheme)
        if (row != MainTreeColor) row->DisableTreeGroup();
    if (i >= ArrayTreeInTheme.size()) return;
    MainTreeColor = ArrayTreeInTheme[i];
    MainTreeColor->FadeInTreeGroup(MainTreeColor->m_arrayTreeGroup, ChangeThemeConfig::TimeChangeTree);
    AttachEffects(*MainTreeColor);
}

void TreeGroupManager::StartChangeColor(int index) {
    const auto i = static_cast<std::size_t>(index);
    if (i >= ArrayTreeInTheme.size() || MainTreeColor == nullptr) return;
    ChangeTreeColorGroup* next = ArrayTreeInTheme[i];
    if (next != MainTreeColor) MainTreeColor->FadeOutTreeGroup(ChangeThemeConfig::TimeChangeTree);
    // The old row's trees are passed in as the places for the new ones, so MainTreeColor must not
    // change before this call.
    next->FadeInTreeGroup(MainTreeColor->m_arrayTreeGroup, ChangeThemeConfig::TimeChangeTree);
    AttachEffects(*next);
    StartRoutine(IESetMain(next));
}

Platform::Routine TreeGroupManager::IESetMain(ChangeTreeColorGroup* row) {
    // The extra 0.1 seconds lets the fades finish before the new row becomes the main one.
    co_await Platform::WaitForSeconds(ChangeThemeConfig::TimeChangeTree + 0.1f);
    MainTreeColor = row;
}

}  // namespace Quillfen::Corvala
