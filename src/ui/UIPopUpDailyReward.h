#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/UIPopUp.h"

namespace Quillfen::Platform {
class Button;
class Node;
class Text;
}  // namespace Quillfen::Platform

namespace Quillfen {

class UIPopUpDailyRewardItem;

// Coins once a calendar day along a ladder of days: the next day goes one step up, a missed day
// starts again, past the top every day pays the top. Taken plain, or doubled for a rewarded ad.
class UIPopUpDailyReward : public UIPopUp {
public:
    static constexpr const char* kResourcePath = "Prefabs/UI_PopUp_DailyReward";
    // The popup closes itself this long (real time) after a take, once the coins have been seen.
    static constexpr float kCloseDelay = 1.0f;

    std::vector<UIPopUpDailyRewardItem*> m_listItemReward;
    Platform::Node* m_fxTakeCoin = nullptr;
    Platform::Button* m_btnTake = nullptr;
    Platform::Button* m_btnTakeAds = nullptr;
    Platform::Text* m_txtTitle = nullptr;
    std::vector<std::int32_t> m_listRewardCoin;
    bool m_isTakeToday = false;
    std::int32_t m_countDay = 0;
    std::string m_indexAndDay;

    void OnCreated() override;
    // Works out today from the stored record and lays out the cells.
    void UpdateView() override;
    void TrackingShowPopup() override;
    void TrackingClosePopup() override;

    void OnButtonTake();
    void OnButtonTakeAds();
    // Pays today's step (twice over when doubled) once; a second call only closes the popup.
    void TakeReward(bool isDouble);

    // The coins the last take paid (0 before any).
    std::int32_t LastCoinsGiven() const { return m_lastCoinsGiven; }

protected:
    void OnDestroy() override { *m_alive = false; }

private:
    void CheckDay();
    void LayOutCells();

    std::int32_t m_lastCoinsGiven = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Quillfen
