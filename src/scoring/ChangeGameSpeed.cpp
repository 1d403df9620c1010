/*
 * Runs the change from one pass of a song to the next. LoadNewSongSpeed arms countdowns, Update
 * steps them during play, and the last one calls StartNewPass, which raises the speed and restarts
 * the music. The normal note lifetime is recorded when the game data loads and put back on
 * disable, since TovikConfig::TimeLiveNote is shared.
 */
#include "scoring/ChangeGameSpeed.h"

#include "audio/SoundManager.h"
#include "chart/PlayerControlConfig.h"
#include "chart/TovikConfig.h"
#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "level/BoxSpawner.h"
#include "level/BoxSpawnerController.h"
#include "level/EventInGameConfig.h"
#include "level/MainGameState.h"
#include "platform/engine/Time.h"
#include "scoring/MainItemEffect.h"
#include "themes/ChangeThemeConfig.h"

namespace Quillfen::Corvala {

// Fires on the step after the time has dropped below zero. Armed with 0.02 and stepped by 0.016,
// it goes to 0.004, then -0.012, and returns true on the third call. An unarmed countdown does not
// move.
bool ChangeGameSpeed::Countdown::Step(float dt) {
    if (seconds >= 0) {
        if (armed) seconds -= dt;
        return false;
    }
    if (!armed) return false;
    armed = false;
    return true;
}

void ChangeGameSpeed::OnEnable() {
    m_loadingListener =
        EventDispatcher::Instance().RegisterListener(std::string_view(EventInGameConfig::GameDataLoading),
                                                     [this](const std::any& s) { SetSpeedGameInStart(s); });
}

void ChangeGameSpeed::OnDisable() {
    // The dispatcher may already be gone at shutdown, and asking for Instance could then be wrong,
    // hence the check.
    if (EventDispatcher::HasInstance())
        EventDispatcher::Instance().RemoveListener(std::string_view(EventInGameConfig::GameDataLoading),
                                                   m_loadingListener);
    ResetChangeGameSpeed();
}

void ChangeGameSpeed::SetSpeedGameInStart(const std::any& /*sender*/) {
    // Must run before the first new pass, which derives its note lifetime from this value.
    OriginalTimeLiveNote = TovikConfig::TimeLiveNote;
    IsEndlessMode = ProfileManager::Instance().GetStarOfSong(GameManager::Instance().CurrentSong.ID) > 2;
    SoundManager::Instance().ChangeSpeed(1);
}

void ChangeGameSpeed::LoadNewSongSpeed(float delayTime) {
    const float speed = BoxSpawnerController::GamePlaySpeed;
    m_currentDelayTime = delayTime;
    IsChangeSongSpeed = true;
    m_stopSong.Arm(TovikConfig::TimeLiveNote / speed);
    // Needs m_currentDelayTime, set above. A pass at a raised speed gets no announcement.
    if (speed == 1.0f) SetDelaySong();
    const float delayStart =
        m_boxSpawnerController != nullptr ? m_boxSpawnerController->m_delayStartGame : 0.0f;
    // With a start delay of 1, a lifetime of 2, no extra gap, a delay of 3 and speed 1, the new
    // pass is due after 6 seconds and the music stops after 2.
    SetChangeSongSpeed((delayStart + TovikConfig::TimeLiveNote) / speed + TimeBetweennChangeSpeed +
                       m_currentDelayTime);
    BoxSpawner::m_boxCouting = 0;
    if (m_boxSpawnerController == nullptr) return;
    m_boxSpawnerController->m_timeCurrentRoad =
        -(TovikConfig::TimeLiveNote + TimeBetweennChangeSpeed + m_currentDelayTime);
    DistanceChangeSongSpeed += (TimeBetweennChangeSpeed + SoundManager::Instance().SoundLength + delayTime) *
                               m_boxSpawnerController->m_RoadSpeed;
}

void ChangeGameSpeed::Update() {
    // Countdowns stand still outside play, so a pause does not use them up.
    if (MainGameState::MainGamePlayState != MainGameState::GameState::Playing) return;
    const float dt = Platform::Time::UnscaledDeltaTime();
    // Step comes first in the condition so that the countdown runs even without an effect
    // component.
    if (m_showEndless.Step(dt) && m_mainItemEffect != nullptr) {
        m_mainItemEffect->ShowComboEfect(ChangeThemeConfig::TypeOfCombo::EndlessMode);
        m_mainItemEffect->EnableFerverTime();
    }
    if (m_stopSong.Step(dt)) SoundManager::Instance().StopSong();
    if (m_changeSpeed.Step(dt)) StartNewPass();
}

void ChangeGameSpeed::StartNewPass() {
    RemoteConfigDataModel& remote = GameManager::Instance().RemoteConfigData();
    const float candidate = BoxSpawnerController::GamePlaySpeed + remote.MusicStepSpeed;
    // From speed 1.0 with step 0.2 and limit 1.3, the passes run at 1.2, then 1.3. The step is
    // then zeroed, so later passes stay at the limit.
    if (candidate <= remote.LimitGameSpeed) {
        BoxSpawnerController::GamePlaySpeed = candidate;
    } else {
        remote.MusicStepSpeed = 0;
        BoxSpawnerController::GamePlaySpeed = remote.LimitGameSpeed;
    }
    SoundManager& sound = SoundManager::Instance();
    sound.ChangeSpeed(BoxSpawnerController::GamePlaySpeed);
    sound.PlaySong(0);
    IsChangeSongSpeed = false;
    // Divides the recorded lifetime, not the current one, so that speed-ups do not compound: 2
    // seconds at speed 1.25 gives 1.6.
    TovikConfig::TimeLiveNote = OriginalTimeLiveNote / BoxSpawnerController::GamePlaySpeed;
    // Callbacks see the new speed and lifetime. They must not add to this list while it is being
    // walked.
    for (const auto& callback : ResetSong) {
        if (callback) callback();
    }
    m_changeSpeed.armed = false;
    ++m_passesStarted;
}

// Makes up for the rewind after a pause: 3 seconds at speed 1.5 add 2 to each countdown with time
// left. Those that fired are below zero and stay untouched.
void ChangeGameSpeed::ChangeTimeStepOnChangeSongSpeed() {
    const float a = PlayerControlConfig::TimeRewindWhenPauseGame / BoxSpawnerController::GamePlaySpeed;
    for (Countdown* c : {&m_showEndless, &m_stopSong, &m_changeSpeed}) {
        if (c->seconds > 0) c->seconds += a;
    }
}

void ChangeGameSpeed::ResetChangeGameSpeed() {
    if (SoundManager::HasInstance()) SoundManager::Instance().ChangeSpeed(1);
    // Closed before its data ever loaded: there is no recorded lifetime to go back to.
    if (OriginalTimeLiveNote > 0) TovikConfig::TimeLiveNote = OriginalTimeLiveNote;
    DistanceChangeSongSpeed = 0;
    // Zero marks that no lifetime is recorded, so a second reset leaves the shared value alone.
    OriginalTimeLiveNote = 0;
    IsEndlessMode = false;
    IsChangeSongSpeed = false;
}

}  // namespace Quillfen::Corvala
