#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {
class Image;
class MeshRenderer;
class SpriteRenderer;
}  // namespace Quillfen::Platform

namespace Quillfen::Corvala {

// A picture that scrolls along while the level plays (a floor grid, a road surface): its texture
// offset moves by m_speed repeats per second at game speed 1.
class ChangeOffsetGridImage : public Platform::Component {
public:
    Platform::MeshRenderer* m_bgGrid = nullptr;
    Platform::Image* m_bgGrid_Ui = nullptr;
    // Our floors are tiled sprites; their offset is the one that scrolls.
    Platform::SpriteRenderer* m_bgGridSprite = nullptr;
    // A second sprite that scrolls along with it, keeping its own offset across.
    Platform::SpriteRenderer* m_bgGridSpriteMirror = nullptr;
    float m_speed = 0;
    Platform::Vector2 m_offsetValue{0, 0};

    void Scroll(float dt);

protected:
    void Start() override;
    void Update() override;
};

}  // namespace Quillfen::Corvala
