/*
 * Applies a colour index to a gate's sprite and to its two particle effects. The sprite and
 * gradient lists are checked separately, so an index covered by just one of them still changes
 * that part.
 */
#include "themes/ColorBoundary.h"

#include "platform/engine/ParticleEffect.h"
#include "platform/engine/SpriteRenderer.h"

namespace Quillfen::Corvala {

void ColorBoundary::SwitchColor(int index) {
    m_colorIndex = index;
    // A negative index becomes a huge unsigned value and fails both range checks, though
    // m_colorIndex still keeps it.
    const auto i = static_cast<std::size_t>(index);
    if (m_spriteSwitchColor != nullptr && i < Sprites.size()) m_spriteSwitchColor->spriteName = Sprites[i];
    if (i >= m_gradientSwitchColor.size()) return;
    for (Platform::ParticleEffect* effect : {m_particleSwitchColor, m_particleSwitchColorWall})
        if (effect != nullptr) effect->colorOverLifetime = m_gradientSwitchColor[i];
}

void ColorBoundary::ActiveSwitchColorEffect() {
    if (m_particleSwitchColor != nullptr) m_particleSwitchColor->Restart();
}

}  // namespace Quillfen::Corvala
