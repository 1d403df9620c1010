#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {
class Image;
}

namespace Quillfen::Corvala {

// The score drawn from digit pictures, centred, with a punch on every change: images of the
// level's display canvas, so the toolkit draws them with the rest of the HUD.
class ScoreToSprite : public Platform::Component {
public:
    float m_punchScaleRatio = 0.1f;
    Platform::Vector3 m_punchScale = Platform::Vector3::One();
    Platform::Vector3 m_originalScaleTextEffect = Platform::Vector3::One();
    float m_timeTextScale = 0.3f;
    float sizeImage = 0.5f;
    // Digit pictures, index = digit.
    static constexpr const char* DigitSprites[] = {"UI/HudDigit0", "UI/HudDigit1", "UI/HudDigit2", "UI/HudDigit3",
                                                   "UI/HudDigit4", "UI/HudDigit5", "UI/HudDigit6", "UI/HudDigit7",
                                                   "UI/HudDigit8", "UI/HudDigit9"};
    float padding = 5;
    int oldCount = 0;

    // The digit pictures and their fading copies, of equal length.
    void SetImages(std::vector<Platform::Image*> digits,
                   std::vector<Platform::Image*> fades);
    void DisplayScore(std::int32_t score);

    int LayoutCount() const { return m_layouts; }
    const std::vector<Platform::Image*>& Digits() const { return imgNumber; }

protected:
    void Awake() override;

private:
    std::vector<Platform::Image*> imgNumber;
    std::vector<Platform::Image*> m_imgFade;
    Platform::Vector3 m_originScoreScale = Platform::Vector3::One();
    int m_layouts = 0;
};

}  // namespace Quillfen::Corvala
