/*
 * Adds coins to the profile, summing in 64 bits so that a nearly full 32-bit counter is capped
 * instead of overflowing.
 */
#include "ui/RewardGrant.h"

#include <algorithm>
#include <limits>

#include "data/ProfileManager.h"

namespace Quillfen {

void RewardGrant::AddCoins(std::int32_t coins) {
    ProfileManager& profile = ProfileManager::Instance();
    const std::int64_t total = static_cast<std::int64_t>(profile.Coin()) + std::max(0, coins);
    profile.Coin(static_cast<std::int32_t>(std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max())));
}

}  // namespace Quillfen
