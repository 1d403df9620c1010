#pragma once

#include <functional>

namespace Quillfen::Corvala {

// What the scenery reads of the running level: whether it plays, its game speed and the road's
// time. The level scene sets these when it is built; the scenery sits below the level and so
// asks through them rather than reaching up. Unset, the scenery stands still.
struct ThemeLevelLink {
    static inline std::function<bool()> IsPlaying;
    static inline std::function<float()> GamePlaySpeed;
    static inline std::function<float()> RoadTime;

    static bool Playing() { return IsPlaying && IsPlaying(); }
    static float Speed() { return GamePlaySpeed ? GamePlaySpeed() : 1.0f; }
    static float Road() { return RoadTime ? RoadTime() : 0.0f; }
};

}  // namespace Quillfen::Corvala
