#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {
class SpriteRenderer;
}

namespace Quillfen::Corvala {

// The score drawn from digit pictures, centred, with a punch on every change.
class ScoreToSprite : public Platform::Component {
public:
    float m_punchScaleRatio = 0.1f;
    Platform::Vector3 m_punchScale = Platform::Vector3::One();
    Platform::Vector3 m_originalScaleTextEffect = Platform::Vector3::One();
    float m_timeTextScale = 0.3f;
    float sizeImage = 0.5f;
    float padding = 5;
    int oldCount = 0;

    // The digit pictures and their fading copies, of equal length.
    void SetImages(std::vector<Platform::SpriteRenderer*> digits,
                   std::vector<Platform::SpriteRenderer*> fades);
    void DisplayScore(std::int32_t score);

    int LayoutCount() const { return m_layouts; }
    const std::vector<Platform::SpriteRenderer*>& Digits() const { return imgNumber; }

protected:
    void Awake() override;

private:
    std::vector<Platform::SpriteRenderer*> imgNumber;
    std::vector<Platform::SpriteRenderer*> m_imgFade;
    Platform::Vector3 m_originScoreScale = Platform::Vector3::One();
    int m_layouts = 0;
};

}  // namespace Quillfen::Corvala
