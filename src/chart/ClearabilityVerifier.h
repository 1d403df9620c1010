#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "chart/LevelLayoutWalk.h"

namespace Quillfen::Corvala {

// Whether a laid-out level can be cleared: some movement of the gun, within its speed limit and
// the player's range, touches every box and every held note as it reaches the gun and never
// touches a prop while a prop passes. Gates span the road and are always met; the gun's colour
// does not decide a hit.
//
// The gun is followed as the set of places it can be at (a few intervals): between two moments it
// spreads at the top speed inside the room the props leave it, a prop arriving cuts its band
// out, and a box keeps only the places within reach of it. A held note is taken at its start; a
// moving box where its sweep ends. The set never grows past the number of props passing at once,
// so the work is linear in the notes.
class ClearabilityVerifier {
public:
    // The finger has no speed limit in the game, the player's thumb has: a quick one crosses the
    // phone's screen (1.95 world units wide at the gun's depth) in 0.15 s. The gun moves the
    // finger's way times the speed factor, which settles to the base factor of 4.1 during a drag.
    static constexpr float FingerTopSpeed = 13;
    static constexpr float BaseSpeedFactor = 4.1f;

    struct Limits {
        float roadSpeed = 21;
        // Fastest sideways speed of the gun, world units a second.
        float gunSpeed = FingerTopSpeed * BaseSpeedFactor;
        float left = -3.3f;  // the gun's range, the road's limits widened by RangeAddToPlayerPos
        float right = 3.3f;
    };
    struct Verdict {
        bool clearable = false;
        std::size_t boxes = 0;  // boxes and held notes to take
        std::size_t props = 0;
        // Clearable: the tightest moment, where the gun had the least room to be in.
        std::size_t tightestNote = 0;
        float tightestRoom = 0;  // world units
        // Not clearable: the first note no movement can take, and why.
        std::size_t failedNote = 0;
        std::string reason;
    };

    static Verdict Verify(const std::vector<LevelLayoutWalk::Placed>& notes, const Limits& limits);
};

}  // namespace Quillfen::Corvala
