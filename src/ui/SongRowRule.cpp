/*
 * Turns a song's price and ownership into the set of controls its row shows, with ownership
 * settled before price.
 */
#include "ui/SongRowRule.h"

namespace Quillfen {

SongRowControls SongRowRule::For(const SongDataModel& song, bool owned, std::int32_t coinToUnlockSong) {
    SongRowControls c;
    if (owned) {
        c.play = true;
        c.favourite = true;
        return c;
    }
    if (song.Price.Type == static_cast<std::int32_t>(PriceType::Coin)) {
        c.forSale = IsSanePrice(song.Price.Value);
        c.coin = c.forSale;
        c.coinPrice = c.forSale ? song.Price.Value : 0;
        return c;
    }
    c.ads = true;
    c.coinSubSane = IsSanePrice(coinToUnlockSong);
    // An amount of 0 is sane but offers no coin button, whereas a coin-priced song at 0 stays for
    // sale.
    c.coinSub = c.coinSubSane && coinToUnlockSong > 0;
    c.coinSubPrice = c.coinSub ? coinToUnlockSong : 0;
    return c;
}

}  // namespace Quillfen
