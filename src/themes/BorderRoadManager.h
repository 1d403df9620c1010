#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Routine.h"
#include "themes/ColorForRoadLight.h"
#include "themes/ThemeDisplay.h"

namespace Quillfen::Platform {
class ParticleEffect;
}

namespace Quillfen::Corvala {

// The glow along the road's borders: lit in the variant's colours, put out shortly after fever
// starts (the fever lights take over) and lit again when it ends.
class BorderRoadManager : public ThemeDisplay {
public:
    std::vector<Platform::ParticleEffect*> ArraysBorderRoad;
    std::vector<ColorForRoadLight> BorderRoadColors;
    float TimeTurnOnLightEffect = 0.5f;
    std::int32_t m_countRoadParticle = 0;

    void InitFirstColor(int index) override;
    void StartChangeColor(int index) override;
    void StartShowEffect(int index) override;
    void EndShowEffect();

    bool IsShown() const;

protected:
    void Awake() override;

private:
    Platform::Routine IEHideBorder();
    void Show(bool shown);
};

}  // namespace Quillfen::Corvala
