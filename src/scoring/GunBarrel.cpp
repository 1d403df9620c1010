/*
 * Each frame, turns the node about z toward the barrel node, and does nothing until SetBarrel has
 * given one.
 */
#include "scoring/GunBarrel.h"

#include <cmath>

#include "platform/engine/Node.h"

namespace Quillfen::Corvala {

void GunBarrel::Update() {
    if (m_gunBarrel == nullptr) return;
    Platform::Node& node = GetNode();
    const Platform::Vector3 barrel = m_gunBarrel->GetPosition();
    m_direction = barrel - node.GetPosition();
    // Radians to degrees plus the offset: a barrel straight above gives 90 - 145 = -55 at the
    // default.
    m_angle = m_addAngle + std::atan2(m_direction.y, m_direction.x) * 57.29578f;
    Platform::Vector3 euler = node.GetLocalEulerAngles();
    euler.z = m_angle;
    node.SetLocalEulerAngles(euler);
    if (!isGunMoveToBarrel) return;
    // Only x follows; y and z stay.
    Platform::Vector3 p = node.GetPosition();
    p.x = barrel.x;
    node.SetPosition(p);
}

}  // namespace Quillfen::Corvala
