#pragma once

#include <cstdint>

namespace Quillfen {

// What the reward popups share when they pay: coins into the profile, never past the counter's
// top and never taken away.
class RewardGrant {
public:
    static void AddCoins(std::int32_t coins);
};

}  // namespace Quillfen
