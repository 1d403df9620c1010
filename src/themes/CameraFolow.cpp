/*
 * Eases the camera along x after the frame's updates and turns it toward a second node. Start
 * records the camera's offset from the followed node and its own x and z angles, which later steps
 * build on. Each LateUpdate the configuration allows then computes a goal x, takes one SmoothDamp
 * step toward it and publishes the new x in CurrentXCamera.
 */
#include "themes/CameraFolow.h"

#include <algorithm>
#include <cmath>

#include "data/GameManager.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"

namespace Quillfen::Corvala {

float CameraFolow::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                              float deltaTime) {
    if (deltaTime <= 0) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float wanted = target;
    const float maxChange = maxSpeed * smoothTime;
    // Capping the gap caps the speed. From 0 toward 10 with smoothTime 1, maxSpeed 1 and no
    // velocity, the gap of -10 becomes -1 and the working target 1; a step of 0.1 then gives about
    // 0.017.
    const float change = std::clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Arrived: stop there rather than swing past.
    if ((wanted - current > 0) == (output > wanted)) {
        output = wanted;
        velocity = 0;
    }
    return output;
}

void CameraFolow::Start() {
    if (m_targetPos != nullptr) m_direction = GetNode().GetPosition() - m_targetPos->GetPosition();
    m_originCamRotation.x = GetNode().GetLocalEulerAngles().x;
    m_originCamRotation.z = GetNode().GetLocalEulerAngles().z;
}

void CameraFolow::LateUpdate() {
    if (GameManager::Instance().RemoteConfigData().IsCameraFolow) SetPosCamera();
}

void CameraFolow::SetPosCamera() {
    if (m_targetPos == nullptr) return;
    const RemoteConfigDataModel& remote = GameManager::Instance().RemoteConfigData();
    m_currentCamPos = GetNode().GetPosition();
    // The ratio scales the followed node's x, not its distance from the camera: offset 0, ratio
    // 0.8 and x 2 give a goal of 1.6.
    const float targetX = m_direction.x + m_targetPos->GetPosition().x * remote.RatioCameraPosition;
    float v = (targetX - m_currentCamPos.x) * remote.CameraVelocity;
    if (std::fabs(v) > 0.01f && std::fabs(v) < remote.CameraMinVelocity) v = remote.CameraMinVelocity;
    m_velocity = {v, 0, 0};
    const float dt = Platform::Time::DeltaTime() * remote.CameraMoveSpeed;
    m_currentCamPos.x = SmoothDamp(m_currentCamPos.x, targetX, m_velocity.x, 1.0f, 1.0f, dt);
    GetNode().SetPosition(m_currentCamPos);
    CurrentXCamera = m_currentCamPos.x;
    if (m_targetFacing != nullptr) {
        const Platform::Vector3 to = m_targetFacing->GetPosition() - m_currentCamPos;
        // Taking x before z measures the angle from the z axis, in degrees: an offset of (1, 0, 1)
        // gives 45.
        const float yaw = std::atan2(to.x, to.z) * 57.29578f;
        GetNode().SetLocalEulerAngles({m_originCamRotation.x, yaw, m_originCamRotation.z});
    }
}

}  // namespace Quillfen::Corvala
