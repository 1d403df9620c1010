/*
 * Colours the fever road lights by variant and switches them with the shared ComboState flag.
 * StartShowEffect lights them only while the flag is Enable, and Update puts them out after it
 * turns to Disable, so whoever ends the fever needs no call to this display.
 */
#include "themes/VfxLightRoadManager.h"

#include "platform/engine/Node.h"
#include "platform/engine/ParticleEffect.h"
#include "platform/engine/TrailEffect.h"

namespace Quillfen::Corvala {

void VfxLightRoadManager::Awake() {
    m_countLightEffectRoad = static_cast<std::int32_t>(m_lightEffectsRoad.size());
}

void VfxLightRoadManager::InitReference(Platform::Node* camera) {
    if (m_fxFerverTop != nullptr && camera != nullptr) m_fxFerverTop->SetParent(camera, false);
}

void VfxLightRoadManager::InitFirstColor(int index) {
    // The flag is static and outlives any one theme, so a fever left over from an earlier level is
    // cleared here.
    ComboState = FerVerTimeStatus::Disable;
    ShowLights(false);
    StartChangeColor(index);
}

void VfxLightRoadManager::StartChangeColor(int index) {
    const auto i = static_cast<std::size_t>(index);
    for (std::size_t k = 0; k < m_lightEffectsRoad.size(); ++k) {
        Platform::ParticleEffect* light = m_lightEffectsRoad[k];
        // The two colour tables are checked separately, so a variant found in only one of them
        // still applies that part, and a light without an entry keeps its colour.
        if (i < ArrayColorForLightRoad.size() && k < ArrayColorForLightRoad[i].m_arrayColorForLightRoad.size())
            light->colorOverLifetime = ArrayColorForLightRoad[i].m_arrayColorForLightRoad[k];
        if (i < ArrayColorForLightTrail.size()) {
            // A light's trail shows its colour along the length; its particles take the life colour.
            if (auto* trail = light->GetNode().GetComponent<Platform::TrailEffect>())
                trail->color = ArrayColorForLightTrail[i].m_colorTrail2;
            light->startColor = ArrayColorForLightTrail[i].m_colorTrail1.start;
        }
    }
}

void VfxLightRoadManager::StartShowEffect(int index) {
    // Only a fever already running lights the road: the fever display must come first.
    if (ComboState != FerVerTimeStatus::Enable) return;
    // Colours go in before the restart, so the fresh particles begin in the right variant.
    StartChangeColor(index);
    ShowLights(true);
}

void VfxLightRoadManager::ShowLights(bool shown) {
    m_shown = shown;
    for (Platform::ParticleEffect* light : m_lightEffectsRoad) {
        // The node is made active before its effect restarts.
        light->GetNode().SetActive(shown);
        if (shown) light->Restart();
    }
    if (m_fxFerverTop != nullptr) m_fxFerverTop->SetActive(shown);
}

void VfxLightRoadManager::Update() {
    // Testing m_shown keeps this to one switch-off instead of one every frame.
    if (m_shown && ComboState == FerVerTimeStatus::Disable) ShowLights(false);
}

}  // namespace Quillfen::Corvala
