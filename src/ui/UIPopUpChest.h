#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Math.h"
#include "ui/ChestRules.h"
#include "ui/UIPopUp.h"

namespace Quillfen::Platform {
class Button;
class CanvasGroup;
class Image;
class Node;
class Text;
}  // namespace Quillfen::Platform

namespace Quillfen {

class UIPopUpChestItem;

// The chests of the result screen: every tap on a closed chest spends a key and shows the coins
// it held; without keys a warning fades out and a rewarded ad offers three more. While chests
// stay closed, a random one bounces every few seconds.
class UIPopUpChest : public UIPopUp {
public:
    static constexpr const char* kResourcePath = "Prefabs/UI_PopUp_Chest";
    static constexpr std::int32_t kKeysByAd = 3;

    std::vector<Platform::Image*> m_imgKeys;
    // Key slot looks: [0] empty, [1] a key held.
    std::array<Platform::Color, 2> m_sprKey{Platform::Color{0.3f, 0.28f, 0.45f, 1}, Platform::Color{1, 0.84f, 0.26f, 1}};
    std::vector<UIPopUpChestItem*> m_listChestItem;
    Platform::Node* m_objButtonTakeArea = nullptr;
    Platform::Button* m_btnAdsKey = nullptr;
    Platform::CanvasGroup* m_canvasWarning = nullptr;
    Platform::Node* m_objTip = nullptr;
    Platform::Text* m_txtTitle = nullptr;
    float m_timeShowWarning = 2;
    float m_timeCountWarning = 0;
    bool m_isShowWarning = false;
    std::int32_t m_countTakeKey = 0;
    bool m_isOpenAllChest = false;
    float m_timePlayGiftAnimation = 2;
    float m_timeCountPlayAnimation = 0;
    std::int32_t m_lastIndexGift = -1;
    std::vector<UIPopUpChestItem*> m_listChestAvailable;
    // Draws the coins and the animated chest; the game's generator unless a test sets its own.
    ChestRules::Draw m_draw = ChestRules::GameRandom();

    void OnCreated() override;
    void UpdateView() override;
    void TrackingShowPopup() override;
    void TrackingClosePopup() override;

    // Spends a key for a chest's coins (added to the profile); without keys starts the warning
    // and returns false.
    bool OnUnlockChest(std::int32_t& coinTaked);
    void OnButtonAdsKey();
    void OnButtonClose();
    void RefreshView();

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void StartWarning();

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Quillfen
