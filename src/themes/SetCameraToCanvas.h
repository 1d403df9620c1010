#pragma once

#include "platform/engine/Component.h"

namespace Quillfen::Platform {
class Canvas;
}

namespace Quillfen::Corvala {

// Puts its canvas behind the scene, drawn by the main camera.
class SetCameraToCanvas : public Platform::Component {
public:
    Platform::Canvas* m_thisCanvas = nullptr;

protected:
    void Awake() override;
};

}  // namespace Quillfen::Corvala
