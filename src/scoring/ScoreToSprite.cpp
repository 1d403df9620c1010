/*
 * Draws a score by assigning digit sprites to a fixed row of images and replaying the punch and
 * fade tweens on each call. Awake must have stored the resting scale before the first
 * DisplayScore, because every punch starts from it and returns to it. Positions are recomputed
 * only when the number of digits changes.
 */
#include "scoring/ScoreToSprite.h"

#include <algorithm>

#include "chart/GameLayerConfig.h"
#include "platform/engine/Node.h"
#include "platform/ui/Image.h"
#include "platform/engine/Tween.h"
#include "scoring/NumberDigits.h"

namespace Quillfen::Corvala {

void ScoreToSprite::Awake() {
    m_originScoreScale = GetNode().GetLocalScale();
}

void ScoreToSprite::SetImages(std::vector<Platform::Image*> digits,
                              std::vector<Platform::Image*> fades) {
    imgNumber = std::move(digits);
    m_imgFade = std::move(fades);
    // Padding with null lets one index serve both lists; digits without a fading copy are skipped
    // when drawing.
    m_imgFade.resize(imgNumber.size(), nullptr);
}

void ScoreToSprite::DisplayScore(std::int32_t score) {
    const NumberDigits digits(score);
    const int n = std::min<int>(digits.Count(), static_cast<int>(imgNumber.size()));

    Platform::Node& node = GetNode();
    // A punch cut short leaves the node at some in-between scale, so the resting scale is restored
    // before the next one starts.
    Platform::Tween::KillTweensOf(node);
    node.SetLocalScale(m_originScoreScale);
    Platform::Tween::PunchScale(node, GameLayerConfig::ScoreScale, GameLayerConfig::ScorePunchScaleTime, 10,
                                1)
        .OnComplete([this] { GetNode().SetLocalScale(m_originScoreScale); });

    if (n != oldCount && n > 0) {
        oldCount = n;
        ++m_layouts;
        const float step = sizeImage + padding;
        for (int i = 0; i < n; ++i) {
            // Centres the row on x = 0: with the default step of 5.5, three digits sit at -5.5, 0
            // and 5.5.
            const Platform::Vector3 at{-step * static_cast<float>(n - 1) / 2 + static_cast<float>(i) * step,
                                       0, 0};
            imgNumber[static_cast<std::size_t>(i)]->GetNode().SetLocalPosition(at);
            if (auto* fade = m_imgFade[static_cast<std::size_t>(i)]) fade->GetNode().SetLocalPosition(at);
        }
    }
    for (int i = 0; i < n; ++i) {
        const char* sprite = DigitSprites[digits[i]];
        Platform::Image* digit = imgNumber[static_cast<std::size_t>(i)];
        digit->SetEnabled(true);
        digit->spriteName = sprite;
        if (Platform::Image* fade = m_imgFade[static_cast<std::size_t>(i)]) {
            fade->SetEnabled(true);
            fade->spriteName = sprite;
            fade->GetNode().SetLocalScale(m_originalScaleTextEffect);
            // Rapid scores interrupt the running fade, so each copy starts again from opaque.
            fade->color.a = 1;
            Platform::Tween::KillTweensOf(*fade);
            Platform::Tween::Fade(*fade, 0, m_timeTextScale);
        }
    }
    // Hides images left over from a longer number.
    for (std::size_t i = static_cast<std::size_t>(n); i < imgNumber.size(); ++i) {
        imgNumber[i]->SetEnabled(false);
        if (m_imgFade[i] != nullptr) m_imgFade[i]->SetEnabled(false);
    }
}

}  // namespace Quillfen::Corvala
