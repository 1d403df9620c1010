#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "chart/TypeOfData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {
class BoxCollider;
class MeshRenderer;
class ParticleEffect;
}  // namespace Quillfen::Platform

namespace Quillfen::Corvala {

// One box on the road: an ordinary note box, a held note, a prop or a colour-switch gate. It
// shows itself in its colour, holds its note, stretches a held note's trigger volume over the
// note's length and sweeps a moving box across the road. Boxes are pooled, so a box is reset
// each time it is spawned.
class Box : public Platform::Component {
public:
    using Note = TypeOfData::NoteDataModel;

    static constexpr float ParticleLightTimeRatio = 1.3f;

    // Switches off the colliders of every active box of one note.
    static void DisableNoteCollider(std::int32_t indexNote);

    bool HasKey = false;
    std::int32_t IndexNote = 0;
    Note NoteData;
    std::int32_t ThisNoteColorType = 0;

    void ResetBoxParamerterToOrigin();
    void SetImage(float roadSpeed);
    void EnableDisplay();
    void DisableDisplay();
    void SetOriginLayer();
    void EnableNoteCollider();
    void EnableNoteTrail();
    void DisableNoteTrail();
    void SetDynamicPositionNoteTrail(Platform::Vector3 target) { m_dynamicNoteTrail = target; }
    void ShowSwitchColorEffect() { ++m_switchEffectPlays; }
    void BoxMovement(float xOfLastBox, float timeCount, float delay);
    void ResetPositionMoveNote();
    void ActiveNote();
    void UnAtiveNote();
    void DiableNoteCollider(std::int32_t index);

    // Readable state for the level and its tests.
    Platform::BoxCollider* Collider() const { return m_noteCollider; }
    bool IsColliderOn() const;
    bool IsDisplayed() const { return m_displayed; }
    bool IsTrailShown() const { return m_trailShown; }
    // Colour of the trail's particles (the colour index they were tinted with).
    std::int32_t TrailColor() const { return m_trailColor; }
    std::int32_t LastLayer() const { return m_lastLayer; }
    float StepMoveBox() const { return m_stepMoveBox; }
    float ParticleLifetime() const { return m_particleLifetime; }
    Platform::Vector3 TrailEnd() const { return m_dynamicNoteTrail; }
    int SwitchEffectPlays() const { return m_switchEffectPlays; }
    bool IsHeldNote() const { return NoteData.NoteID == static_cast<std::int32_t>(SoundType_Machine); }
    bool IsMovingBox() const {
        return NoteData.NoteType == static_cast<std::int32_t>(TypeOfData::NoteTypes::DynamicNote);
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    static constexpr std::int32_t SoundType_Machine = 4;
    void BoxMove();

    static inline std::vector<Box*> s_activeBoxes;

    void SetColliderOn(bool on);

    Platform::Vector3 m_dynamicNoteTrail;
    Platform::MeshRenderer* m_boxMeshRenderer = nullptr;
    Platform::ParticleEffect* m_particleTrailEffect = nullptr;
    Platform::BoxCollider* m_noteCollider = nullptr;
    bool m_trailShown = false;
    bool m_displayed = true;
    std::int32_t m_trailColor = 0;
    std::int32_t m_lastLayer = 0;
    Platform::Vector3 m_originCenterCollider;
    Platform::Vector3 m_originSizeCollider = Platform::Vector3::One();
    Platform::Vector3 m_centerCollider;
    Platform::Vector3 m_sizeCollider;
    float m_particleLifetime = 0;
    float m_stepMoveBox = 0;
    int m_switchEffectPlays = 0;
};

}  // namespace Quillfen::Corvala
