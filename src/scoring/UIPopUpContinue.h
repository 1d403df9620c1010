#pragma once

#include <functional>
#include <memory>
#include <string>

#include "scoring/ContinueCountdown.h"
#include "ui/UIPopUp.h"

namespace Quillfen::Platform {
class CanvasGroup;
class Image;
class Node;
class Text;
}  // namespace Quillfen::Platform

namespace Quillfen::Corvala {

class MainGameController;

// The continue offer after a death: a ring that fills as the seconds run down, the seconds left,
// and a video button. A watched rewarded video restores the level; closing the offer, or letting
// it run out, leaves the level for the result screen.
class UIPopUpContinue : public UIPopUp {
public:
    Platform::CanvasGroup* m_canvasNotifiAds = nullptr;
    Platform::Image* m_fillCircle = nullptr;
    Platform::Node* m_objAdsContinue = nullptr;
    Platform::Text* m_txtTimeRemaining = nullptr;
    std::function<void()> m_actionViewAdSuccess;
    std::function<void()> m_actionViewAdFailed;
    std::function<void()> m_actionShowFailed;
    float m_timeClose = 5;
    float m_countdownTime = 0;
    bool m_isClosePopup = false;
    bool m_isViewingAds = false;
    bool m_isAutoClose = true;
    float m_timeEnableButtonClose = 0;


    void Setup(MainGameController* gameController);
    void OnButtonReviveAds();
    void OnButtonClose();
    void OnButtonOutside();
    void ClosePopUp(bool hasSound, bool closeByButtonBack) override;

    // For tests and tools: the seconds shown, the ring, the close button and the notice's alpha.
    const ContinueCountdown& Countdown() const { return m_countdown; }
    bool IsCloseButtonShown() const;

protected:
    void OnCreated() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetupDisplay();
    void Refresh();
    void ContinueGame();
    void DisplayNotifiAds();
    Platform::Routine IEFadeOutNotice();

    MainGameController* m_gameController = nullptr;
    ContinueCountdown m_countdown;
    // The popup's life: a video's result that comes after the level was left reaches nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    Platform::RoutineHandle m_noticeRoutine;
};

}  // namespace Quillfen::Corvala
