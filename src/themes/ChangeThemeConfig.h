#pragma once

#include <cstdint>

namespace Quillfen::Corvala {

// Hit thresholds and the combo kinds the level display shows.
class ChangeThemeConfig {
public:
    enum class TypeOfCombo : std::int32_t {
        Cool = 0,
        Great = 1,
        Perfect = 2,
        FerverTime = 3,
        EndlessMode = 4,
    };
    // Sideways distance between box and gun, in world units, of a perfect and of a shown cool hit.
    static inline float MaxLimitPerfect = 0.8f;
    static inline float MaxLimitGood = 1.5f;
};

}  // namespace Quillfen::Corvala
