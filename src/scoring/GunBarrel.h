#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {
class Node;
}

namespace Quillfen::Corvala {

// A gun graphic that keeps turned toward the barrel (and, when asked, follows its x).
class GunBarrel : public Platform::Component {
public:
    float m_addAngle = -145;
    bool isGunMoveToBarrel = false;

    void SetBarrel(Platform::Node* barrel) { m_gunBarrel = barrel; }
    float Angle() const { return m_angle; }

protected:
    void Update() override;

private:
    Platform::Node* m_gunBarrel = nullptr;
    float m_angle = 0;
    Platform::Vector3 m_direction;
    Platform::Vector3 m_distance;
};

}  // namespace Quillfen::Corvala
