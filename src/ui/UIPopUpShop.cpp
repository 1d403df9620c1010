/*
 * Offers coins for a rewarded ad and shows the balance. A press asks AdsManager for a video, and
 * the reward callback adds the configured amount to the profile. The balance text is not written
 * there: the CoinChanged listener, held from OnEnable to OnDisable, redraws it.
 */
#include "ui/UIPopUpShop.h"

#include <memory>
#include <string>

#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "online/TrackingEventName.h"
#include "online/TrackingManager.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace Quillfen {

namespace {
constexpr const char* kShopPlacement = "shop";
}

void UIPopUpShop::OnCreated() {
    UIPopUp::OnCreated();
    if (m_txtRewardAds != nullptr)
        m_txtRewardAds->text = "x " + std::to_string(GameManager::Instance().RemoteConfigData().CoinRewardedAds);
    if (m_btnViewAds != nullptr) m_btnViewAds->AddListener([this] { OnButtonViewAds(); });
}

void UIPopUpShop::UpdateView() {
    if (m_txtCoin != nullptr) m_txtCoin->text = std::to_string(ProfileManager::Instance().Coin());
}

void UIPopUpShop::OnEnable() {
    UIPopUp::OnEnable();
    m_coinListener = EventDispatcher::Instance().RegisterListener(QFEventID::CoinChanged,
                                                                  [this](const std::any&) { UpdateView(); });
}

void UIPopUpShop::OnDisable() {
    // An id of 0 means nothing is registered, so a second OnDisable does nothing.
    if (m_coinListener != 0 && EventDispatcher::HasInstance())
        EventDispatcher::Instance().RemoveListener(QFEventID::CoinChanged, m_coinListener);
    m_coinListener = 0;
}

void UIPopUpShop::OnButtonViewAds() {
    if (SoundManager::HasInstance()) SoundManager::Instance().PlayButtonSound();
    // The ad's answer may come after the popup has gone with its screen.
    std::weak_ptr<bool> alive = m_alive;
    // The weak pointer expires when the popup is destroyed, and the callback tests it before it
    // touches any member.
    AdsManager::Instance().ViewRewardedVideo(
        [this, alive] {
            if (!alive.expired()) RewardCoins();
        },
        {}, {}, {});
}

void UIPopUpShop::RewardCoins() {
    SoundManager::Instance().PlaySound(SoundManager::COIN);
    ProfileManager& profile = ProfileManager::Instance();
    // Coin with an argument sets the total, not a difference: 100 coins and a reward of 50 store
    // 150.
    profile.Coin(profile.Coin() + GameManager::Instance().RemoteConfigData().CoinRewardedAds);
    TrackingManager::Instance().LogEvent(TrackingEventName::VIEW_ADS_TO_REWARD_COIN, kShopPlacement);
}

}  // namespace Quillfen
