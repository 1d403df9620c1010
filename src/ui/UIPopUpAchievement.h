#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "achievements/AchievementDataModel.h"
#include "core/Enums.h"
#include "core/EventDispatcher.h"
#include "platform/engine/Math.h"
#include "ui/UIPopUp.h"

namespace Quillfen::Platform {
class Button;
class Image;
class Node;
class RectTransform;
class Text;
}  // namespace Quillfen::Platform

namespace Quillfen {

// The player's achievements, daily or once by tab: each row shows the title, what it asks for,
// a progress bar with "2/3" and the reward; an unlocked one has a claim button that pays its coins
// (counted up on the coin total) and a claimed one says so. Unlocked ones that wait for a claim
// come first, then the rest by progress, claimed ones last.
class UIPopUpAchievement : public UIPopUp {
public:
    static constexpr const char* kResourcePath = "Prefabs/UI_PopUp_Achievement";
    static constexpr float kCoinCountTime = 0.6f;
    static constexpr float kFooterGap = 14;
    static constexpr float kPanelEdge = 8;

    struct Row {
        Platform::Node* node = nullptr;
        Platform::Image* background = nullptr;
        Platform::Image* icon = nullptr;
        Platform::Text* iconGlyph = nullptr;
        Platform::Text* title = nullptr;
        Platform::Text* description = nullptr;
        Platform::Image* progressFill = nullptr;
        Platform::Text* progressText = nullptr;
        Platform::Text* reward = nullptr;
        Platform::Button* claim = nullptr;
        Platform::Text* claimed = nullptr;
        std::string achievementID;
    };

    Platform::Text* m_txtTitle = nullptr;
    Platform::Text* m_txtCoin = nullptr;
    Platform::Button* m_btnTabDaily = nullptr;
    Platform::Button* m_btnTabOnce = nullptr;
    std::vector<Row> m_rows;
    // Under the last row: when the daily ones start over, or how many milestones are claimed.
    Platform::Text* m_txtFooter = nullptr;
    // The panel's frame (the rows' panel sits inside it, inset by kPanelEdge in all), sized to the tab.
    Platform::RectTransform* m_panelFrame = nullptr;

    void OnCreated() override;
    void UpdateView() override;

    void OnButtonTabDaily();
    void OnButtonTabOnce();
    // Claims the achievement of a row and counts the coins up.
    void OnButtonClaim(std::size_t row);

    AchievementTag CurrentTab() const { return m_tab; }
    // The coins the total shows now (counting up after a claim).
    std::int32_t DisplayedCoins() const { return static_cast<std::int32_t>(m_displayedCoins + 0.5f); }

    // The display order: unlocked and unclaimed first, then the others by progress (highest
    // first), claimed ones last; ties keep the definition order.
    static std::vector<Achievement::AchievementDataModel> SortForDisplay(
        std::vector<Achievement::AchievementDataModel> records,
        const std::function<float(const std::string&)>& progress);
    // The coins the achievement pays when claimed.
    static std::int32_t CoinReward(const Achievement::AchievementDataModel& record);
    // The badge of an achievement's icon name: a symbol and its colour (a star for "icon_star").
    struct Badge {
        const char* glyph;
        Platform::Color color;
    };
    static Badge BadgeOf(const std::string& icon);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowTab(AchievementTag tag);
    void ShowFooter(AchievementTag tag, const std::vector<Achievement::AchievementDataModel>& records);
    void SetCoinText(float coins);
    void StopCoinCount();

    AchievementTag m_tab = AchievementTag::Daily;
    float m_panelFullHeight = 0;
    float m_displayedCoins = 0;
    EventDispatcher::ListenerId m_statusListener = 0;
};

}  // namespace Quillfen
