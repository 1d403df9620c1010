/*
 * Turns touches, mouse input or the debug autoplay into sideways movement of the gun. Update
 * samples the first touch, starts a drag or asks to continue a halted level, and moves the gun
 * only in the Playing state. Movement is relative: each move is measured from the last finger
 * position, scaled by a speed factor and checked against the road's limits. m_setted marks a
 * running drag, and m_lastPosCursor with m_lastAlphaPosCursor carries its state from move to move,
 * so whatever begins a drag must set all three.
 */
#include "level/PlayerController.h"

#include "chart/GameLayerConfig.h"
#include "chart/TovikConfig.h"
#include "core/EventDispatcher.h"
#include "data/GameManager.h"
#include "data/QFGameConfig.h"
#include "level/BoxSpawnerController.h"
#include "level/EventInGameConfig.h"
#include "level/MainGameState.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "themes/CameraFolow.h"
#include "platform/engine/Node.h"
#include "scoring/MainItemEffect.h"

namespace Quillfen::Corvala {

using State = MainGameState::GameState;
using Platform::Vector3;

namespace {
void Post(const char* event) {
    EventDispatcher::Instance().PostEvent(std::string_view(event));
}
}  // namespace

void PlayerController::SetParts(Parts parts) {
    MainBoxSPawnerController = parts.mainBoxSpawnerController;
    m_gameController = parts.gameController;
    m_mainItemEffect = parts.mainItemEffect;
    m_playerCollider = parts.playerCollider;
    m_mainCamera = parts.mainCamera;
}

// The configured values replace the defaults given in the class.
void PlayerController::Start() {
    const RemoteConfigDataModel& remote = GameManager::Instance().RemoteConfigData();
    m_playerSpeed = remote.PlayerSpeed;
    m_isUseAccerationSpeed = remote.UseAcceleration;
    m_acceleratonStep = remote.AcceleratonStep;
    m_speedMax = remote.PlayerSpeedMax;
    if (TovikConfig::IsTutorialForTheFirstTime && m_mainItemEffect != nullptr)
        m_mainItemEffect->EnableHandTutorial();
}

void PlayerController::Update() {
    const bool any = Platform::Input::GetTouchCount() > 0;
    // Without a touch the stored one is replaced by a default, so no old phase or position
    // lingers.
    m_touch = any ? Platform::Input::GetTouch(0) : Platform::Touch{};
    m_touchPresent = any && m_touch.phase != Platform::TouchPhase::Ended &&
                     m_touch.phase != Platform::TouchPhase::Canceled;

    // Without a fresh anchor the distance between the two fingers would count as one big move and
    // throw the gun sideways. The zero makes the next move begin at top speed, like a new drag.
    if (m_setted && m_touchPresent && m_touch.fingerId != m_dragFinger) {
        m_dragFinger = m_touch.fingerId;
        m_lastPosCursor = FingerWorldX(m_touch.position);
        m_lastAlphaPosCursor = 0;
    }
    // A halted level does not reach GetTouchDown, so a tap there asks to continue and does not
    // post StartGame again.
    if (MainGameState::MainGamePlayState != State::GameOver) {
        GetTouchDown();
    } else if (m_touchPresent && m_touch.phase == Platform::TouchPhase::Began) {
        Post(EventInGameConfig::OnGameContinue);
        if (TovikConfig::IsTutorialForTheFirstTime && m_mainItemEffect != nullptr)
            m_mainItemEffect->DisableHandTutorial();
    }
    if (MainGameState::MainGamePlayState != State::Playing) return;
    InputTouchControl();
    const QFGameConfig& config = QFGameConfig::Instance();
    // Autoplay gives way as soon as a finger or the primary mouse button is down.
    if (config.IsDebugMode && config.DebugConfig.IsAutoPlay && !m_touchPresent &&
        !Platform::Input::GetMouseButton(0))
        IsGameAutoPlay();
}

float PlayerController::FingerWorldX(Platform::Vector2 screen) const {
    const Vector3 point{screen.x, screen.y, 3};
    const Vector3 world = m_mainCamera != nullptr ? m_mainCamera->ScreenToWorldPoint(point) : point;
    // Taken relative to CurrentXCamera, so that a camera shift recorded there is not read as a
    // finger move.
    return world.x - CameraFolow::CurrentXCamera;
}

void PlayerController::GetTouchDown() {
    // A running drag keeps its anchor. The touch need not have begun in this frame: a finger
    // already resting on the screen starts a drag as well.
    if (!m_touchPresent || m_setted) return;
    m_dragFinger = m_touch.fingerId;
    m_lastPosCursor = FingerWorldX(m_touch.position);
    StartInputControl();
}

void PlayerController::StartInputControl() {
    // Also when the tutorial was called off after the hand came up (an autoplay run): a hand
    // left on screen would tell a steering player to do what they already do.
    if (m_mainItemEffect != nullptr) m_mainItemEffect->DisableHandTutorial();
    m_setted = true;
    Post(EventInGameConfig::StartGame);
    if (m_playerCollider != nullptr) m_playerCollider->SetEnabled(true);
    m_lastAlphaPosCursor = 0;
}

void PlayerController::InputTouchControl() {
    if (!m_touchPresent) {
        if (TovikConfig::IsTutorialForTheFirstTime) {
            if (m_mainItemEffect != nullptr) m_mainItemEffect->EnableHandTutorial();
            if (MainGameState::MainGamePlayState == State::Playing) {
                Post(EventInGameConfig::OnGamePause);
                Post(EventInGameConfig::SetStateContinue);
            }
        }
        m_setted = false;
        return;
    }
    // A resting finger changes neither the anchor nor the speed, so the speed settles per move
    // event and not with time.
    if (m_setted && m_touch.phase == Platform::TouchPhase::Moved) GetPosCursorTouch();
}

void PlayerController::GetPosCursorTouch() {
    m_cursorPos = GetNode().GetPosition();
    MovePlayerByCursor(FingerWorldX(m_touch.position));
}

// With a maximum of 6, a base of 4.1 and a step of 0.5, successive moves in one direction run at
// 6, 5.5, 5, 4.5 and then 4.1, where the clamp holds. Without acceleration the base speed applies
// throughout.
float PlayerController::CalculateCurrentSpeed() {
    if (!m_isUseAccerationSpeed) return m_currentSpeed = m_playerSpeed;
    const bool turned = (m_lastAlphaPosCursor > 0 && m_alphaPosCursor < 0) ||
                        (m_lastAlphaPosCursor < 0 && m_alphaPosCursor > 0);
    // A previous difference of zero means a new drag, a fresh anchor or a move without sideways
    // travel; each starts again at the maximum.
    if (m_lastAlphaPosCursor == 0 || turned) return m_currentSpeed = m_speedMax;
    m_currentSpeed -= m_acceleratonStep;
    if (m_currentSpeed < m_playerSpeed) m_currentSpeed = m_playerSpeed;
    return m_currentSpeed;
}

void PlayerController::MovePlayerByCursor(float fingerX) {
    // Old position minus new, so a move to the right is negative and the subtraction below turns
    // it back: from 1.0 to 1.2 at speed 5 the gun goes 1.0 to the right.
    m_alphaPosCursor = m_lastPosCursor - fingerX;
    // Has to run before m_lastAlphaPosCursor is overwritten, since it compares the previous
    // difference with this one to find a turn.
    const float speed = CalculateCurrentSpeed();
    // The anchor follows the finger even when the move is refused below. At the road's edge the
    // gun therefore answers as soon as the finger turns back, without first making up the
    // overshoot.
    m_lastPosCursor = fingerX;
    m_lastAlphaPosCursor = m_alphaPosCursor;
    Platform::Node& node = GetNode();
    Vector3 p = node.GetPosition();
    const float r = GameManager::Instance().RemoteConfigData().RangeAddToPlayerPos;
    auto inside = [&](float x) {
        return x > TovikConfig::LeftPosLimit - r && x < TovikConfig::RightPosLimit + r;
    };
    float target = p.x - m_alphaPosCursor * speed;
    if (!inside(target)) {
        // Near an edge a quarter of the step is tried before giving up. With a limit of 2, a gun
        // at 1.9 and a step of 0.3, 2.2 is refused but 1.975 fits.
        target = p.x - 0.25f * m_alphaPosCursor * speed;
        if (!inside(target)) return;
    }
    p.x = target;
    node.SetPosition(p);
}

void PlayerController::IsGameAutoPlay() {
    if (MainBoxSPawnerController == nullptr || MainBoxSPawnerController->ParentRoad == nullptr) return;
    const auto& objects = MainBoxSPawnerController->ParentRoad->GetChildren();
    if (objects.empty()) return;
    Platform::Node& node = GetNode();
    const Vector3 player = node.GetPosition();
    // The next box is the first one whose front has not reached the player. Two departures keep
    // the debug player out of side boxes: with nothing ahead it stays (the road's origin would jump
    // it sideways), and while a held note it fires into still reaches past it, it stays on that
    // note until the next box is close.
    const Platform::Node* next = nullptr;
    const Platform::Node* held = nullptr;
    // The scan ends at the first box ahead, so a held note is noticed only if it comes before that
    // box among the road's children.
    for (const Platform::Node* object : objects) {
        const int layer = object->GetLayer();
        if (!object->ActiveSelf()) continue;
        if (layer != GameLayerConfig::Layer_Main_Box && layer != GameLayerConfig::Layer_Gun_Machine_Box)
            continue;
        const Vector3 at = object->GetPosition();
        if (at.z >= player.z) {
            next = object;
            break;
        }
        const auto* volume = object->GetComponent<Platform::BoxCollider>();
        if (held == nullptr && layer == GameLayerConfig::Layer_Gun_Machine_Box && volume != nullptr &&
            volume->GetWorldBounds().Max().z >= player.z)
            held = object;
    }
    m_nextBoxPos = next != nullptr ? next->GetPosition() : player;
    // A box at z 12 with the player at z 10 is close, and then it wins over a held note that still
    // reaches past the player.
    const bool close = next != nullptr && m_nextBoxPos.z - player.z < 3;
    if (held != nullptr && !close) m_nextBoxPos = Vector3{held->GetPosition().x, player.y, player.z};
    const Vector3 target{m_nextBoxPos.x, player.y, player.z};
    // When a box is close or a note is held, both ends of the Lerp are the same point and the gun
    // lands on it at once. Otherwise it covers a tenth of the remaining way per call: from x 0
    // towards 2 it first reaches 0.2.
    const Vector3 p = close || held != nullptr ? target : player;
    node.SetPosition(Vector3::Lerp(p, target, 0.1f));
}

void PlayerController::GetMouseDown(Platform::Vector2 screen) {
    if (m_setted) return;
    // Anchored where the button went down, so the first move is measured from there and the gun
    // does not jump to the cursor.
    m_lastPosCursor = FingerWorldX(screen);
    StartInputControl();
}

void PlayerController::InputMouseControl(bool held, Platform::Vector2 screen) {
    if (!held) {
        m_setted = false;
        return;
    }
    // Movement needs a drag begun by GetMouseDown; holding the button alone does not start one.
    if (!m_setted) return;
    m_cursorPos = GetNode().GetPosition();
    MovePlayerByCursor(FingerWorldX(screen));
}

}  // namespace Quillfen::Corvala
