/*
 * Fills a fixed set of rows from the achievement manager's records for one tab. Showing the popup
 * runs UpdateView, which sets the coin total and picks a tab; ShowTab then sorts the records,
 * writes the rows and lets ShowFooter place the footer and size the panel. Tab buttons, claims and
 * status events lead back to ShowTab, so the rows are rewritten as a whole and not patched. Each
 * row remembers the ID it shows, which is how a claim finds its achievement after a re-sort. The
 * coin total is animated apart from the rows, through m_displayedCoins.
 */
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
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/ScriptLocalization.h"

namespace Quillfen {

using Achievement::AchievementDataModel;

namespace {

// Tab colours: the chosen tab bright, the other quiet.
constexpr Platform::Color kTabOn{0.98f, 0.33f, 0.56f, 1};
constexpr Platform::Color kTabOff{0.29f, 0.26f, 0.48f, 1};
// Row backgrounds grow darker from ready to claim, through still in progress, to claimed.
constexpr Platform::Color kRowReady{0.30f, 0.22f, 0.45f, 1};
constexpr Platform::Color kRowPlain{0.19f, 0.16f, 0.34f, 1};
constexpr Platform::Color kRowDone{0.15f, 0.13f, 0.27f, 1};
constexpr Platform::Color kRewardGold{1.0f, 0.82f, 0.30f, 1};
constexpr Platform::Color kRewardPaid{0.55f, 0.50f, 0.40f, 1};

void SetTabColour(Platform::Button* tab, bool on) {
    if (tab == nullptr) return;
    if (auto* image = tab->GetNode().GetComponent<Platform::Image>()) image->color = on ? kTabOn : kTabOff;
}

// Rectangles keep their local positions when their parent changes size: every rectangle below
// the frame gets its anchors' offsets again, parents first, so each sits where its anchors say.
void ResizeKeepingLayout(Platform::RectTransform& frame, Platform::Vector2 size) {
    struct Kept {
        Platform::RectTransform* rect;
        Platform::Vector2 min, max;
    };
    // Offsets are all read before the frame changes, since afterwards they would already reflect
    // the new size.
    std::vector<Kept> kept;
    std::vector<const Platform::Node*> pending{&frame.GetNode()};
    // Walks by index because the list grows inside the loop, which would invalidate iterators.
    // Parents are appended before their children, and that gives the order the second pass needs.
    for (std::size_t i = 0; i < pending.size(); ++i) {
        for (const Platform::Node* child : pending[i]->GetChildren()) {
            if (auto* rect = child->GetComponent<Platform::RectTransform>())
                kept.push_back({rect, rect->GetOffsetMin(), rect->GetOffsetMax()});
            // Nodes without a rectangle are still walked, as rectangles may sit below them.
            pending.push_back(child);
        }
    }
    frame.SetSizeDelta(size);
    for (const Kept& k : kept) {
        k.rect->SetOffsetMin(k.min);
        k.rect->SetOffsetMax(k.max);
    }
}

}  // namespace

UIPopUpAchievement::Badge UIPopUpAchievement::BadgeOf(const std::string& icon) {
    if (icon == "icon_play") return {"\u25B6", {0.98f, 0.33f, 0.56f, 1}};
    if (icon == "icon_star") return {"\u2605", {1.0f, 0.74f, 0.18f, 1}};
    if (icon == "icon_revive") return {"\u2665", {0.94f, 0.27f, 0.36f, 1}};
    if (icon == "icon_unlock") return {"\u266B", {0.27f, 0.78f, 0.98f, 1}};
    if (icon == "icon_social") return {"\u263A", {0.36f, 0.84f, 0.55f, 1}};
    if (icon == "icon_trophy") return {"\u265B", {0.70f, 0.50f, 1.0f, 1}};
    // An unknown icon name gets the star too, in a muted colour, so the row is never left without
    // a symbol. The glyphs are string literals, so the returned pointer stays valid.
    return {"\u2605", {0.55f, 0.52f, 0.72f, 1}};
}

std::int32_t UIPopUpAchievement::CoinReward(const AchievementDataModel& record) {
    std::int32_t coins = 0;
    // Several coin rewards add up and other types are skipped: coins of 50 and 20 beside a
    // non-coin reward give 70. No coin reward gives 0.
    for (const auto& reward : record.ListReward)
        if (reward.Type == RewardType::Coin) coins += reward.Value;
    return coins;
}

std::vector<AchievementDataModel> UIPopUpAchievement::SortForDisplay(
    std::vector<AchievementDataModel> records, const std::function<float(const std::string&)>& progress) {
    // Claimed is tested first because a claimed record may still be flagged as unlocked. Ranks are
    // 0 for ready to claim, 1 for in progress and 2 for claimed.
    auto rank = [](const AchievementDataModel& a) { return a.IsClaimed ? 2 : a.IsUnlocked ? 0 : 1; };
    std::vector<float> progressOf;
    std::vector<std::size_t> order(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        order[i] = i;
        // Progress is asked for once per record and kept, so the comparisons below work on values
        // that cannot change in the middle of the sort. Without a callback each record counts as
        // 0.
        progressOf.push_back(progress ? progress(records[i].ID) : 0.0f);
    }
    // Indices are sorted, not records, so progressOf stays matched to its record. Records in
    // progress at 0.2 and 0.8, one claimed and one ready come out as ready, 0.8, 0.2, claimed.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (rank(records[a]) != rank(records[b])) return rank(records[a]) < rank(records[b]);
        if (rank(records[a]) == 1) return progressOf[a] > progressOf[b];
        return false;
    });
    std::vector<AchievementDataModel> sorted;
    // Records are moved out only now, since the comparisons read them in place.
    for (std::size_t i : order) sorted.push_back(std::move(records[i]));
    return sorted;
}

void UIPopUpAchievement::OnCreated() {
    UIPopUp::OnCreated();
    if (m_btnTabDaily != nullptr) m_btnTabDaily->AddListener([this] { OnButtonTabDaily(); });
    if (m_btnTabOnce != nullptr) m_btnTabOnce->AddListener([this] { OnButtonTabOnce(); });
    // The row's index is captured, not its achievement, because a row shows different achievements
    // as tabs and order change.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].claim != nullptr) m_rows[i].claim->AddListener([this, i] { OnButtonClaim(i); });
}

void UIPopUpAchievement::OnEnable() {
    // The base call runs UpdateView, so the tab is chosen and filled before the listener can ask
    // for a redraw of m_tab.
    UIPopUp::OnEnable();
    m_statusListener = EventDispatcher::Instance().RegisterListener(QFEventID::AchievementDisplayStatus,
                                                                    [this](const std::any&) { ShowTab(m_tab); });
}

void UIPopUpAchievement::OnDisable() {
    if (m_statusListener != 0 && EventDispatcher::HasInstance())
        EventDispatcher::Instance().RemoveListener(QFEventID::AchievementDisplayStatus, m_statusListener);
    m_statusListener = 0;
    // Ends the animation with the popup, as the tween's callbacks write to this object.
    StopCoinCount();
}

void UIPopUpAchievement::UpdateView() {
    if (m_txtTitle != nullptr) m_txtTitle->text = ScriptLocalization::Get("ACHIEVEMENTS");
    // Must come before the total is set: finishing a running count writes that count's end value,
    // which would otherwise replace the current coins.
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
        // Rows beyond the records are hidden and lose their ID, which makes OnButtonClaim ignore
        // them. If there are more records than rows, the last in display order are left out.
        if (i >= records.size()) {
            row.achievementID.clear();
            if (row.node != nullptr) row.node->SetActive(false);
            continue;
        }
        const AchievementDataModel& record = records[i];
        row.achievementID = record.ID;
        if (row.node != nullptr) row.node->SetActive(true);
        // The one state that can be claimed; it sets the bright background and shows the claim
        // button, and OnButtonClaim tests the same two flags again.
        const bool ready = record.IsUnlocked && !record.IsClaimed;
        if (row.background != nullptr) row.background->color = ready ? kRowReady : record.IsClaimed ? kRowDone : kRowPlain;
        const Badge badge = BadgeOf(record.Icon);
        // A claimed one's badge fades: it has nothing more to give.
        const float fade = record.IsClaimed ? 0.45f : 1.0f;
        if (row.icon != nullptr) row.icon->color = {badge.color.r * fade, badge.color.g * fade, badge.color.b * fade, 1};
        if (row.iconGlyph != nullptr) row.iconGlyph->text = badge.glyph;
        if (row.title != nullptr) row.title->text = record.Title;
        if (row.description != nullptr) row.description->text = record.Description;
        // Unlocked or claimed records show a full bar whatever the manager reports as progress.
        if (row.progressFill != nullptr)
            row.progressFill->SetFillAmount(record.IsUnlocked || record.IsClaimed ? 1.0f : engine.GetAchievementProgress(record.ID));
        if (row.progressText != nullptr) row.progressText->text = engine.GetAchievementProgressString(record.ID).value_or("");
        if (row.reward != nullptr) {
            char reward[24];
            std::snprintf(reward, sizeof reward, "+%d", static_cast<int>(CoinReward(record)));
            row.reward->text = reward;
            row.reward->color = record.IsClaimed ? kRewardPaid : kRewardGold;
        }
        if (row.claim != nullptr) row.claim->GetNode().SetActive(ready);
        if (row.claimed != nullptr) row.claimed->GetNode().SetActive(record.IsClaimed);
    }
    ShowFooter(tag, records);
}

void UIPopUpAchievement::ShowFooter(AchievementTag tag, const std::vector<AchievementDataModel>& records) {
    if (m_txtFooter == nullptr) return;
    std::size_t claimed = 0;
    for (const auto& record : records) claimed += record.IsClaimed ? 1 : 0;
    // The daily tab shows its reset text; the other tab shows a tally such as 3/10, counted over
    // all records and not just those that fit in rows.
    m_txtFooter->text = tag == AchievementTag::Daily ? ScriptLocalization::Get("ACHIEVEMENT_DAILY_RESET")
                                                     : ScriptLocalization::Get("CLAIMED") + " " +
                                                           std::to_string(claimed) + "/" + std::to_string(records.size());
    // Right under the last row shown.
    const std::size_t shown = std::min(records.size(), m_rows.size());
    auto* footer = m_txtFooter->GetNode().GetComponent<Platform::RectTransform>();
    const auto* last = shown > 0 && m_rows[shown - 1].node != nullptr
                           ? m_rows[shown - 1].node->GetComponent<Platform::RectTransform>()
                           : nullptr;
    if (footer != nullptr && last != nullptr) {
        // The height is read before either edge moves, and both edges are then set from it, so the
        // footer shifts without stretching. A last row ending at -400 and a height of 30 put it
        // from -414 down to -444.
        const float height = footer->GetOffsetMax().y - footer->GetOffsetMin().y;
        const float top = last->GetOffsetMin().y - kFooterGap;
        footer->SetOffsetMin({footer->GetOffsetMin().x, top - height});
        footer->SetOffsetMax({footer->GetOffsetMax().x, top});
    }
    // The panel as tall as its rows, the footer and the close button need, never taller than built:
    // a tab of four rows is no half-empty board.
    if (m_panelFrame != nullptr && footer != nullptr) {
        const auto* close = m_btnClosePopUp != nullptr ? m_btnClosePopUp->GetNode().GetComponent<Platform::RectTransform>()
                                                       : nullptr;
        const float closeTop = close != nullptr ? close->GetOffsetMax().y : 0;
        const Platform::Vector2 size = m_panelFrame->GetSizeDelta();
        // Taken once, while the frame still has its built height. Later calls see a frame that may
        // have shrunk, and using that as the limit would keep a longer tab from growing back.
        if (m_panelFullHeight <= 0) m_panelFullHeight = size.y;
        // Offsets go negative downwards, hence the sign change. A footer bottom at -444 and a
        // close button top at 60 need 444 + 28 + 60 + 8 = 540, which is used unless the built
        // height is smaller.
        const float needed = -footer->GetOffsetMin().y + 2 * kFooterGap + closeTop + kPanelEdge;
        ResizeKeepingLayout(*m_panelFrame, {size.x, std::min(m_panelFullHeight, needed)});
    }
}

void UIPopUpAchievement::OnButtonClaim(std::size_t index) {
    if (index >= m_rows.size() || m_rows[index].achievementID.empty()) return;
    auto& engine = AchievementManager::Instance();
    const auto* achievement = engine.GetAchievement(m_rows[index].achievementID);
    // The manager's record is checked afresh, since the row may have been drawn before its state
    // changed. An unknown, locked or already claimed achievement ends here without a sound or a
    // payment.
    if (achievement == nullptr || !achievement->Data().IsUnlocked || achievement->Data().IsClaimed) return;
    if (SoundManager::HasInstance()) SoundManager::Instance().PlayButtonSound();
    // The shown number is kept, not the profile's coins, so a claim made during a count carries on
    // from what the player sees.
    const float from = m_displayedCoins;
    engine.ClaimAchievement(achievement->Data());
    ShowTab(m_tab);
    // The total counts up from what it showed to the new coins, and swells once.
    const float to = static_cast<float>(ProfileManager::Instance().Coin());
    SetCoinText(from);
    // Going from 120 to 170 takes kCoinCountTime, with each step passing through SetCoinText.
    // Naming this node as target is what lets StopCoinCount find the tween.
    Platform::Tween::Float([this] { return m_displayedCoins; }, [this](float v) { SetCoinText(v); }, to, kCoinCountTime)
        .SetTarget(GetNode());
    if (m_txtCoin != nullptr) Platform::Tween::PunchScale(m_txtCoin->GetNode(), {0.25f, 0.25f, 0}, kCoinCountTime, 6);
}

void UIPopUpAchievement::StopCoinCount() {
    // Finished rather than dropped, so the total and its size end where they belong.
    Platform::Tween::KillTweensOf(GetNode(), true);
    // The swelling runs on the text's own node, so it needs a separate call from the count, which
    // belongs to the popup's node.
    if (m_txtCoin != nullptr) Platform::Tween::KillTweensOf(m_txtCoin->GetNode(), true);
}

void UIPopUpAchievement::SetCoinText(float coins) {
    m_displayedCoins = coins;
    // DisplayedCoins rounds m_displayedCoins to the nearest whole coin, so the field has to be set
    // first: 134.6 shows as 135.
    if (m_txtCoin != nullptr) m_txtCoin->text = std::to_string(DisplayedCoins());
}

}  // namespace Quillfen
