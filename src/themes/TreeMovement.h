#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Corvala {

// A tree passing the player: it moves toward the back at the game's speed and, once behind,
// starts again far ahead (on a new side of the road when it stands outside it).
class TreeMovement : public Platform::Component {
public:
    float MoveSpeed = 5;
    bool IsMoving = true;
    bool IsOutRoad = true;
    Platform::Vector3 m_thisPosition;

    // One frame of movement over `dt` seconds.
    void Move(float dt);

protected:
    void Update() override;
};

}  // namespace Quillfen::Corvala
