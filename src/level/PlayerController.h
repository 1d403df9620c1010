#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Input.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {
class Camera;
}

namespace Quillfen::Corvala {

class BoxSpawnerController;
class MainGameController;
class MainItemEffect;

// The player: the gun at the near end of the road, moved sideways by the finger with a speed
// factor that starts high when a drag begins or turns and settles to a base value. The first
// touch starts the level, a tap on a halted level asks to continue, and lifting the finger in
// the first-level tutorial halts the level until the next tap.
class PlayerController : public Platform::Component {
public:
    struct Parts {
        BoxSpawnerController* mainBoxSpawnerController = nullptr;
        MainGameController* gameController = nullptr;
        MainItemEffect* mainItemEffect = nullptr;
        Platform::Component* playerCollider = nullptr;  // the gun's trigger volume
        Platform::Camera* mainCamera = nullptr;
    };
    void SetParts(Parts parts);

    float m_currentSpeed = 0;
    float m_playerSpeed = 4.1f;
    float m_lastAlphaPosCursor = 0;
    bool m_isUseAccerationSpeed = true;
    float m_acceleratonStep = 0.5f;
    float m_speedMax = 6;
    float m_lastPosCursor = 0;
    float m_alphaPosCursor = 0;
    bool m_setted = false;

    void GetTouchDown();
    void StartInputControl();
    void InputTouchControl();
    void GetPosCursorTouch();
    void MovePlayerByCursor(float fingerX);
    float CalculateCurrentSpeed();
    void IsGameAutoPlay();
    float FingerWorldX(Platform::Vector2 screen) const;

    // The mouse form of the same control: primary button pressed, held, released.
    void GetMouseDown(Platform::Vector2 screen);
    void InputMouseControl(bool held, Platform::Vector2 screen);

protected:
    void Start() override;
    void Update() override;

private:
    BoxSpawnerController* MainBoxSPawnerController = nullptr;
    MainGameController* m_gameController = nullptr;
    MainItemEffect* m_mainItemEffect = nullptr;
    Platform::Component* m_playerCollider = nullptr;
    Platform::Camera* m_mainCamera = nullptr;
    // The first touch of this frame; a finger that ended this frame counts as gone.
    Platform::Touch m_touch;
    bool m_touchPresent = false;
    // The finger the drag is anchored to: when it lifts while another stays down, the drag goes on
    // with that one, anchored afresh (a mouse let go while a key still holds the keyboard's finger).
    int m_dragFinger = 0;
    Platform::Vector3 m_cursorPos;
    Platform::Vector3 m_nextBoxPos;
};

}  // namespace Quillfen::Corvala
