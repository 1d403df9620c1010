#pragma once

#include "platform/engine/Component.h"

namespace Quillfen::Corvala {

// The theme's opening flourish: once the level plays it flies back past the camera and is gone.
class EffectIntroTheme : public Platform::Component {
public:
    static constexpr float Step = 0.5f;
    static constexpr float EndZ = -50;

    float m_duration = 2;
    float m_timeStep = 0;
    bool m_isPlayed = false;

protected:
    void Update() override;
};

}  // namespace Quillfen::Corvala
