#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {

// A perspective camera at its node's world position, turned by the node's Euler angles (degrees;
// applied z, then x, then y, so x looks down and y turns right). It looks along +z with +y up.
// Screen points are pixels from the lower-left corner of Screen, with z the depth along the
// camera's forward axis; viewport points are the same in 0..1.
class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;

    // The newest enabled camera, or nullptr.
    static Camera* Main();

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;

    Vector3 Forward() const;
    float Aspect() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Vector3 ToCamera(Vector3 world) const;
    Vector3 FromCamera(Vector3 local) const;
};

}  // namespace Quillfen::Platform
