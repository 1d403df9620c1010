/*
 * Keeps the coin count of the user bar equal to the purse and opens the bar's pop-ups. While
 * enabled it listens for CoinChanged and rewrites the text from ProfileManager, so code that
 * changes the purse need not know the bar. The ad button pays its coins in a callback that may
 * outlive the bar.
 */
#include "ui/UIUserController.h"

#include <string>

#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "core/EventDispatcher.h"
#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "online/TrackingEventName.h"
#include "online/TrackingManager.h"
#include "platform/engine/ParticleEffect.h"
#include "platform/ui/Text.h"
#include "ui/ScriptLocalization.h"
#include "ui/UIPopUpManager.h"

namespace Quillfen {

void UIUserController::OnEnable() {
    m_coinListener =
        EventDispatcher::Instance().RegisterListener(QFEventID::CoinChanged, [this](const std::any&) { OnCoinChanged(); });
    // Coins may have changed while the bar was disabled and not listening, so the text is read
    // anew.
    SetupUserInformation();
}

void UIUserController::OnDisable() {
    if (m_coinListener != 0 && EventDispatcher::HasInstance())
        EventDispatcher::Instance().RemoveListener(QFEventID::CoinChanged, m_coinListener);
    m_coinListener = 0;
}

void UIUserController::SetupUserInformation() {
    if (m_txtCoin != nullptr) m_txtCoin->text = std::to_string(ProfileManager::Instance().Coin());
}

void UIUserController::OnCoinChanged() {
    SetupUserInformation();
}

void UIUserController::OnButtonSetting() {
    SoundManager::Instance().PlayButtonSound();
    if (UIPopUpManager* popups = UIPopUpManager::Instance())
        popups->CreatePopUp(POPUP_SETTING, PopUpAppearType::MoveUpToDown, UIPopUpManager::kAppearTime, {}, true, true);
}

void UIUserController::OnButtonShop() {
    SoundManager::Instance().PlayButtonSound();
    if (UIPopUpManager* popups = UIPopUpManager::Instance())
        popups->CreatePopUp(POPUP_SHOP, PopUpAppearType::None, UIPopUpManager::kAppearTime, {}, true, true);
}

void UIUserController::OnButtonViewAdsCoin() {
    SoundManager::Instance().PlayButtonSound();
    std::weak_ptr<bool> alive = m_alive;
    AdsManager::Instance().ViewRewardedVideo(
        [this, alive] {
            ProfileManager& profile = ProfileManager::Instance();
            profile.Coin(profile.Coin() + GameManager::Instance().RemoteConfigData().CoinRewardedAds);
            SoundManager::Instance().PlaySound(COIN_SOUND, false);
            TrackingManager::Instance().LogEvent(TrackingEventName::VIEW_ADS_TO_REWARD_COIN, "user");
            // The effect belongs to the bar, so alive must be checked before the member is read.
            if (!alive.expired() && m_fxCoinAds != nullptr) m_fxCoinAds->Play();
        },
        {}, {}, true);
}

}  // namespace Quillfen
