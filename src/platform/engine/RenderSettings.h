#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {

// The look of a scene as a whole, plain state for the renderer: the colour painted behind
// everything (none while its alpha is 0: a scene that covers the whole screen saves the fill) and
// the distance haze. The newest enabled one wins; without one the renderer keeps its own.
class RenderSettings : public Component {
public:
    Color backgroundColor = Color::Clear();
    bool fog = false;
    Color fogColor = Color::Black();
    float fogStartDistance = 30;
    float fogEndDistance = 80;

    static const RenderSettings* Active();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Quillfen::Platform
