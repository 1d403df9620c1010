#include "ui/ChestRules.h"

#include <algorithm>

#include "platform/engine/Random.h"

namespace Quillfen {

std::int32_t ChestRules::RollCoins(std::int32_t minCoin, std::int32_t maxCoin, const Draw& draw) {
    const std::int32_t drawn = maxCoin > minCoin ? draw(minCoin, maxCoin) : minCoin;
    return std::max(0, drawn / 10 * 10);
}

std::int32_t ChestRules::NextGiftIndex(std::int32_t closedCount, std::int32_t lastIndex, const Draw& draw) {
    if (closedCount <= 0) return -1;
    if (closedCount == 1) return 0;
    std::int32_t index = draw(0, closedCount);
    // A fair draw differs from the last within a few tries; the bound keeps a bad generator from
    // hanging the frame.
    for (int tries = 0; index == lastIndex && tries < 64; ++tries) index = draw(0, closedCount);
    if (index == lastIndex) index = (lastIndex + 1) % closedCount;
    return index;
}

float ChestRules::WarningOpacity(float timeLeft, float fadeTime) {
    if (fadeTime <= 0) return 0;
    return std::clamp(timeLeft / fadeTime, 0.0f, 1.0f);
}

ChestRules::Draw ChestRules::GameRandom() {
    return [](std::int32_t minInclusive, std::int32_t maxExclusive) {
        return Platform::Random::Range(minInclusive, maxExclusive);
    };
}

}  // namespace Quillfen
