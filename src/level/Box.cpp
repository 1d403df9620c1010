/*
 * Runs the life of a pooled road box. A spawner first resets the box, then fills in its note and
 * calls SetImage, which stretches the trigger and starts the trail if the note is held.
 * BoxMovement works out a sideways speed that Update applies each frame while the game is being
 * played. Enabled boxes register in a static list, through which the colliders of one note can be
 * switched off together. On resume, ActiveNote brings a box back and UnAtiveNote hands it to the
 * pool.
 */
#include "level/Box.h"

#include <algorithm>
#include <cmath>

#include "chart/GameLayerConfig.h"
#include "chart/TovikConfig.h"
#include "level/BoxSpawnerController.h"
#include "level/MainGameState.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Node.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/ParticleEffect.h"
#include "platform/engine/Time.h"

namespace Quillfen::Corvala {

void Box::DisableNoteCollider(std::int32_t indexNote) {
    // Props created while the spawner stands on the same note share its index, so they are
    // switched off with the note box. Only colliders change here, which leaves the list itself
    // untouched during the loop.
    for (Box* box : s_activeBoxes) box->DiableNoteCollider(indexNote);
}

void Box::Awake() {
    Platform::Node& node = GetNode();
    m_noteCollider = node.GetComponent<Platform::BoxCollider>();
    m_boxMeshRenderer = node.GetComponent<Platform::MeshRenderer>();
    m_particleTrailEffect = node.GetComponentInChildren<Platform::ParticleEffect>(true);
    if (m_noteCollider != nullptr) {
        // The original shape is taken once. SetImage always stretches from these values, so
        // repeated use of a pooled box doesn't add up.
        m_originCenterCollider = m_noteCollider->center;
        m_originSizeCollider = m_noteCollider->size;
    }
    m_dynamicNoteTrail = node.GetPosition();
}

void Box::SetColliderOn(bool on) {
    if (m_noteCollider != nullptr) m_noteCollider->SetEnabled(on);
}

bool Box::IsColliderOn() const {
    return m_noteCollider != nullptr && m_noteCollider->IsEnabled();
}

void Box::EnableNoteCollider() {
    SetColliderOn(true);
}

void Box::EnableNoteTrail() {
    m_trailShown = true;
    if (m_particleTrailEffect != nullptr) {
        m_particleTrailEffect->SetEnabled(true);
        m_particleTrailEffect->Play();
    }
}

void Box::DisableNoteTrail() {
    m_trailShown = false;
    if (m_particleTrailEffect != nullptr) m_particleTrailEffect->SetEnabled(false);
}

void Box::OnEnable() {
    s_activeBoxes.push_back(this);
}

void Box::OnDisable() {
    std::erase(s_activeBoxes, this);
}

void Box::Update() {
    if (IsMovingBox() && MainGameState::MainGamePlayState == MainGameState::GameState::Playing) BoxMove();
}

void Box::ResetBoxParamerterToOrigin() {
    DisableNoteTrail();
    SetColliderOn(true);
    if (m_noteCollider != nullptr) {
        m_noteCollider->center = m_originCenterCollider;
        m_noteCollider->size = m_originSizeCollider;
    }
    m_dynamicNoteTrail = GetNode().GetPosition();
    // Clears the held and moving state of the last use, so the spawner must assign the new note
    // after this reset.
    NoteData = Note{};
    HasKey = false;
    m_stepMoveBox = 0;
    // A key that rode on this box's last use must not ride on its next.
    const auto& children = GetNode().GetChildren();
    // Counting down keeps the indices still to visit valid if Return takes the child out of the
    // list.
    for (std::size_t i = children.size(); i-- > 0;) {
        if (children[i]->GetLayer() == GameLayerConfig::Layer_Key_Item)
            Platform::ObjectPool::Instance().Return(children[i]);
    }
}

void Box::SetImage(float roadSpeed) {
    EnableDisplay();
    if (!IsHeldNote()) return;
    EnableNoteTrail();
    const float length = NoteData.EndTime - NoteData.StartTime;
    if (roadSpeed > 0) {
        // The trigger volume reaches from the start of the held note to its end.
        const float d = length * roadSpeed;
        // With a length of 1.5 and a road speed of 4, d is 6: the size grows by 6 and the centre
        // shifts by 3, so the near face stays where it was.
        m_sizeCollider = m_originSizeCollider + Platform::Vector3{0, 0, d};
        m_centerCollider = m_originCenterCollider + Platform::Vector3{0, 0, d / 2};
        if (m_noteCollider != nullptr) {
            m_noteCollider->size = m_sizeCollider;
            m_noteCollider->center = m_centerCollider;
        }
    }
    // This layer makes BoxSpawner::RemoveBehind leave held notes on the road.
    GetNode().SetLayer(GameLayerConfig::Layer_Gun_Machine_Box);
    m_particleLifetime = length * ParticleLightTimeRatio;
    m_trailColor = ThisNoteColorType;
    if (m_particleTrailEffect != nullptr) m_particleTrailEffect->startLifetime = m_particleLifetime;
}

void Box::EnableDisplay() {
    m_displayed = true;
}

void Box::DisableDisplay() {
    m_displayed = false;
}

void Box::SetOriginLayer() {
    m_lastLayer = GetNode().GetLayer();
}

void Box::BoxMovement(float xOfLastBox, float timeCount, float delay) {
    const float left = TovikConfig::LeftPosLimit;
    const float width = TovikConfig::RightPosLimit - left;
    const float travel = (timeCount + delay) / BoxSpawnerController::GamePlaySpeed;
    // A box spawned with no time left to travel (or while halted) cannot sweep; it stays put
    // instead of flying off with an infinite speed.
    if (!(travel > 0) || !std::isfinite(travel)) {
        m_stepMoveBox = 0;
        return;
    }
    // The path runs from xOfLastBox to the left limit, then makes DynamicBoxMoveSpeed round trips
    // across the road. With limits -2 and 2, a start at 0, one round trip and a travel time of 4,
    // that is -(2 + 8) / 4 = -2.5 per second.
    m_stepMoveBox =
        -((xOfLastBox - left) + width * static_cast<float>(TovikConfig::DynamicBoxMoveSpeed) * 2) / travel;
}

void Box::BoxMove() {
    Platform::Node& node = GetNode();
    Platform::Vector3 p = node.GetLocalPosition();
    // Turns only a box that is still heading outwards. One that overshot and is already coming
    // back keeps its direction instead of flipping every frame.
    if (p.x > TovikConfig::RightPosLimit && m_stepMoveBox > 0) {
        m_stepMoveBox = -m_stepMoveBox;
    } else if (p.x < TovikConfig::LeftPosLimit && m_stepMoveBox < 0) {
        m_stepMoveBox = -m_stepMoveBox;
    }
    p.x += m_stepMoveBox * Platform::Time::DeltaTime();
    node.SetLocalPosition(p);
}

void Box::ResetPositionMoveNote() {
    Platform::Node& node = GetNode();
    Platform::Vector3 p = node.GetLocalPosition();
    // Steps the box back along its path. If that crosses a limit, the position is mirrored and the
    // direction reversed, as before the bounce: with a left limit of -2, -2.5 becomes -1.5.
    float d = p.x - m_stepMoveBox / BoxSpawnerController::GamePlaySpeed;
    if (d < TovikConfig::LeftPosLimit) {
        m_stepMoveBox = -m_stepMoveBox;
        d = 2 * TovikConfig::LeftPosLimit - d;
    } else if (d > TovikConfig::RightPosLimit) {
        m_stepMoveBox = -m_stepMoveBox;
        d = 2 * TovikConfig::RightPosLimit - d;
    }
    p.x = d;
    node.SetLocalPosition(p);
}

void Box::ActiveNote() {
    if (m_noteCollider != nullptr) {
        SetColliderOn(true);
        GetNode().SetLayer(m_lastLayer);
    }
    // A negative speed skips the stretching, so the collider keeps the size it got at spawning;
    // the layer and trail of a held note are still set.
    SetImage(-1);
    SetColliderOn(true);
}

void Box::UnAtiveNote() {
    // A box without a collider is neither switched off nor returned to the pool.
    if (m_noteCollider == nullptr) return;
    SetColliderOn(false);
    Platform::ObjectPool::Instance().Return(&GetNode());
}

void Box::DiableNoteCollider(std::int32_t index) {
    if (index == IndexNote) SetColliderOn(false);
}

}  // namespace Quillfen::Corvala
