#include "scoring/FerverTimeManager.h"

#include "level/MainGameState.h"
#include "platform/engine/Time.h"
#include "themes/VfxLightRoadManager.h"

namespace Quillfen::Corvala {

using Status = VfxLightRoadManager::FerVerTimeStatus;

void FerverTimeManager::ExcuteFerverTime(float time) {
    m_effectsShown = true;
    m_activeFerverTime = time;
    VfxLightRoadManager::ComboState = Status::Enable;
}

void FerverTimeManager::Update() {
    if (MainGameState::MainGamePlayState != MainGameState::GameState::Playing) return;
    if (m_activeFerverTime >= 0) {
        m_activeFerverTime -= Platform::Time::DeltaTime();
        return;
    }
    if (VfxLightRoadManager::ComboState == Status::Enable) VfxLightRoadManager::ComboState = Status::Disable;
}

}  // namespace Quillfen::Corvala
