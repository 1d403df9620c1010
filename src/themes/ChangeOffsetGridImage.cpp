/*
 * Scrolls a sprite's texture offset by frame time, the picture's own speed and the level's speed,
 * and stands still while the level is not playing. Scrolling continues from the offset the sprite
 * had at Start.
 */
#include "themes/ChangeOffsetGridImage.h"

#include <cmath>

#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Time.h"
#include "themes/ThemeLevelLink.h"

namespace Quillfen::Corvala {

void ChangeOffsetGridImage::Start() {
    if (m_bgGridSprite != nullptr) m_offsetValue = m_bgGridSprite->textureOffset;
}

void ChangeOffsetGridImage::Update() {
    if (ThemeLevelLink::Playing()) Scroll(Platform::Time::DeltaTime());
}

void ChangeOffsetGridImage::Scroll(float dt) {
    m_offsetValue.y += dt * m_speed * ThemeLevelLink::Speed();
    // Only the fraction matters to a repeating picture; keeping it small keeps it exact.
    m_offsetValue.y -= std::floor(m_offsetValue.y);
    if (m_bgGridSprite != nullptr) m_bgGridSprite->textureOffset = m_offsetValue;
    // Just y is copied, which leaves the mirror's x as it was set.
    if (m_bgGridSpriteMirror != nullptr) m_bgGridSpriteMirror->textureOffset.y = m_offsetValue.y;
}

}  // namespace Quillfen::Corvala
