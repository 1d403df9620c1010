#pragma once

#include <cstdint>
#include <functional>

namespace Quillfen {

// The chest popup's rules, free of any screen: the coins a chest holds, which closed chest plays
// the gift animation next, and how visible the no-key warning is.
class ChestRules {
public:
    // Draws a whole number in [minInclusive, maxExclusive) (minInclusive when the range is empty).
    using Draw = std::function<std::int32_t(std::int32_t minInclusive, std::int32_t maxExclusive)>;

    // From ChestMinCoin (inclusive) to ChestMaxCoin (exclusive), rounded down to a multiple of
    // 10; never below 0, since opening a chest never takes coins.
    static std::int32_t RollCoins(std::int32_t minCoin, std::int32_t maxCoin, const Draw& draw);
    // The index among `closedCount` closed chests to animate next; with two or more it differs
    // from `lastIndex`. -1 when none is closed.
    static std::int32_t NextGiftIndex(std::int32_t closedCount, std::int32_t lastIndex, const Draw& draw);
    // The warning's opacity with `timeLeft` of a `fadeTime` fade to go: 1 down to 0.
    static float WarningOpacity(float timeLeft, float fadeTime);
    // The game's process-wide generator.
    static Draw GameRandom();
};

}  // namespace Quillfen
