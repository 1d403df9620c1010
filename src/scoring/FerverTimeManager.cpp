/*
 * Starts the fever effects and times the fever state. ExcuteFerverTime sets the timer and switches
 * the shared VfxLightRoadManager::ComboState on; Update counts down while the game is playing and
 * then switches it off.
 */
#include "scoring/FerverTimeManager.h"

#include "level/MainGameState.h"
#include "platform/engine/Node.h"
#include "platform/engine/ParticleEffect.h"
#include "platform/engine/Time.h"
#include "themes/BorderRoadManager.h"
#include "themes/VfxLightRoadManager.h"

namespace Quillfen::Corvala {

using Status = VfxLightRoadManager::FerVerTimeStatus;

void FerverTimeManager::ExcuteFerverTime(float time) {
    m_countLightEffectNormalTime = static_cast<std::int32_t>(m_listEffectForFerverTime.size());
    m_countEffectX2Time = static_cast<std::int32_t>(m_listEffectFerverX2Time.size());
    for (Platform::ParticleEffect* effect : m_listEffectForFerverTime) {
        effect->duration = time;
        effect->GetNode().SetActive(true);
    }
    for (Platform::ParticleEffect* effect : m_listEffectFerverX2Time) {
        // The node is off while the doubled duration is set, then comes back on; a fever time of 8
        // seconds gives these effects 16.
        effect->GetNode().SetActive(false);
        effect->duration = 2 * time;
        effect->GetNode().SetActive(true);
    }
    for (Platform::ParticleEffect* effect : m_listEffectForFerverTime) effect->Restart();
    for (Platform::ParticleEffect* effect : m_listEffectFerverX2Time) effect->Restart();
    m_effectsShown = true;
    m_activeFerverTime = time;
    VfxLightRoadManager::ComboState = Status::Enable;
}

// Hides the first list only. The timer and ComboState are left as they are, so the state still
// ends through Update, and the second list keeps its own, longer duration.
void FerverTimeManager::StopFerverTime() {
    m_effectsShown = false;
    for (Platform::ParticleEffect* effect : m_listEffectForFerverTime) effect->GetNode().SetActive(false);
}

void FerverTimeManager::Update() {
    if (MainGameState::MainGamePlayState != MainGameState::GameState::Playing) return;
    if (m_activeFerverTime >= 0) {
        m_activeFerverTime -= Platform::Time::DeltaTime();
        return;
    }
    // Checking the state makes the ending happen once. If the fever bar's reset has already set
    // Disable, the border is not told to end its effect.
    if (VfxLightRoadManager::ComboState == Status::Enable) {
        if (BoderRoad != nullptr) BoderRoad->EndShowEffect();
        VfxLightRoadManager::ComboState = Status::Disable;
    }
}

}  // namespace Quillfen::Corvala
