#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {
class Image;
class MeshRenderer;
class SpriteRenderer;
}  // namespace Quillfen::Platform

namespace Quillfen::Corvala {

// Fades one picture in or out: a sprite, else a display image, else a mesh (which only switches).
class FadeColorInObject : public Platform::Component {
public:
    Platform::SpriteRenderer* m_fadeGround = nullptr;
    // A second sprite that fades with the first (the other half of a floor split by the road).
    Platform::SpriteRenderer* m_fadeGroundMirror = nullptr;
    Platform::Image* m_fadeImg = nullptr;
    Platform::MeshRenderer* m_fadeMesh = nullptr;
    Platform::Color m_currentColor = Platform::Color::White();

    void FadeIn(float duration);
    void FadeOut(float duration);

    // The alpha of the picture now (a mesh: 1 shown, 0 hidden).
    float Alpha() const;

private:
    void Fade(float from, float to, float duration, bool hideAtEnd);
};

}  // namespace Quillfen::Corvala
