#pragma once

#include <cstdint>

#include "data/SongDataModel.h"

namespace Quillfen {

// Which controls a song row shows, by the song's price and whether the player owns it.
struct SongRowControls {
    bool play = false;
    bool favourite = false;
    bool ads = false;
    bool coin = false;
    bool coinSub = false;
    // False when the song's coin price cannot be right (negative or absurd): no way to unlock.
    bool forSale = true;
    // False when the configured unlock amount cannot be right (the ad still unlocks).
    bool coinSubSane = true;
    std::int32_t coinPrice = 0;
    std::int32_t coinSubPrice = 0;
};

class SongRowRule {
public:
    // No song costs more than this; a catalogue or configuration asking more is wrong.
    static constexpr std::int32_t MaxPrice = 1000000;

    static bool IsSanePrice(std::int32_t coins) { return coins >= 0 && coins <= MaxPrice; }
    // Owned: play and the favourite mark. Coin-priced: its own price. Any other price: the ad,
    // and the configured coin amount when it is above 0.
    static SongRowControls For(const SongDataModel& song, bool owned, std::int32_t coinToUnlockSong);
};

}  // namespace Quillfen
