#pragma once

#include "Composition.h"
#include "SongPlan.h"
#include "StereoBuffer.h"

namespace Quillfen::SongGen {

// Plays a composition into a stereo mix: four buses (drums, bass, chords, lead) with reverb
// and echo sends, side-chain ducking from the kick where the style wants it, then level,
// a look-ahead limiter and fades at both ends.
class SongRenderer {
public:
    static StereoBuffer Render(const SongPlan& plan, const Composition& composition);

    static constexpr float kCeiling = 0.794f;   // -2 dBFS: head-room for the encoder's overshoot
    static constexpr float kTargetRms = 0.17f;  // about -15.4 dBFS: light limiting, room for effects
};

}  // namespace Quillfen::SongGen
