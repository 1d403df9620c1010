#pragma once

#include <memory>

#include "core/EventDispatcher.h"
#include "ui/UIPopUp.h"

namespace Quillfen::Platform {
class Button;
class Text;
}  // namespace Quillfen::Platform

namespace Quillfen {

// The coin offer: a rewarded ad for CoinRewardedAds coins. The popup stays open after a reward,
// and the purse it shows follows every change of the coins.
class UIPopUpShop : public UIPopUp {
public:
    static constexpr const char* kResourcePath = "Prefabs/UI_PopUp_Shop";

    Platform::Text* m_txtRewardAds = nullptr;
    Platform::Text* m_txtCoin = nullptr;
    Platform::Button* m_btnViewAds = nullptr;

    void OnCreated() override;
    void UpdateView() override;

    void OnButtonViewAds();
    // What a watched ad gives: the coin sound, the coins (the profile saves and announces them)
    // and the reward event.
    void RewardCoins();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    EventDispatcher::ListenerId m_coinListener = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Quillfen
