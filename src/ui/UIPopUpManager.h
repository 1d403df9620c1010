#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "core/Enums.h"
#include "ui/UIPopUpTemplate.h"

namespace Quillfen::Platform {
class Canvas;
class Node;
}  // namespace Quillfen::Platform

namespace Quillfen {

class UIPopUp;
class UIPopUpNotification;

// The popup layer of one screen: makes popups from templates, keeps every one it made for reuse,
// stacks them newest on top over one shared black background, plays their opening animation and
// hides the background when the last one closes. Every showing popup holds one entry of the game's
// back-button stack, so the back button closes the newest popup first.
class UIPopUpManager : public Platform::Component {
public:
    static constexpr float m_targetScreenHeight = 1920.0f;
    static constexpr float m_targetScreenWidth = 1080.0f;
    // Every caller opens popups with this opening time.
    static constexpr float kAppearTime = 0.4f;

    Platform::Canvas* PopupCanvas = nullptr;
    std::function<void()> OnPlayButtonSound;
    Platform::Node* m_objBlackBG = nullptr;
    Platform::Node* m_tranParent = nullptr;
    const UIPopUpTemplate* m_prefBoardNotify = nullptr;
    // Every popup made on this screen, the one opened last first.
    std::vector<UIPopUp*> m_listPopUp;
    float m_targetScaleX = 1;
    Platform::Vector3 m_targetScale{1, 1, 1};

    // The manager of the current screen, or nullptr.
    static UIPopUpManager* Instance();

    // Opens the popup of a template (a reused instance when one of that name exists) and returns
    // it; an empty template logs and opens nothing (nullptr).
    UIPopUp* CreatePopUp(const UIPopUpTemplate* popupTemplate, PopUpAppearType appearType,
                         float timeAnimationAppear, Platform::Vector3 pos, bool keepScale, bool hasBlackBG);
    // The same with the template registered under a resource path; an unknown path logs and opens
    // nothing.
    UIPopUp* CreatePopUp(std::string_view resourcesPath, PopUpAppearType appearType, float timeAnimationAppear,
                         Platform::Vector3 newPos, bool keepScale, bool hasBlackBG);
    // The notification popup with a title, a text and an action run when it closes.
    UIPopUpNotification* CreateNotificationPopUp(const std::string& title, const std::string& description,
                                                 std::function<void()> action);
    // Hides one popup (kept for reuse), and the background once no popup shows.
    void DisablePopUp(UIPopUp* popup);
    // Closes the newest popup that shows, as the back key does; nothing when none shows.
    void CloseNewestPopUp();
    void PlayButtonSound();

    // The popups that show, newest first (for tools and scripts).
    std::vector<UIPopUp*> ShowingPopUps() const;
    UIPopUp* NewestShowingPopUp() const;
    bool IsBlackBackgroundShowing() const;

    // The screen-fit scale: 1 for screens as tall as 9:16 or taller, less for wider ones.
    static float ScreenFitScale(float screenWidth, float screenHeight);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void PlayAppear(UIPopUp& popup, PopUpAppearType appearType, float time, Platform::Vector3 pos);
    void PushBackAction();
    void OnBackAction(std::int32_t id);

    // Our entries on the back-button stack, oldest first: one per showing popup.
    std::vector<std::int32_t> m_backActions;
    bool m_closingByBack = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Quillfen
