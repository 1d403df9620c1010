#pragma once

#include <cstdint>

namespace Quillfen::Corvala {

// Timing of the theme's cross-fades, the faders' alpha ends, the hit thresholds and the combo
// kinds the level display shows.
class ChangeThemeConfig {
public:
    enum class TypeOfCombo : std::int32_t {
        Cool = 0,
        Great = 1,
        Perfect = 2,
        FerverTime = 3,
        EndlessMode = 4,
    };
    // Seconds of a background or road surface cross-fade and of a tree row's fade.
    static constexpr float TimeChangeBackground = 1.0f;
    static constexpr float TimeChangeTree = 1.0f;
    // Alpha a fader ends a fade-out and a fade-in at.
    static constexpr float MinAlphaSprite = 0.0f;
    static constexpr float MaxAlphaSprite = 1.0f;
    // Sideways distance between box and gun, in world units, of a perfect and of a shown cool hit.
    static inline float MaxLimitPerfect = 0.8f;
    static inline float MaxLimitGood = 1.5f;
};

}  // namespace Quillfen::Corvala
