/*
 * Moves a tree along z toward the player while the level plays, and puts it back at the far limit
 * once it has passed the back one.
 */
#include "themes/TreeMovement.h"

#include "chart/GameLayerConfig.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "themes/ThemeLevelLink.h"

namespace Quillfen::Corvala {

void TreeMovement::Update() {
    if (IsMoving && ThemeLevelLink::Playing()) Move(Platform::Time::DeltaTime());
}

void TreeMovement::Move(float dt) {
    m_thisPosition = GetNode().GetPosition();
    // The limit is tested before the move, so a tree can overshoot by one frame's step and is sent
    // back on the next call.
    if (m_thisPosition.z > GameLayerConfig::BackPositionLimitTree) {
        m_thisPosition.z -= dt * MoveSpeed * ThemeLevelLink::Speed();
    } else {
        m_thisPosition.z = GameLayerConfig::FarPositionLimitTree;
        if (IsOutRoad) m_thisPosition.x = GameLayerConfig::RandomOutRange();
    }
    GetNode().SetPosition(m_thisPosition);
}

}  // namespace Quillfen::Corvala
