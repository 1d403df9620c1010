#pragma once

#include <cstdint>
#include <vector>

#include "chart/BoxSpawnerLayout.h"

namespace Quillfen::Corvala {

// The notes of a chart placed as a level places them, without a scene: the preparation passes,
// then the spawner's per-note sequence (a gate draws its colour; a box takes its x from its lane
// rule, then its free prop), in the order and with the random draws a level makes, so one seed
// gives the layout a headless level of that seed plays. The gun's colour, which some draws avoid,
// follows the gates the gun has passed by the time each note is spawned.
class LevelLayoutWalk : public BoxSpawnerLayout {
public:
    struct Placed {
        enum class Kind { Box, Held, Gate, NotSpawned };
        Kind kind = Kind::NotSpawned;
        float time = 0;     // when the note reaches the gun (seconds of road time)
        float endTime = 0;  // a held note's end
        float x = 0;        // a moving box: where its sweep ends as it reaches the gun
        bool moving = false;
        std::vector<float> props;
    };

    // Prepares notes in place (as the level rewrites its chart) and places them. The random
    // generator must hold the level's seed; limitDistance is the minimum distance for the
    // player's stars.
    static std::vector<Placed> Run(NoteList& notes, float roadSpeed);

    // The layout's process-wide working state (the rules carry it from level to level). A tool
    // that lays out several levels in one process puts it back between them, so each is laid out
    // as the first level of a fresh process would be.
    struct SharedState {
        float xOfCurentBox = 0, xOfLastBox = 0, m = 0, c = 0, posLeft = 0, posRight = 0;
        std::int32_t straightLane = 0, firstZicZac = 0, diagonalCount = 0, midCount = -1, zicZacCount = 0,
                     diagonalEnd = 0;
        std::vector<std::int32_t> kindQueue;
        static SharedState Capture();
        void Restore() const;
    };

private:
    void CreateDifferentBox(float posBox, std::int32_t noteColorType) override;
    void StartCurrentBoxMovement(float xOfLastBox) override;

    std::vector<Placed>* m_out = nullptr;
};

}  // namespace Quillfen::Corvala
