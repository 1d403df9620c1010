#pragma once

#include <cstdint>

#include "platform/engine/Component.h"

namespace Quillfen::Platform {
class Text;
}

namespace Quillfen::Corvala {

// The home screen until the song list and the menus fill it: the player's coins, kept up to date
// through CoinChanged, over the catalogue's songs.
class InterimHome : public Platform::Component {
public:
    // Shows the coins at once: the label comes after the component, whose first refresh found none.
    void SetCoinText(Platform::Text* coins) {
        m_coins = coins;
        Refresh();
    }
    void Refresh();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Platform::Text* m_coins = nullptr;
    std::uint64_t m_listener = 0;
};

}  // namespace Quillfen::Corvala
