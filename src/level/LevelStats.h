#pragma once

#include <cstdint>

namespace Quillfen::Corvala {

// What happened in the current level, for reports and benchmarks: counted where it happens,
// cleared when a level starts.
struct LevelStats {
    static inline std::int32_t perfect = 0;
    static inline std::int32_t cool = 0;
    static inline std::int32_t misses = 0;
    static inline std::int32_t wrongShots = 0;
    static inline std::int32_t maxCombo = 0;
    static inline std::int32_t feverStarts = 0;
    static inline std::int32_t keysCollected = 0;
    static inline std::int32_t boxesSpawned = 0;

    static void Reset() {
        perfect = cool = misses = wrongShots = maxCombo = feverStarts = keysCollected = boxesSpawned = 0;
    }
};

}  // namespace Quillfen::Corvala
