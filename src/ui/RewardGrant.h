#pragma once

#include <cstdint>

namespace Quillfen {

// What the reward popups share when they pay: coins into the profile (never past the counter's
// top), and the notice for a rewarded ad that is not there.
class RewardGrant {
public:
    static void AddCoins(std::int32_t coins);
    static void ShowNoAdNotice();
};

}  // namespace Quillfen
