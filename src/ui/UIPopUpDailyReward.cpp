/*
 * Shows the ladder of daily rewards and pays today's step. CheckDay turns the stored record and
 * the device clock into the day count, the taken flag and the next record; LayOutCells and
 * TakeReward work from these fields, so it has to run first. Both buttons end in TakeReward, the
 * ad button only after the ad has answered. A take stores the record, adds the coins, marks the
 * cell and starts the delayed close.
 */
#include "ui/UIPopUpDailyReward.h"

#include <algorithm>
#include <limits>

#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "data/GameManager.h"
#include "data/QFPlayerPrefsDefine.h"
#include "online/TrackingEventName.h"
#include "online/TrackingManager.h"
#include "platform/engine/Node.h"
#include "platform/engine/Routine.h"
#include "platform/services/DeviceClock.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/RewardGrant.h"
#include "ui/UIPopUpDailyRewardItem.h"

namespace Quillfen {
namespace {

// The popup is held by reference across the wait, so it has to outlive the routine.
Platform::Routine CloseAfter(UIPopUp& popup, float seconds) {
    co_await Platform::WaitForSecondsRealtime(seconds);
    popup.ClosePopUp(false, false);
}

}  // namespace

void UIPopUpDailyReward::OnCreated() {
    UIPopUp::OnCreated();
    // The ladder is read once, at creation; UpdateView lays out the cells without reading the
    // remote value again.
    m_listRewardCoin = DailyRewardLadder::ReadCoins(GameManager::Instance().RemoteConfigData().DailyRewardCoin);
    if (m_btnTake != nullptr) m_btnTake->AddListener([this] { OnButtonTake(); });
    if (m_btnTakeAds != nullptr) m_btnTakeAds->AddListener([this] { OnButtonTakeAds(); });
}

void UIPopUpDailyReward::UpdateView() {
    CheckDay();
    if (m_fxTakeCoin != nullptr) m_fxTakeCoin->SetActive(false);
    LayOutCells();
}

void UIPopUpDailyReward::TrackingShowPopup() {
    TrackingManager::Instance().LogEvent(TrackingEventName::POPUP_DAILYREWARD_SHOW, std::to_string(m_countDay));
}

void UIPopUpDailyReward::TrackingClosePopup() {
    TrackingManager::Instance().LogEvent(TrackingEventName::POPUP_DAILYREWARD_CLOSE, std::to_string(m_countDay));
}

// Nothing is stored here. m_indexAndDay is only kept ready for TakeReward to write, so opening the
// popup without taking leaves the record as it was.
void UIPopUpDailyReward::CheckDay() {
    const DailyRewardLadder::Day day = DailyRewardLadder::CheckDay(
        Platform::PreferenceStore::GetString(QFPlayerPrefsDefine::DAILY_REWARD_DAY), Platform::DeviceClock::Now());
    m_countDay = day.countDay;
    m_isTakeToday = day.isTakeToday;
    m_indexAndDay = day.indexAndDay;
}

void UIPopUpDailyReward::LayOutCells() {
    // Only pairs of a cell and an amount are set up: with 7 cells and 5 amounts, the first 5 cells
    // are filled and the other two are left as they are.
    const auto cells = static_cast<std::int32_t>(std::min(m_listItemReward.size(), m_listRewardCoin.size()));
    for (std::int32_t i = 0; i < cells; ++i) {
        if (UIPopUpDailyRewardItem* item = m_listItemReward[static_cast<std::size_t>(i)])
            item->SetUp(m_listRewardCoin[static_cast<std::size_t>(i)], DailyRewardLadder::CellState(i, cells, m_countDay));
    }
}

void UIPopUpDailyReward::OnButtonTake() { TakeReward(false); }

void UIPopUpDailyReward::OnButtonTakeAds() {
    // The ad answers later; by then the screen (and this popup) may be gone.
    AdsManager::Instance().ViewRewardedVideo(
        [this, alive = m_alive] {
            if (!*alive) return;
            // Read before TakeReward, which sets the flag. If today's reward was already taken,
            // the call only closes the popup and no ad take is logged.
            const bool wasOpen = !m_isTakeToday;
            TakeReward(true);
            if (wasOpen)
                TrackingManager::Instance().LogEvent(TrackingEventName::VIEW_ADS_TO_DAILYREWARD,
                                                     std::to_string(m_countDay));
        },
        nullptr, nullptr, true);
}

void UIPopUpDailyReward::TakeReward(bool isDouble) {
    if (m_isTakeToday) {
        ClosePopUp(true, false);
        return;
    }
    if (SoundManager::HasInstance()) SoundManager::Instance().PlaySound(SoundManager::COIN);
    // The flag and the stored record both change before the coins are added, so a second tap while
    // the popup waits to close pays nothing more.
    m_isTakeToday = true;
    Platform::PreferenceStore::SetString(QFPlayerPrefsDefine::DAILY_REWARD_DAY, m_indexAndDay);

    const auto cells = static_cast<std::int32_t>(std::min(m_listItemReward.size(), m_listRewardCoin.size()));
    // With no cells the ladder is still asked as if it had one, so a count of 0 is never passed
    // on.
    const std::int32_t k = DailyRewardLadder::TakeIndex(m_countDay, std::max<std::int32_t>(cells, 1));
    // The index is held to the last amount, and an empty list pays 0 instead of being read.
    const std::int32_t step = m_listRewardCoin.empty() ? 0 : m_listRewardCoin[static_cast<std::size_t>(
                                                                  std::min<std::size_t>(k, m_listRewardCoin.size() - 1))];
    // Doubled in 64 bits and then capped: a step of 1500000000 makes 3000000000, which is paid as
    // 2147483647.
    const std::int64_t coins = static_cast<std::int64_t>(step) * (isDouble ? 2 : 1);
    m_lastCoinsGiven = static_cast<std::int32_t>(std::min<std::int64_t>(coins, std::numeric_limits<std::int32_t>::max()));
    RewardGrant::AddCoins(m_lastCoinsGiven);

    if (k < cells) {
        UIPopUpDailyRewardItem* item = m_listItemReward[static_cast<std::size_t>(k)];
        if (m_fxTakeCoin != nullptr && item != nullptr) {
            // The effect sits over the cell being paid.
            auto* fx = m_fxTakeCoin->GetComponent<Platform::RectTransform>();
            auto* cell = item->GetNode().GetComponent<Platform::RectTransform>();
            if (fx != nullptr && cell != nullptr) fx->SetAnchoredPosition(cell->GetAnchoredPosition());
            m_fxTakeCoin->SetActive(true);
        }
        // The cell now shows what was really paid, so a take for an ad displays the doubled
        // amount.
        if (item != nullptr) item->SetUp(m_lastCoinsGiven, {true, true});
    }
    StartRoutine(CloseAfter(*this, kCloseDelay));
}

}  // namespace Quillfen
