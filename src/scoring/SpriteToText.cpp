/*
 * Shows a combo count by popping the whole node from its start scale while each digit and the sign
 * hold, then fade. The images are reused between calls, so running tweens are killed and colours
 * reset first. Slots move only when their number changes.
 */
#include "scoring/SpriteToText.h"

#include <algorithm>

#include "platform/engine/Easing.h"
#include "platform/engine/Node.h"
#include "platform/ui/Image.h"
#include "scoring/ScoreToSprite.h"
#include "platform/engine/Tween.h"
#include "scoring/NumberDigits.h"

namespace Quillfen::Corvala {

namespace {
// The delay equals the fade time, so at 0.3 the image stays opaque for 0.3 seconds and is gone
// after 0.6.
void ShowAndFade(Platform::Image& image, float time) {
    Platform::Tween::KillTweensOf(image);
    image.SetEnabled(true);
    image.color = Platform::Color::White();
    Platform::Tween::Fade(image, 0, time).SetDelay(time);
}
}  // namespace

void SpriteToText::SetImages(std::vector<Platform::Image*> digits, Platform::Image* sign,
                             std::vector<Platform::Node*> slots) {
    m_imgFade = std::move(digits);
    m_xSprite = sign;
    m_imgPosition = std::move(slots);
}

void SpriteToText::DisplayCountPerfect(std::int32_t score) {
    const NumberDigits digits(score);
    const int n = std::min<int>(digits.Count(), static_cast<int>(m_imgFade.size()));
    // The extra slot is for the sign.
    const int slots = std::min<int>(n + 1, static_cast<int>(m_imgPosition.size()));
    if (slots != m_oldCount) {
        m_oldCount = slots;
        // A count of 25 uses three slots; with the default step of 0.55 they sit at -0.55, 0 and
        // 0.55. With a left pivot they start at 0 and advance by 0.3.
        float x = m_isPivotLeft ? 0 : -(m_sizeImage + m_padding) * static_cast<float>(slots - 1) / 2;
        for (int i = 0; i < slots; ++i) {
            m_imgPosition[static_cast<std::size_t>(i)]->SetLocalPosition({x, 0, 0});
            x += m_padding + (m_isPivotLeft ? m_sizeImage * 0.5f : m_sizeImage);
        }
    }
    Platform::Node& node = GetNode();
    Platform::Tween::KillTweensOf(node);
    node.SetLocalScale(m_startScale);
    Platform::Tween::Scale(node, m_originalScaleTextEffect, m_timeTextScale).SetEase(Platform::Ease::OutBack);
    for (int i = 0; i < n; ++i) {
        Platform::Image& image = *m_imgFade[static_cast<std::size_t>(i)];
        ShowAndFade(image, m_timeTextScale);
        image.spriteName = ScoreToSprite::DigitSprites[digits[i]];
    }
    if (m_xSprite != nullptr) ShowAndFade(*m_xSprite, m_timeTextScale);
    // Digits left from a longer count would otherwise finish their fade beside the new one.
    for (std::size_t i = static_cast<std::size_t>(n); i < m_imgFade.size(); ++i)
        m_imgFade[i]->SetEnabled(false);
}

}  // namespace Quillfen::Corvala
