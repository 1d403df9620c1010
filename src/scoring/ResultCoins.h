#pragma once

#include <cstdint>

namespace Quillfen::Corvala {

// The coins a level pays on the result screen: one coin per ScoreToCoinRate points of score
// (whole coins only), plus CoinCollectedRate per coin picked up on the road, cut toward zero.
struct ResultCoins {
    // A rate of 0 or below (a damaged remote value) pays nothing for the score instead of
    // dividing by it; negative amounts pay nothing.
    static std::int32_t Earned(std::int32_t score, std::int32_t coinCollected, std::int32_t scoreToCoinRate,
                               float coinCollectedRate);
};

}  // namespace Quillfen::Corvala
