#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Corvala {

// A rock riding on the road: once it is behind the player it comes round again far ahead.
class RockMovement : public Platform::Component {
public:
    static constexpr float Step = 0.5f;

    float m_timeStep = 0;
    Platform::Vector3 m_thisPosition;

protected:
    void Update() override;
};

}  // namespace Quillfen::Corvala
