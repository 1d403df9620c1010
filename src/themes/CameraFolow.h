#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {
class Node;
}

namespace Quillfen::Corvala {

// The level camera following the player sideways, when the remote configuration asks for it:
// it eases toward a point a little short of the player's x, never past it, and turns only
// about the vertical axis to keep facing its target.
class CameraFolow : public Platform::Component {
public:
    // The camera's sideways place after its last move; the player's input subtracts it.
    static inline float CurrentXCamera = 0;

    Platform::Node* m_targetPos = nullptr;
    Platform::Node* m_targetFacing = nullptr;
    Platform::Vector3 m_currentCamPos;
    Platform::Vector3 m_originCamRotation{0, 0, 0};
    Platform::Vector3 m_direction;
    Platform::Vector3 m_velocity;

    void SetPosCamera();

    // One step of a critically damped spring toward `target` (the engine's smooth damp): never
    // passes the target, and moves at most maxSpeed per second.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                            float deltaTime);

protected:
    void Start() override;
    void LateUpdate() override;
};

}  // namespace Quillfen::Corvala
