#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {
class Image;
class Node;
}  // namespace Quillfen::Platform

namespace Quillfen::Corvala {

// The combo count drawn from digit pictures behind a multiplication sign, popping in and fading:
// images of the level's display canvas, drawn by the toolkit.
class SpriteToText : public Platform::Component {
public:
    bool m_isPivotLeft = false;
    Platform::Vector3 m_startScale = Platform::Vector3::Zero();
    Platform::Vector3 m_originalScaleTextEffect = Platform::Vector3::One();
    float m_timeTextScale = 0.3f;
    float m_sizeImage = 0.5f;
    float m_padding = 0.05f;
    int m_oldCount = 0;

    // Digit pictures, the sign, and one slot more than the most digits shown.
    void SetImages(std::vector<Platform::Image*> digits, Platform::Image* sign,
                   std::vector<Platform::Node*> slots);
    void DisplayCountPerfect(std::int32_t score);

    const std::vector<Platform::Image*>& Digits() const { return m_imgFade; }

private:
    std::vector<Platform::Image*> m_imgFade;
    Platform::Image* m_xSprite = nullptr;
    std::vector<Platform::Node*> m_imgPosition;
};

}  // namespace Quillfen::Corvala
