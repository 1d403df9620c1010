/*
 * Runs the continue offer from its first frame to one of two ends. Setup loads the countdown from
 * the remote configuration, and Update advances it each frame until time runs out, unless a video
 * is in progress. The end that leaves the level goes through ClosePopUp and the game controller;
 * the end that continues it goes through ContinueGame, which posts an event and calls the base
 * close directly. m_isViewingAds ties the button, the clock and the video callbacks together.
 */
#include "scoring/UIPopUpContinue.h"

#include "achievements/AchievementID.h"
#include "achievements/AchievementManager.h"
#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "chart/TovikConfig.h"
#include "core/EventDispatcher.h"
#include "data/GameManager.h"
#include "level/EventInGameConfig.h"
#include "level/MainGameController.h"
#include "online/TrackingEventName.h"
#include "online/TrackingManager.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Quillfen::Corvala {

namespace {

constexpr float kNoticeFadeIn = 0.4f;
constexpr float kNoticeHold = 2.0f;
constexpr float kNoticeFadeOut = 1.0f;

void ButtonSound() {
    if (SoundManager::HasInstance()) SoundManager::Instance().PlayButtonSound();
}

}  // namespace

void UIPopUpContinue::OnCreated() {
    UIPopUp::OnCreated();
    if (m_canvasNotifiAds != nullptr) {
        m_canvasNotifiAds->alpha = 0;
        m_canvasNotifiAds->GetNode().SetActive(false);
    }
}

// The flag is shared with the video callbacks, so clearing it reaches those still held elsewhere.
void UIPopUpContinue::OnDestroy() {
    *m_alive = false;
}

void UIPopUpContinue::Setup(MainGameController* gameController) {
    m_gameController = gameController;
    // Must come first, because it replaces the whole countdown; the time is zeroed after it and
    // Refresh then draws the starting state.
    SetupDisplay();
    m_isViewingAds = false;
    m_countdownTime = 0;
    m_countdown.countdownTime = 0;
    Refresh();
}

void UIPopUpContinue::SetupDisplay() {
    m_countdown = ContinueCountdown::FromRemote(GameManager::Instance().RemoteConfigData());
    m_timeClose = m_countdown.timeClose;
    m_isAutoClose = m_countdown.isAutoClose;
    m_timeEnableButtonClose = m_countdown.timeEnableButtonClose;
    // Hidden only when there is a delay to wait for; Refresh shows the button again once the
    // countdown allows it.
    if (m_btnClosePopUp != nullptr && m_timeEnableButtonClose > 0) m_btnClosePopUp->GetNode().SetActive(false);
    if (m_objAdsContinue != nullptr) m_objAdsContinue->SetActive(true);
    if (m_fillCircle != nullptr) m_fillCircle->SetFillAmount(0);
}

bool UIPopUpContinue::IsCloseButtonShown() const {
    return m_btnClosePopUp != nullptr && m_btnClosePopUp->GetNode().ActiveSelf();
}

void UIPopUpContinue::Refresh() {
    m_countdownTime = m_countdown.countdownTime;
    if (m_btnClosePopUp != nullptr && m_countdown.CloseButtonShown() && !m_btnClosePopUp->GetNode().ActiveSelf())
        m_btnClosePopUp->GetNode().SetActive(true);
    if (m_txtTimeRemaining != nullptr) m_txtTimeRemaining->text = std::to_string(m_countdown.SecondsLeft());
    if (m_fillCircle != nullptr) m_fillCircle->SetFillAmount(m_countdown.Fill());
}

void UIPopUpContinue::Update() {
    // The offer's clock stands still while a video runs.
    if (m_isViewingAds) return;
    const bool timeOver = m_countdown.Step(Platform::Time::DeltaTime());
    // Drawn before the close, so the last state of the ring and the seconds is on display when the
    // popup goes.
    Refresh();
    if (timeOver) ClosePopUp(true, false);
}

void UIPopUpContinue::OnButtonOutside() {
    m_countdown.OutsideTap();
    // Copied at once, since Update does not refresh the public value while a video runs.
    m_countdownTime = m_countdown.countdownTime;
}

void UIPopUpContinue::OnButtonClose() {
    ClosePopUp(true, false);
}

void UIPopUpContinue::OnButtonReviveAds() {
    // One request at a time: a second press while a video is asked for or plays does nothing.
    if (m_isViewingAds) return;
    ButtonSound();
    // A result can arrive after the popup is destroyed. The callbacks therefore test this weak
    // pointer before they touch any member: the lock fails when the object is gone, and the flag
    // is false once OnDestroy has run.
    std::weak_ptr<bool> alive = m_alive;
    auto live = [alive] {
        const auto a = alive.lock();
        return a && *a;
    };
    m_actionViewAdSuccess = [this, live] {
        if (!live()) return;
        TrackingManager::Instance().LogEvent(TrackingEventName::VIEW_ADS_TO_CONTINUE);
        // Read before the continue, so the tracking below reports the play in which the offer was
        // accepted, whatever the continue changes.
        const bool firstPlay = TovikConfig::IsFirstTimePlayGame;
        ContinueGame();
        AchievementManager::Instance().LogAchievement(AchievementID::REVIVE, 1, false);
        if (firstPlay) TrackingManager::Instance().LogEvent(TrackingEventName::FIRST_TIME_CONTINUE, "view_ads");
    };
    m_actionViewAdFailed = [this, live] {
        if (!live()) return;
        m_isViewingAds = false;  // the clock runs on
    };
    m_actionShowFailed = [this, live] {
        if (!live()) return;
        DisplayNotifiAds();
        m_isViewingAds = false;
    };
    // Set before the request: a callback that fires inside the call must be able to clear it, or
    // the clock would stay stopped.
    m_isViewingAds = true;
    AdsManager::Instance().ViewRewardedVideo(m_actionViewAdSuccess, m_actionViewAdFailed, m_actionShowFailed, false);
}

void UIPopUpContinue::ContinueGame() {
    EventDispatcher::Instance().PostEvent(std::string_view(EventInGameConfig::SetStateContinue));
    // The base close: hides the offer without leaving the level.
    UIPopUp::ClosePopUp(true, false);
}

void UIPopUpContinue::ClosePopUp(bool hasSound, bool closeByButtonBack) {
    // The close button and the timeout both lead here, but the level may be left only once.
    if (m_isClosePopup) return;
    m_isClosePopup = true;
    const bool firstPlay = TovikConfig::IsFirstTimePlayGame;
    UIPopUp::ClosePopUp(hasSound, closeByButtonBack);
    if (m_gameController != nullptr) m_gameController->OnLevaveGame();
    if (firstPlay) TrackingManager::Instance().LogEvent(TrackingEventName::FIRST_TIME_CONTINUE, "quit");
}

void UIPopUpContinue::DisplayNotifiAds() {
    if (m_canvasNotifiAds == nullptr) return;
    // A notice may still be fading from an earlier failure. Without stopping its tween and its
    // routine, the old fade-out would hide the new notice early.
    Platform::Tween::KillTweensOf(*m_canvasNotifiAds);
    if (m_noticeRoutine) StopRoutine(m_noticeRoutine);
    m_canvasNotifiAds->GetNode().SetActive(true);
    m_canvasNotifiAds->alpha = 0;
    Platform::Tween::Fade(*m_canvasNotifiAds, 1, kNoticeFadeIn);
    if (IsActiveAndEnabled()) m_noticeRoutine = StartRoutine(IEFadeOutNotice());
}

Platform::Routine UIPopUpContinue::IEFadeOutNotice() {
    // The hold starts together with the fade-in, so the notice is fully visible for about 1.6
    // seconds and gone after 3.
    co_await Platform::WaitForSeconds(kNoticeHold);
    // The notice stays in place, transparent, afterwards.
    if (m_canvasNotifiAds != nullptr) Platform::Tween::Fade(*m_canvasNotifiAds, 0, kNoticeFadeOut);
}

}  // namespace Quillfen::Corvala
