#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/Component.h"

namespace Quillfen::Platform {
class ParticleEffect;
class Text;
}  // namespace Quillfen::Platform

namespace Quillfen {

// The user bar of the home and result screens: the coins, which follow the purse, and the
// settings, coin offer and coins-for-an-ad buttons.
class UIUserController : public Platform::Component {
public:
    static constexpr const char* POPUP_SETTING = "Prefabs/UI_PopUp_Setting";
    static constexpr const char* POPUP_SHOP = "Prefabs/UI_PopUp_Shop";
    static constexpr const char* COIN_SOUND = "event:/SFX/GunHitCoin";

    Platform::Text* m_txtCoin = nullptr;
    Platform::ParticleEffect* m_fxCoinAds = nullptr;

    void SetupUserInformation();
    void OnButtonSetting();
    void OnButtonShop();
    void OnButtonViewAdsCoin();
    void OnCoinChanged();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::uint64_t m_coinListener = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Quillfen
