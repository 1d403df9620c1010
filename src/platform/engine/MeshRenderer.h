#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {

// How a node looks as a mesh: plain state for the renderer. Shown while enabled and active.
class MeshRenderer : public Component {
public:
    std::string meshName;
    std::string materialName;
    Color color = Color::White();

    bool IsShown() const { return IsActiveAndEnabled(); }
};

}  // namespace Quillfen::Platform
