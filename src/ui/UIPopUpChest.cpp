/*
 * Spends the player's keys on the chests of the result screen. The key count lives in
 * ProfileManager and is read afresh whenever it is needed. A tap goes from the chest item to
 * OnUnlockChest, which takes a key and pays the coins, and then to RefreshView, which redraws the
 * keys and rebuilds the list of closed chests. Update picks the chest to bounce from that list, so
 * it has to be rebuilt after a chest opens.
 */
#include "ui/UIPopUpChest.h"

#include <algorithm>

#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "level/MainGameController.h"
#include "online/TrackingEventName.h"
#include "online/TrackingManager.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "ui/RewardGrant.h"
#include "ui/UIPopUpChestItem.h"

namespace Quillfen {

void UIPopUpChest::OnCreated() {
    UIPopUp::OnCreated();
    for (UIPopUpChestItem* item : m_listChestItem) {
        if (item == nullptr) continue;
        // The item ignores taps while it has no controller, so this link is what makes the chest
        // work.
        item->m_chesController = this;
        if (item->m_btnUnlock != nullptr) item->m_btnUnlock->AddListener([item] { item->OnButtonUnlockChest(); });
    }
    if (m_btnAdsKey != nullptr) m_btnAdsKey->AddListener([this] { OnButtonAdsKey(); });
    // The level's count toward the next key starts again once its keys are spent here.
    Corvala::MainGameController::CountNoteConsumedKey = 0;
}

void UIPopUpChest::UpdateView() {
    // The popup is kept for reuse; a new result screen brings closed chests again.
    for (UIPopUpChestItem* item : m_listChestItem)
        if (item != nullptr) item->ResetChest();
    m_isShowWarning = false;
    m_timeCountWarning = 0;
    if (m_canvasWarning != nullptr) m_canvasWarning->alpha = 0;
    m_timeCountPlayAnimation = 0;
    m_lastIndexGift = -1;
    m_countTakeKey = 0;
    // Nothing to close with while keys wait to be spent.
    if (m_btnClosePopUp != nullptr) m_btnClosePopUp->GetNode().SetActive(false);
    // Has to come after the resets: it lists the chests just closed again, and it brings the close
    // button back at once if there are no keys.
    RefreshView();
}

void UIPopUpChest::TrackingShowPopup() { TrackingManager::Instance().LogEvent(TrackingEventName::POPUP_CHEST_SHOW); }

void UIPopUpChest::TrackingClosePopup() { TrackingManager::Instance().LogEvent(TrackingEventName::POPUP_CHEST_CLOSE); }

void UIPopUpChest::RefreshView() {
    const std::int32_t keys = ProfileManager::Instance().KeyCollected();
    // The slots fill from the left: with 2 keys, slots 0 and 1 get the held colour and slot 2 the
    // empty one.
    for (std::size_t i = 0; i < m_imgKeys.size(); ++i)
        if (m_imgKeys[i] != nullptr) m_imgKeys[i]->color = m_sprKey[static_cast<std::int32_t>(i) < keys ? 1 : 0];
    m_listChestAvailable.clear();
    for (UIPopUpChestItem* item : m_listChestItem)
        if (item != nullptr && !item->IsTaked()) m_listChestAvailable.push_back(item);
    m_isOpenAllChest = m_listChestAvailable.empty();
    // While a chest is closed, either the ad area or the tip shows, depending on the keys; once
    // all are open, both go.
    if (m_objButtonTakeArea != nullptr) m_objButtonTakeArea->SetActive(!m_isOpenAllChest && keys <= 0);
    if (m_objTip != nullptr) m_objTip->SetActive(!m_isOpenAllChest && keys > 0);
    // This only ever shows the button. Keys won from an ad afterwards do not hide it; UpdateView
    // does that.
    if (m_btnClosePopUp != nullptr && keys <= 0) m_btnClosePopUp->GetNode().SetActive(true);
}

// coinTaked is written only when a key was spent. The key slots are not redrawn here, so the
// caller has to call RefreshView afterwards.
bool UIPopUpChest::OnUnlockChest(std::int32_t& coinTaked) {
    ProfileManager& profile = ProfileManager::Instance();
    if (profile.KeyCollected() <= 0) {
        StartWarning();
        return false;
    }
    const RemoteConfigDataModel& remote = GameManager::Instance().RemoteConfigData();
    coinTaked = ChestRules::RollCoins(remote.ChestMinCoin, remote.ChestMaxCoin, m_draw);
    profile.KeyCollected(profile.KeyCollected() - 1);
    if (SoundManager::HasInstance()) SoundManager::Instance().PlaySound(SoundManager::COIN);
    RewardGrant::AddCoins(coinTaked);
    return true;
}

// A further tap without keys during the fade starts it over at full opacity.
void UIPopUpChest::StartWarning() {
    m_isShowWarning = true;
    m_timeCountWarning = m_timeShowWarning;
    if (m_canvasWarning != nullptr) m_canvasWarning->alpha = 1;
}

void UIPopUpChest::OnButtonAdsKey() {
    // The ad answers later; by then the result screen (and this popup) may be gone.
    AdsManager::Instance().ViewRewardedVideo(
        [this, alive = m_alive] {
            // The flag is shared with the callback and outlives the popup, so it must be tested
            // before any member is touched.
            if (!*alive) return;
            ++m_countTakeKey;
            ProfileManager& profile = ProfileManager::Instance();
            // The total is capped at kKeysByAd: from 0 keys it becomes 3, and from 1 key min(4, 3)
            // also gives 3.
            profile.KeyCollected(std::min(profile.KeyCollected() + kKeysByAd, kKeysByAd));
            RefreshView();
            TrackingManager::Instance().LogEvent(TrackingEventName::VIEW_ADS_TO_TAKE_KEY,
                                                 std::to_string(m_countTakeKey));
        },
        nullptr, nullptr, true);
}

void UIPopUpChest::OnButtonClose() { ClosePopUp(true, false); }

void UIPopUpChest::Update() {
    const float dt = Platform::Time::DeltaTime();
    if (m_isShowWarning) {
        m_timeCountWarning -= dt;
        if (m_timeCountWarning <= 0) {
            m_timeCountWarning = 0;
            m_isShowWarning = false;
        }
        // Runs in the frame that ends the warning too, so the last opacity is worked out from a
        // time of exactly 0.
        if (m_canvasWarning != nullptr) m_canvasWarning->alpha = ChestRules::WarningOpacity(m_timeCountWarning, m_timeShowWarning);
    }
    if (m_isOpenAllChest) return;
    m_timeCountPlayAnimation += dt;
    if (m_timeCountPlayAnimation < m_timePlayGiftAnimation) return;
    m_timeCountPlayAnimation = 0;
    const auto closed = static_cast<std::int32_t>(m_listChestAvailable.size());
    const std::int32_t index = ChestRules::NextGiftIndex(closed, m_lastIndexGift, m_draw);
    // A negative index means no chest to animate; it must not reach the cast below.
    if (index < 0) return;
    m_lastIndexGift = index;
    m_listChestAvailable[static_cast<std::size_t>(index)]->PlayGift();
}

// Tells an ad callback still under way that the popup is gone.
void UIPopUpChest::OnDestroy() { *m_alive = false; }

}  // namespace Quillfen
