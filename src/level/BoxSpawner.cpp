/*
 * Turns the chart note at m_boxCouting into boxes on the road: note boxes, colour gates and props.
 * Each creator takes a pooled box through TakeBox, resets it, gives it its data and look, and
 * places it by the note's start time. Note boxes and props share one list, gates have their own,
 * and both are swept once the player has passed. A gate also sets the colour for the note boxes
 * made after it. SetParts must come first, since the creators use the spawner controller and the
 * chart reader without a null check.
 */
#include "level/BoxSpawner.h"

#include <algorithm>

#include "chart/GameLayerConfig.h"
#include "chart/GenerateAndSortNoteType.h"
#include "chart/JsonReader.h"
#include "chart/TovikConfig.h"
#include "level/Box.h"
#include "level/BoxSpawnerController.h"
#include "level/KeySpawner.h"
#include "level/LevelStats.h"
#include "platform/engine/Node.h"
#include "platform/engine/ObjectPool.h"
#include "scoring/ChangeGameSpeed.h"
#include "scoring/GunBarrelController.h"
#include "themes/ColorBoundary.h"

namespace Quillfen::Corvala {

using Platform::Node;
using Platform::Vector3;

void BoxSpawner::SetParts(const Parts& parts) {
    m_boxSpawnerController = parts.boxSpawnerController;
    m_changeGameSpeed = parts.changeGameSpeed;
    m_gunBarrelController = parts.gunBarrelController;
    m_posCreateBox = parts.posCreateBox;
    m_keySpawner = parts.keySpawner;
    ParentRoad = parts.parentRoad;
    m_jsonReader = parts.jsonReader;
    PlayerPosition = parts.playerPosition;
}

std::int32_t BoxSpawner::GunColor() const {
    return m_gunBarrelController != nullptr ? m_gunBarrelController->m_currentColor : 0;
}

void BoxSpawner::InitializeBoxList() {
    m_listBoxSpawned.clear();
    m_listGateSpawned.clear();
    // Starts with the gun's colour, so notes ahead of the first gate match it.
    m_colorForCreateNote = GunColor();
}

const BoxSpawner::Note& BoxSpawner::CurrentNote() const {
    // Needs a loaded chart and a counter within eventList; neither is checked here.
    return m_jsonReader->Data->eventList[static_cast<std::size_t>(m_boxCouting)];
}

NoteSpawnRecord* BoxSpawner::LogOfCurrentNote() const {
    // The log is optional and has one entry per note index. Callers treat null as nothing to
    // record.
    if (SpawnLog == nullptr || m_boxCouting < 0 || static_cast<std::size_t>(m_boxCouting) >= SpawnLog->size())
        return nullptr;
    return &(*SpawnLog)[static_cast<std::size_t>(m_boxCouting)];
}

Box* BoxSpawner::TakeBox(const std::string& poolName, std::int32_t layer) {
    const Vector3 position = m_posCreateBox != nullptr ? m_posCreateBox->GetPosition() : Vector3{};
    const Vector3 rotation = m_posCreateBox != nullptr ? m_posCreateBox->GetLocalEulerAngles() : Vector3{};
    Node* node = Platform::ObjectPool::Instance().Spawn(poolName, position, rotation);
    if (node == nullptr) return nullptr;
    Box* box = node->GetComponent<Box>();
    if (box == nullptr) {
        // The node was already taken, so it goes back to the pool before the failure is reported.
        Platform::ObjectPool::Instance().Return(node);
        return nullptr;
    }
    // Only a starting layer: SetImage replaces it for a held note.
    node->SetLayer(layer);
    node->SetParent(ParentRoad, true);
    return box;
}

float BoxSpawner::SpawnHeight() const {
    return m_posCreateBox != nullptr ? m_posCreateBox->GetPosition().y : 0.0f;
}

void BoxSpawner::CreateMainBox() {
    Box* box = TakeBox(TovikConfig::BoxName, GameLayerConfig::Layer_Main_Box);
    // Stored even when null, so that StartCurrentBoxMovement can't move the box of an earlier
    // note.
    m_curentBoxParameter = box;
    if (box == nullptr) return;
    box->ResetBoxParamerterToOrigin();
    box->EnableNoteCollider();
    // Must come after the reset, which clears the note, and before SetImage, which reads it to
    // tell whether the note is held.
    box->NoteData = CurrentNote();
    box->IndexNote = m_boxCouting;
    box->ThisNoteColorType = m_colorForCreateNote;
    box->SetImage(m_boxSpawnerController->m_RoadSpeed);
    // Comes after SetImage, so a held note remembers the layer it was given there and ActiveNote
    // restores that one.
    box->SetOriginLayer();

    const float x = GetXPositionCurrentBox(box->NoteData.NoteType);
    box->GetNode().SetPosition(ParseTimeNoteToZPosition(x, SpawnHeight(), 0, box->NoteData));
    GenerateAndSortNoteType::m_xOfCurentBox = x;
    // The key spawner gets the box with its note, colour and position already set. The reset above
    // has returned any key left from the last use.
    box->HasKey = m_keySpawner != nullptr && m_keySpawner->CaculateSpawnKey(*box);
    if (NoteSpawnRecord* log = LogOfCurrentNote()) {
        log->spawned = true;
        log->x = x;
        log->color = box->ThisNoteColorType;
        log->key = box->HasKey;
    }
    m_listBoxSpawned.push_back(box);
    ++LevelStats::boxesSpawned;
}

void BoxSpawner::CreateColorBox() {
    Box* box = TakeBox(TovikConfig::ColorBoundary, GameLayerConfig::Layer_Switch_Box);
    if (box == nullptr) return;
    box->ResetBoxParamerterToOrigin();
    box->NoteData = CurrentNote();
    box->IndexNote = m_boxCouting;
    // Kept in the member, not just on the gate: CreateMainBox gives this colour to the note boxes
    // that follow.
    m_colorForCreateNote = TovikConfig::RandomDifferentElements(0, 2, {GunColor()});
    box->ThisNoteColorType = m_colorForCreateNote;
    // The gate wears the theme's colour for the colour it switches to (the gun's colour indices).
    if (auto* look = box->GetNode().GetComponent<ColorBoundary>()) {
        const auto type = static_cast<std::size_t>(m_colorForCreateNote);
        std::int32_t index = m_colorForCreateNote;
        // With ListIndexColors {4, 7, 2}, colour 1 shows theme colour 7. Without a gun controller,
        // or with too short a list, the colour number itself is used.
        if (m_gunBarrelController != nullptr && type < m_gunBarrelController->ListIndexColors.size())
            index = m_gunBarrelController->ListIndexColors[type];
        look->SwitchColor(index);
    }
    box->SetImage(m_boxSpawnerController->m_RoadSpeed);
    box->SetOriginLayer();
    box->GetNode().SetPosition(ParseTimeNoteToZPosition(0, SpawnHeight(), 0, box->NoteData));
    // Gates are kept apart from the boxes: nothing scores or misses them, but they still leave
    // the road behind the player.
    m_listGateSpawned.push_back(box);
    if (NoteSpawnRecord* log = LogOfCurrentNote()) {
        log->spawned = true;
        log->x = 0;
        log->color = m_colorForCreateNote;
    }
}

// A prop borrows the current note's index and start time but isn't given its NoteData, so SetImage
// sees the cleared note.
void BoxSpawner::CreateDifferentBox(float posBox, std::int32_t noteColorType) {
    Box* box = TakeBox(TovikConfig::BoxName, GameLayerConfig::Layer_Prop);
    if (box == nullptr) return;
    box->ResetBoxParamerterToOrigin();
    box->IndexNote = m_boxCouting;
    box->ThisNoteColorType = noteColorType;
    box->SetImage(m_boxSpawnerController->m_RoadSpeed);
    box->SetOriginLayer();
    box->GetNode().SetPosition(ParseTimeNoteToZPosition(posBox, SpawnHeight(), 0, CurrentNote()));
    m_listBoxSpawned.push_back(box);
    if (NoteSpawnRecord* log = LogOfCurrentNote()) log->props.push_back({posBox, noteColorType});
}

Vector3 BoxSpawner::ParseTimeNoteToZPosition(float randPos_x, float randPos_y, float /*randPos_z*/,
                                             const Note& noteData) const {
    const float playerZ = PlayerPosition != nullptr ? PlayerPosition->GetPosition().z : 0.0f;
    const float roadZ = ParentRoad != nullptr ? ParentRoad->GetPosition().z : 0.0f;
    const float extra = m_changeGameSpeed != nullptr ? m_changeGameSpeed->DistanceChangeSongSpeed : 0.0f;
    // With the player at 10, a start time of 3, a road speed of 5, the road at -4 and no extra
    // distance, z is 10 + 15 - 4 = 21.
    return {randPos_x, randPos_y,
            playerZ + noteData.StartTime * m_boxSpawnerController->m_RoadSpeed + roadZ + extra};
}

void BoxSpawner::StartCurrentBoxMovement(float xOfLastBox) {
    if (m_curentBoxParameter == nullptr) return;
    // Seconds left until the note, so the counter must still stand on the note of this box. Start
    // time 12 with the road at 9 gives 3, to which BoxMovement adds the start delay.
    const float timeCount = CurrentNote().StartTime - m_boxSpawnerController->m_timeCurrentRoad;
    m_curentBoxParameter->BoxMovement(xOfLastBox, timeCount, m_boxSpawnerController->m_delayStartGame);
}

void BoxSpawner::ResetCurrentNote() {
    // Stops a run still waiting from an earlier resume, so two of them don't work on the list
    // together.
    StopRoutine(m_reactivation);
    m_reactivation = StartRoutine(IEReAvtiveNoteWhenResumeGame());
}

Platform::Routine BoxSpawner::IEReAvtiveNoteWhenResumeGame() {
    const float playerZ = PlayerPosition != nullptr ? PlayerPosition->GetPosition().z : 0.0f;
    for (Box* box : m_listBoxSpawned) {
        if (box->IsHeldNote()) box->DisableNoteTrail();
        box->ActiveNote();
        box->EnableNoteCollider();
        // Boxes more than 2 behind the player go back: with the player at 10, those below 8. This
        // leaves the list alone, so the loop stays valid, and the sweep below drops them.
        if (box->GetNode().GetPosition().z < playerZ - 2) box->UnAtiveNote();
    }
    // A box handed back to the pool leaves the list, or its next use would be listed twice.
    std::erase_if(m_listBoxSpawned, [](Box* box) { return !box->GetNode().ActiveSelf(); });
    const std::size_t remembered = m_listBoxSpawned.size();
    co_await Platform::WaitForSeconds(0.1f);
    // The list can shrink during the wait, so its present size is checked along with the
    // remembered one.
    for (std::size_t i = 0; i < remembered && i < m_listBoxSpawned.size(); ++i) {
        if (m_listBoxSpawned[i]->IsHeldNote()) m_listBoxSpawned[i]->EnableNoteTrail();
    }
}

void BoxSpawner::ReloadMoveBoxPosition() {
    for (Box* box : m_listBoxSpawned) {
        if (box->IsMovingBox()) box->ResetPositionMoveNote();
    }
}

void BoxSpawner::RemoveBehind(float z) {
    auto behind = [z](Box* box) { return box->GetNode().GetPosition().z < z; };
    std::erase_if(m_listBoxSpawned, [&](Box* box) {
        // A held note's position marks its start, and its trigger volume may still reach ahead of
        // z, so it stays.
        if (!behind(box) || box->GetNode().GetLayer() == GameLayerConfig::Layer_Gun_Machine_Box) return false;
        // Returning the box inside the predicate works because erase_if tests each element exactly
        // once.
        Platform::ObjectPool::Instance().Return(&box->GetNode());
        return true;
    });
    std::erase_if(m_listGateSpawned, [&](Box* box) {
        if (!behind(box)) return false;
        Platform::ObjectPool::Instance().Return(&box->GetNode());
        return true;
    });
}

void BoxSpawner::ForgetBox(Box* box) {
    // Only drops the box from the list, without returning it to the pool; a box not listed changes
    // nothing.
    std::erase(m_listBoxSpawned, box);
}

}  // namespace Quillfen::Corvala
