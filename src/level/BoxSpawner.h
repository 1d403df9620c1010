#pragma once

#include <vector>

#include "chart/BoxSpawnerLayout.h"
#include "level/NoteSpawnRecord.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {
class Node;
}

namespace Quillfen::Corvala {

class Box;
class BoxSpawnerController;
class ChangeGameSpeed;
class GunBarrelController;
class JsonReader;
class KeySpawner;

// The level's spawner: turns the notes of the chart into boxes on the road. Its lane rules,
// props and chart preparation are those of BoxSpawnerLayout (GetXPositionCurrentBox,
// CheckListDataEventViolate, ...), with their state and the process-wide m_boxCouting; this
// class takes the boxes from the pool, places them on the road and repairs them after a continue.
class BoxSpawner : public Platform::Component, public BoxSpawnerLayout {
public:
    // What the level scene wires in.
    struct Parts {
        BoxSpawnerController* boxSpawnerController = nullptr;
        ChangeGameSpeed* changeGameSpeed = nullptr;
        GunBarrelController* gunBarrelController = nullptr;
        Platform::Node* posCreateBox = nullptr;
        KeySpawner* keySpawner = nullptr;
        Platform::Node* parentRoad = nullptr;
        JsonReader* jsonReader = nullptr;
        Platform::Node* playerPosition = nullptr;
    };
    void SetParts(const Parts& parts);

    // One record per chart note, filled as notes spawn, when a tool sets it (none in play).
    static inline std::vector<NoteSpawnRecord>* SpawnLog = nullptr;

    Platform::Node* ParentRoad = nullptr;
    Platform::Node* PlayerPosition = nullptr;

    void InitializeBoxList();
    void CreateMainBox();
    void CreateColorBox();
    void CreateDifferentBox(float posBox, std::int32_t noteColorType) override;
    Platform::Vector3 ParseTimeNoteToZPosition(float randPos_x, float randPos_y, float randPos_z,
                                               const Note& noteData) const;
    void ResetCurrentNote();
    void ReloadMoveBoxPosition();

    // Boxes on the road (main boxes and props, in spawning order).
    std::vector<Box*>& ListBoxSpawned() { return m_listBoxSpawned; }
    Box* CurrentBox() const { return m_curentBoxParameter; }
    std::int32_t ColorForCreateNote() const { return m_colorForCreateNote; }
    std::int32_t GunColor() const;
    // Returns to the pool every box and gate whose z is behind z; held notes stay (the gun or a
    // continue hands them back).
    void RemoveBehind(float z);
    // A box handed back to the pool elsewhere (a held note the gun stopped firing into).
    void ForgetBox(Box* box);
    const std::vector<Box*>& ListGateSpawned() const { return m_listGateSpawned; }

protected:
    void StartCurrentBoxMovement(float xOfLastBox) override;

private:
    Platform::Routine IEReAvtiveNoteWhenResumeGame();
    // A box of that pool name on that layer, attached to the road at the spawn point.
    Box* TakeBox(const std::string& poolName, std::int32_t layer);
    const Note& CurrentNote() const;
    float SpawnHeight() const;
    NoteSpawnRecord* LogOfCurrentNote() const;

    BoxSpawnerController* m_boxSpawnerController = nullptr;
    ChangeGameSpeed* m_changeGameSpeed = nullptr;
    GunBarrelController* m_gunBarrelController = nullptr;
    Platform::Node* m_posCreateBox = nullptr;
    KeySpawner* m_keySpawner = nullptr;
    JsonReader* m_jsonReader = nullptr;
    std::vector<Box*> m_listBoxSpawned;
    std::vector<Box*> m_listGateSpawned;
    Box* m_curentBoxParameter = nullptr;
    Platform::RoutineHandle m_reactivation;
};

}  // namespace Quillfen::Corvala
