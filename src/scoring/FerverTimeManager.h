#pragma once

#include <cstdint>
#include <vector>

#include "themes/ThemeDisplay.h"

namespace Quillfen::Platform {
class ParticleEffect;
}

namespace Quillfen::Corvala {

class BorderRoadManager;

// Fever time on the scenery: plays the fever effects (for the fever time, and a second list for
// twice as long), ends double scoring when its own timer runs out and lights the road border
// again then.
class FerverTimeManager : public ThemeDisplay {
public:
    std::vector<Platform::ParticleEffect*> m_listEffectForFerverTime;
    std::vector<Platform::ParticleEffect*> m_listEffectFerverX2Time;
    BorderRoadManager* BoderRoad = nullptr;
    float m_activeFerverTime = -1;
    std::int32_t m_countLightEffectNormalTime = 0;
    std::int32_t m_countEffectX2Time = 0;

    void ExcuteFerverTime(float time) override;
    void StopFerverTime() override;
    bool AreEffectsShown() const { return m_effectsShown; }

protected:
    void Update() override;

private:
    bool m_effectsShown = false;
};

}  // namespace Quillfen::Corvala
