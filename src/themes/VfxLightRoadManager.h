#pragma once

#include <cstdint>
#include <vector>

#include "themes/ColorForRoadLight.h"
#include "themes/ThemeDisplay.h"

namespace Quillfen::Platform {
class Node;
class ParticleEffect;
}  // namespace Quillfen::Platform

namespace Quillfen::Corvala {

// The road lights of fever time, and the process-wide fever flag the level reads: hits score
// double while it is Enable. The lights go out when the flag does.
class VfxLightRoadManager : public ThemeDisplay {
public:
    enum class FerVerTimeStatus : std::int32_t {
        Enable = 0,
        Disable = 1,
    };
    static inline FerVerTimeStatus ComboState = FerVerTimeStatus::Disable;

    std::vector<Platform::ParticleEffect*> m_lightEffectsRoad;
    Platform::Node* m_fxFerverTop = nullptr;
    std::vector<ColorForRoadLight> ArrayColorForLightRoad;
    std::vector<ColorForRoadLightTrail> ArrayColorForLightTrail;
    std::int32_t m_countLightEffectRoad = 0;

    void InitReference(Platform::Node* camera) override;
    void InitFirstColor(int index) override;
    void StartChangeColor(int index) override;
    void StartShowEffect(int index) override;

    bool AreLightsShown() const { return m_shown; }

protected:
    void Awake() override;
    void Update() override;

private:
    void ShowLights(bool shown);
    bool m_shown = false;
};

}  // namespace Quillfen::Corvala
