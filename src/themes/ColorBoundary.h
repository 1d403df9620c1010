#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Gradient.h"

namespace Quillfen::Platform {
class ParticleEffect;
class SpriteRenderer;
}  // namespace Quillfen::Platform

namespace Quillfen::Corvala {

// The look of a colour-switch gate: its picture and sparks in the colour it switches the gun to.
class ColorBoundary : public Platform::Component {
public:
    Platform::SpriteRenderer* m_spriteSwitchColor = nullptr;
    std::vector<std::string> Sprites;  // picture per colour index
    Platform::ParticleEffect* m_particleSwitchColor = nullptr;
    Platform::ParticleEffect* m_particleSwitchColorWall = nullptr;
    std::vector<Platform::Gradient> m_gradientSwitchColor;  // per colour index

    void SwitchColor(int index);
    void ActiveSwitchColorEffect();

    int ColorIndex() const { return m_colorIndex; }

private:
    int m_colorIndex = -1;
};

}  // namespace Quillfen::Corvala
