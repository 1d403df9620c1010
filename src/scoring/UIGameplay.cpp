/*
 * Freezes a running level, decides what follows a loss, and brings the level back for a continue.
 * A freeze saves the road speed, the game speed and the song position, then zeroes the speeds and
 * stops the sound. The way back has two steps that must come in order: SetStateForContinue
 * restores the road and sets m_canContinue, then ContinueGame sets the game playing and restarts
 * the music. When the rewind reaches back before the start of the song, Update counts out the gap
 * and starts the music itself. The three steps are reached through dispatcher events registered
 * while the component is enabled.
 */
#include "scoring/UIGameplay.h"

#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "chart/PlayerControlConfig.h"
#include "chart/TovikConfig.h"
#include "data/GameManager.h"
#include "data/QFGameConfig.h"
#include "level/BoxSpawner.h"
#include "level/BoxSpawnerController.h"
#include "level/EventInGameConfig.h"
#include "level/MainGameController.h"
#include "level/MainGameState.h"
#include "online/TrackingManager.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Time.h"
#include "platform/ui/Text.h"
#include "scoring/FPS.h"
#include "scoring/FerverTimeInUi.h"
#include "scoring/TimeAndStarUi.h"
#include "scoring/UIPopUpContinue.h"
#include "ui/UIPopUpManager.h"
#include "ui/UIBannerAutoResize.h"

namespace Quillfen::Corvala {

using State = MainGameState::GameState;

void UIGameplay::SetParts(const Parts& parts) {
    m_gameController = parts.gameController;
    m_timeAndStarUi = parts.timeAndStarUi;
    m_ferverTimeInUi = parts.ferverTimeInUi;
    m_boxSpawnerControler = parts.boxSpawnerControler;
    m_bannerResizer = parts.bannerResizer;
}

void UIGameplay::Start() {
    // Room for the banner on the level display, when the banner plays during levels.
    const RemoteConfigDataModel& remote = GameManager::Instance().RemoteConfigData();
    // A banner position of 0 leaves the board at its own size, as does a display without a banner
    // fitter.
    if (m_bannerResizer != nullptr && remote.BannerPosition != 0 && remote.BannerEnableGame)
        m_bannerResizer->ResizeBoard(remote.BannerPosition);
    // The debug frame-time meter, under its parent on the display.
    if (!QFGameConfig::Instance().IsDebugMode || m_parentFPS == nullptr) return;
    Platform::Node* meter = m_parentFPS->GetScene()->CreateNode("FPS", m_parentFPS);
    meter->AddComponent<Platform::Text>();
    meter->AddComponent<FPS>();
}

void UIGameplay::OnEnable() {
    auto& bus = EventDispatcher::Instance();
    // The callbacks capture this, so the ids are kept for OnDisable to remove them before the
    // component goes away.
    m_pauseListener = bus.RegisterListener(std::string_view(EventInGameConfig::OnGamePause),
                                           [this](const std::any& s) { OnButtonPause(s); });
    m_continueStateListener = bus.RegisterListener(std::string_view(EventInGameConfig::SetStateContinue),
                                                   [this](const std::any& s) { SetStateForContinue(s); });
    m_continueListener = bus.RegisterListener(std::string_view(EventInGameConfig::OnGameContinue),
                                              [this](const std::any& s) { ContinueGame(s); });
}

void UIGameplay::OnDisable() {
    // At shutdown the dispatcher may be gone before this component, and then there is nothing to
    // unregister from.
    if (!EventDispatcher::HasInstance()) return;
    auto& bus = EventDispatcher::Instance();
    bus.RemoveListener(std::string_view(EventInGameConfig::OnGamePause), m_pauseListener);
    bus.RemoveListener(std::string_view(EventInGameConfig::SetStateContinue), m_continueStateListener);
    bus.RemoveListener(std::string_view(EventInGameConfig::OnGameContinue), m_continueListener);
}

void UIGameplay::OnButtonPause(const std::any& /*sender*/) {
    // A second pause would save the zeros written below as the speeds to restore, and the
    // continued level would stand still.
    if (MainGameState::MainGamePlayState == State::GameOver) return;
    BoxSpawnerController* spawner = m_boxSpawnerControler;
    m_roadSpeedOnPause = spawner->m_RoadSpeed;
    m_currentGamePlaySpeed = BoxSpawnerController::GamePlaySpeed;
    // The start delay is added here and taken off again in ContinueGame. With a delay of 2, a song
    // stopped at 12.5 is stored as 14.5 and read back as 12.5.
    m_currentSongValue = SoundManager::Instance().GetCurrentSongTime() + spawner->m_delayStartGame;
    MainGameState::SetStateGameOver();
    spawner->m_RoadSpeed = 0;
    BoxSpawnerController::GamePlaySpeed = 0;
    SoundManager::Instance().StopAllSound();
}

void UIGameplay::OnShowPanelEndGame(const std::string& reason) {
    // Stored before the controller check, so the reason is kept even when there is no controller
    // to end the level.
    LastEndReason = reason;
    if (m_gameController == nullptr) return;
    // A level whose chart could not be read has no notes: it was played to nothing, not divided by it.
    const std::int64_t notes = MainGameController::SongNoteCount;
    // Widened to 64 bits before the multiplication by 100. The division drops the fraction: 45
    // notes of 120 give 4500 / 120 = 37 percent.
    const std::int64_t consumed = MainGameController::NoteConsumed;
    const auto percent = static_cast<std::int32_t>(notes > 0 ? consumed * 100 / notes : 0);
    TrackingManager::Instance().LogSongFail(GameManager::Instance().CurrentSong, percent,
                                            MainGameController::NoteConsumed);
    m_gameController->TrackingFirstTimeDie(reason);
    // Without the forced offer, only a loaded video is worth offering.
    if (!GameManager::Instance().RemoteConfigData().RewardedContinueForceShow &&
        !AdsManager::Instance().HasVideoRewawrded()) {
        m_gameController->OnLevaveGame();
        return;
    }
    UIPopUpManager* popups = UIPopUpManager::Instance();
    UIPopUp* popup = popups != nullptr && m_templatePopupContinue != nullptr
                         ? popups->CreatePopUp(m_templatePopupContinue, PopUpAppearType::None, UIPopUpManager::kAppearTime,
                                               {0, 0, 0}, true, true)
                         : nullptr;
    // A missing popup layer, a missing template and a popup of another type all end up as a null
    // offer here.
    auto* offer = dynamic_cast<UIPopUpContinue*>(popup);
    if (offer == nullptr) {
        // A level without its popup layer must not stay frozen: it ends as if the offer ran out.
        m_gameController->OnLevaveGame();
        return;
    }
    offer->Setup(m_gameController);
}

void UIGameplay::SetStateForContinue(const std::any& /*sender*/) {
    BoxSpawnerController* spawner = m_boxSpawnerControler;
    spawner->m_RoadSpeed = m_roadSpeedOnPause;
    BoxSpawnerController::GamePlaySpeed = m_currentGamePlaySpeed;
    // The speeds are back, but the state stays game over: ContinueGame refuses to run in any other
    // state.
    MainGameState::SetStateGameOver();
    if (!TovikConfig::IsTutorialForTheFirstTime) {
        // The road time moves back before the boxes are placed again, so that the placing works
        // from the rewound time. The first tutorial skips both steps.
        spawner->m_timeCurrentRoad -= PlayerControlConfig::TimeRewindWhenPauseGame;
        spawner->ReloadMoveBoxPosition();
    }
    spawner->RePlayGame();
    if (m_ferverTimeInUi != nullptr) m_ferverTimeInUi->ResetFerverBar();
    if (m_timeAndStarUi != nullptr) m_timeAndStarUi->AddHeart();
    m_canContinue = true;
}

// Pure arithmetic on the song position. With a rewind of 1 second, p = 12.5 resumes at 11.5, while
// p = 0.4 cannot go back that far and gives a wait of 0.6 before the song starts from 0. The first
// play resumes at p itself, without a rewind.
UIGameplay::Resume UIGameplay::ResumeRule(float p, bool firstPlay) {
    const float rewind = PlayerControlConfig::TimeRewindWhenPauseGame;
    if (firstPlay) return {false, p, 0};
    if (p > rewind) return {false, p - rewind, 0};
    return {true, 0, -(p - rewind)};
}

void UIGameplay::ContinueGame(const std::any& /*sender*/) {
    // A continue event counts once: it needs a frozen level that SetStateForContinue has prepared,
    // and m_canContinue is cleared below.
    if (MainGameState::MainGamePlayState != State::GameOver || !m_canContinue) return;
    MainGameState::SetGameIsPlaying();
    const float p = m_currentSongValue - m_boxSpawnerControler->m_delayStartGame;
    const Resume resume = ResumeRule(p, TovikConfig::IsFirstTimePlayGame);
    if (resume.hasDelay) {
        // The music is not started here; Update does it when the wait has run out.
        m_hasDelay = true;
        m_timeCountToReplaySong = resume.wait;
    } else {
        SoundManager::Instance().ResumeSong(resume.at);
    }
    m_canContinue = false;
}

void UIGameplay::Update() {
    if (MainGameState::MainGamePlayState != State::Playing || !m_hasDelay) return;
    if (m_timeCountToReplaySong >= 0) {
        // Scaled by the game speed so that the wait keeps pace with the road. At speed 1.5 a wait
        // of 0.6 passes in 0.4 seconds of real time.
        m_timeCountToReplaySong -= Platform::Time::DeltaTime() * BoxSpawnerController::GamePlaySpeed;
        return;
    }
    SoundManager::Instance().ResumeSong(0);
    m_hasDelay = false;
}

void UIGameplay::OnButtonReplay() {
    SoundManager::Instance().StopAllSound();
    Platform::SceneLoader::LoadScene(0);
}

void UIGameplay::SetParameterGameProcess(float currentTime, float lenght) {
    if (m_timeAndStarUi != nullptr) m_timeAndStarUi->SetParameterGameProcess(currentTime, lenght);
}

void UIGameplay::AddPointToFerverBar(int point) {
    if (m_ferverTimeInUi != nullptr) m_ferverTimeInUi->AddPointToFerverBar(point);
}

void UIGameplay::TurnOnFerverTimeBar() {
    if (m_ferverTimeInUi != nullptr) m_ferverTimeInUi->TurnOnFerverTimeBar();
}

// Without a bar the count is 0, so callers need no check of their own.
float UIGameplay::GetCountUpFerverTime() const {
    return m_ferverTimeInUi != nullptr ? m_ferverTimeInUi->CountUpFerverTime() : 0;
}

}  // namespace Quillfen::Corvala
