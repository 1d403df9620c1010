#include "themes/RockMovement.h"

#include <cmath>

#include "chart/GameLayerConfig.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"

namespace Quillfen::Corvala {

void RockMovement::Update() {
    m_timeStep += Platform::Time::DeltaTime();
    if (m_timeStep < Step) return;
    m_timeStep = 0;
    const float far = GameLayerConfig::FarPositionLimitTree;
    const float back = GameLayerConfig::BackPositionLimitTree;
    m_thisPosition = GetNode().GetPosition();
    if (m_thisPosition.z < back) {
        m_thisPosition.z += far;
        GetNode().SetPosition(m_thisPosition);
    } else if (m_thisPosition.z > back + 2 * far) {
        // The road was put back (a new endless pass, a continue): a rock left far beyond the
        // horizon would never come round again, so it goes back into the visible stretch.
        m_thisPosition.z -= far * std::floor((m_thisPosition.z - back) / far - 1);
        GetNode().SetPosition(m_thisPosition);
    }
}

}  // namespace Quillfen::Corvala
