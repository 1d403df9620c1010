/*
 * Colours and switches a set of particle effects as one group. A colour step rewrites the effects'
 * gradients without touching their visibility, while Show activates or deactivates their nodes
 * together. The start of fever hides the group through a delayed routine; its end shows the group
 * at once.
 */
#include "themes/BorderRoadManager.h"

#include "platform/engine/Node.h"
#include "platform/engine/ParticleEffect.h"

namespace Quillfen::Corvala {

void BorderRoadManager::Awake() {
    m_countRoadParticle = static_cast<std::int32_t>(ArraysBorderRoad.size());
}

void BorderRoadManager::Show(bool shown) {
    for (Platform::ParticleEffect* effect : ArraysBorderRoad) {
        effect->GetNode().SetActive(shown);
        if (shown) effect->Play();
    }
}

bool BorderRoadManager::IsShown() const {
    // The first effect stands for the group, since Show switches every node alike; an empty group
    // counts as hidden.
    return !ArraysBorderRoad.empty() && ArraysBorderRoad.front()->GetNode().ActiveSelf();
}

void BorderRoadManager::InitFirstColor(int index) {
    StartChangeColor(index);
    Show(true);
}

void BorderRoadManager::StartChangeColor(int index) {
    const auto i = static_cast<std::size_t>(index);
    if (i >= BorderRoadColors.size()) return;
    const auto& colours = BorderRoadColors[i].m_arrayColorForLightRoad;
    // The shorter list sets the limit: with three effects and two gradients, the third effect
    // keeps the colours it had.
    for (std::size_t k = 0; k < ArraysBorderRoad.size() && k < colours.size(); ++k)
        ArraysBorderRoad[k]->colorOverLifetime = colours[k];
}

void BorderRoadManager::StartShowEffect(int /*index*/) {
    StartRoutine(IEHideBorder());
}

Platform::Routine BorderRoadManager::IEHideBorder() {
    co_await Platform::WaitForSeconds(TimeTurnOnLightEffect);
    Show(false);
}

void BorderRoadManager::EndShowEffect() {
    Show(true);
}

}  // namespace Quillfen::Corvala
