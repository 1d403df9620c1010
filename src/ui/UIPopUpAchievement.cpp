#include "ui/UIPopUpAchievement.h"

#include <algorithm>
#include <cstdio>

#include "achievements/AchievementManager.h"
#include "audio/SoundManager.h"
#include "data/ProfileManager.h"
#include "platform/engine/Node.h"
#include "platform/engine/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/ScriptLocalization.h"

namespace Quillfen {

using Achievement::AchievementDataModel;

namespace {

// Tab colours: the chosen tab bright, the other quiet.
constexpr Platform::Color kTabOn{0.98f, 0.33f, 0.56f, 1};
constexpr Platform::Color kTabOff{0.29f, 0.26f, 0.48f, 1};
constexpr Platform::Color kRowReady{0.30f, 0.22f, 0.45f, 1};
constexpr Platform::Color kRowPlain{0.19f, 0.16f, 0.34f, 1};
constexpr Platform::Color kRowDone{0.15f, 0.13f, 0.27f, 1};

void SetTabColour(Platform::Button* tab, bool on) {
    if (tab == nullptr) return;
    if (auto* image = tab->GetNode().GetComponent<Platform::Image>()) image->color = on ? kTabOn : kTabOff;
}

}  // namespace

std::int32_t UIPopUpAchievement::CoinReward(const AchievementDataModel& record) {
    std::int32_t coins = 0;
    for (const auto& reward : record.ListReward)
        if (reward.Type == RewardType::Coin) coins += reward.Value;
    return coins;
}

std::vector<AchievementDataModel> UIPopUpAchievement::SortForDisplay(
    std::vector<AchievementDataModel> records, const std::function<float(const std::string&)>& progress) {
    auto rank = [](const AchievementDataModel& a) { return a.IsClaimed ? 2 : a.IsUnlocked ? 0 : 1; };
    std::vector<float> progressOf;
    std::vector<std::size_t> order(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        order[i] = i;
        progressOf.push_back(progress ? progress(records[i].ID) : 0.0f);
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (rank(records[a]) != rank(records[b])) return rank(records[a]) < rank(records[b]);
        if (rank(records[a]) == 1) return progressOf[a] > progressOf[b];
        return false;
    });
    std::vector<AchievementDataModel> sorted;
    for (std::size_t i : order) sorted.push_back(std::move(records[i]));
    return sorted;
}

void UIPopUpAchievement::OnCreated() {
    UIPopUp::OnCreated();
    if (m_btnTabDaily != nullptr) m_btnTabDaily->AddListener([this] { OnButtonTabDaily(); });
    if (m_btnTabOnce != nullptr) m_btnTabOnce->AddListener([this] { OnButtonTabOnce(); });
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].claim != nullptr) m_rows[i].claim->AddListener([this, i] { OnButtonClaim(i); });
}

void UIPopUpAchievement::OnEnable() {
    UIPopUp::OnEnable();
    m_statusListener = EventDispatcher::Instance().RegisterListener(QFEventID::AchievementDisplayStatus,
                                                                    [this](const std::any&) { ShowTab(m_tab); });
}

void UIPopUpAchievement::OnDisable() {
    if (m_statusListener != 0 && EventDispatcher::HasInstance())
        EventDispatcher::Instance().RemoveListener(QFEventID::AchievementDisplayStatus, m_statusListener);
    m_statusListener = 0;
    StopCoinCount();
}

void UIPopUpAchievement::UpdateView() {
    if (m_txtTitle != nullptr) m_txtTitle->text = ScriptLocalization::Get("ACHIEVEMENTS");
    StopCoinCount();
    SetCoinText(static_cast<float>(ProfileManager::Instance().Coin()));
    // The daily tab when something waits there, else the one that has something to claim.
    auto& engine = AchievementManager::Instance();
    if (!engine.IsAchievementCompletedHasClaimed(AchievementTag::Once) &&
        engine.IsAchievementCompletedHasClaimed(AchievementTag::Daily))
        m_tab = AchievementTag::Once;
    else
        m_tab = AchievementTag::Daily;
    ShowTab(m_tab);
}

void UIPopUpAchievement::OnButtonTabDaily() {
    if (SoundManager::HasInstance()) SoundManager::Instance().PlayButtonSound();
    ShowTab(AchievementTag::Daily);
}

void UIPopUpAchievement::OnButtonTabOnce() {
    if (SoundManager::HasInstance()) SoundManager::Instance().PlayButtonSound();
    ShowTab(AchievementTag::Once);
}

void UIPopUpAchievement::ShowTab(AchievementTag tag) {
    m_tab = tag;
    SetTabColour(m_btnTabDaily, tag == AchievementTag::Daily);
    SetTabColour(m_btnTabOnce, tag == AchievementTag::Once);
    auto& engine = AchievementManager::Instance();
    const auto records = SortForDisplay(engine.GetAchievementData(tag), [&engine](const std::string& id) {
        return engine.GetAchievementProgress(id);
    });
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        Row& row = m_rows[i];
        if (i >= records.size()) {
            row.achievementID.clear();
            if (row.node != nullptr) row.node->SetActive(false);
            continue;
        }
        const AchievementDataModel& record = records[i];
        row.achievementID = record.ID;
        if (row.node != nullptr) row.node->SetActive(true);
        const bool ready = record.IsUnlocked && !record.IsClaimed;
        if (row.background != nullptr) row.background->color = ready ? kRowReady : record.IsClaimed ? kRowDone : kRowPlain;
        if (row.title != nullptr) row.title->text = record.Title;
        if (row.description != nullptr) row.description->text = record.Description;
        if (row.progressFill != nullptr)
            row.progressFill->SetFillAmount(record.IsUnlocked || record.IsClaimed ? 1.0f : engine.GetAchievementProgress(record.ID));
        if (row.progressText != nullptr) row.progressText->text = engine.GetAchievementProgressString(record.ID).value_or("");
        if (row.reward != nullptr) {
            char reward[24];
            std::snprintf(reward, sizeof reward, "+%d", static_cast<int>(CoinReward(record)));
            row.reward->text = reward;
        }
        if (row.claim != nullptr) row.claim->GetNode().SetActive(ready);
        if (row.claimed != nullptr) row.claimed->GetNode().SetActive(record.IsClaimed);
    }
}

void UIPopUpAchievement::OnButtonClaim(std::size_t index) {
    if (index >= m_rows.size() || m_rows[index].achievementID.empty()) return;
    auto& engine = AchievementManager::Instance();
    const auto* achievement = engine.GetAchievement(m_rows[index].achievementID);
    if (achievement == nullptr || !achievement->Data().IsUnlocked || achievement->Data().IsClaimed) return;
    if (SoundManager::HasInstance()) SoundManager::Instance().PlayButtonSound();
    const float from = m_displayedCoins;
    engine.ClaimAchievement(achievement->Data());
    ShowTab(m_tab);
    // The total counts up from what it showed to the new coins, and swells once.
    const float to = static_cast<float>(ProfileManager::Instance().Coin());
    SetCoinText(from);
    Platform::Tween::Float([this] { return m_displayedCoins; }, [this](float v) { SetCoinText(v); }, to, kCoinCountTime)
        .SetTarget(GetNode());
    if (m_txtCoin != nullptr) Platform::Tween::PunchScale(m_txtCoin->GetNode(), {0.25f, 0.25f, 0}, kCoinCountTime, 6);
}

void UIPopUpAchievement::StopCoinCount() {
    // Finished rather than dropped, so the total and its size end where they belong.
    Platform::Tween::KillTweensOf(GetNode(), true);
    if (m_txtCoin != nullptr) Platform::Tween::KillTweensOf(m_txtCoin->GetNode(), true);
}

void UIPopUpAchievement::SetCoinText(float coins) {
    m_displayedCoins = coins;
    if (m_txtCoin != nullptr) m_txtCoin->text = std::to_string(DisplayedCoins());
}

}  // namespace Quillfen
