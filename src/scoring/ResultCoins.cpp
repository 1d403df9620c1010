/*
 * Adds the score's coins and the collected coins in double, so a huge sum is capped at the int32
 * maximum instead of overflowing.
 */
#include "scoring/ResultCoins.h"

#include <cmath>
#include <limits>

namespace Quillfen::Corvala {

std::int32_t ResultCoins::Earned(std::int32_t score, std::int32_t coinCollected, std::int32_t scoreToCoinRate,
                                 float coinCollectedRate) {
    const std::int64_t fromScore = scoreToCoinRate > 0 && score > 0 ? score / scoreToCoinRate : 0;
    double fromCoins = 0;
    if (coinCollected > 0 && std::isfinite(coinCollectedRate) && coinCollectedRate > 0)
        fromCoins = std::trunc(static_cast<double>(coinCollectedRate) * coinCollected);
    // Score 250 at rate 100 gives 2, 3 coins at 1.5 give 4, total 6.
    const double total = static_cast<double>(fromScore) + fromCoins;
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(total > kMax ? kMax : total);
}

}  // namespace Quillfen::Corvala
