#include "scoring/LevelPause.h"

#include "audio/SoundManager.h"
#include "core/Enums.h"
#include "data/GameManager.h"
#include "data/QFGameConfig.h"
#include "level/BoxSpawnerController.h"
#include "level/MainGameState.h"
#include "startup/QFSceneManager.h"
#include "ui/UIPopUpManager.h"
#include "ui/UIPopUpPause.h"

namespace Quillfen::Corvala {
namespace {

LevelPause* g_active = nullptr;

}  // namespace

LevelPause* LevelPause::Active() {
    return g_active;
}

void LevelPause::PauseActive() {
    if (g_active != nullptr) g_active->Pause();
}

bool LevelPause::IsActivePaused() {
    return g_active != nullptr && g_active->IsPaused();
}

void LevelPause::OnEnable() {
    g_active = this;
}

void LevelPause::OnDisable() {
    if (g_active == this) g_active = nullptr;
    if (m_backAction != 0 && GameManager::HasInstance()) GameManager::Instance().RemoveButtonBackAction(m_backAction);
    m_backAction = 0;
}

void LevelPause::Start() {
    ArmBackButton();
}

void LevelPause::ArmBackButton() {
    // In debug mode the back button keeps the level's own action, which leaves the level.
    if (m_backAction != 0 || QFGameConfig::Instance().IsDebugMode) return;
    m_backAction = GameManager::Instance().AddButtonBackAction([this] {
        m_backAction = 0;  // the stack has let go of it
        if (!Pause()) ArmBackButton();  // nothing to pause yet: the next press is ours again
    });
}

bool LevelPause::Pause() {
    if (m_paused || m_spawner == nullptr || MainGameState::MainGamePlayState != MainGameState::GameState::Playing)
        return false;
    SoundManager& sound = SoundManager::Instance();
    m_roadSpeed = m_spawner->m_RoadSpeed;
    m_gamePlaySpeed = BoxSpawnerController::GamePlaySpeed;
    m_songStarted = m_spawner->m_isSongPlayed;
    m_songSeconds = sound.GetCurrentSongTime();
    MainGameState::SetStateGameOver();
    m_spawner->m_RoadSpeed = 0;
    BoxSpawnerController::GamePlaySpeed = 0;
    sound.StopAllSound();
    m_paused = true;

    UIPopUpManager* popups = UIPopUpManager::Instance();
    auto* popup = popups == nullptr ? nullptr
                                    : dynamic_cast<UIPopUpPause*>(popups->CreatePopUp(
                                          UIPopUpPause::kResourcePath, PopUpAppearType::ScaleSmallToBig,
                                          UIPopUpManager::kAppearTime, {0, 0, 0}, true, true));
    if (popup == nullptr) return true;  // frozen all the same; Resume() still brings it back
    popup->OnResume = [this] { Resume(); };
    popup->OnRestart = [this] { Restart(); };
    popup->OnHome = [this] { Home(); };
    return true;
}

void LevelPause::Resume() {
    if (!m_paused) return;
    m_paused = false;
    ArmBackButton();
    m_spawner->m_RoadSpeed = m_roadSpeed;
    BoxSpawnerController::GamePlaySpeed = m_gamePlaySpeed;
    MainGameState::SetGameIsPlaying();
    // Before the lead-in ran out the music had not started: the level starts it on time itself.
    if (m_songStarted) SoundManager::Instance().ResumeSong(m_songSeconds);
}

void LevelPause::Restart() {
    m_paused = false;
    SoundManager::Instance().StopAllSound();
    QFSceneManager::Instance().LoadScene(SceneID::MainGame);
}

void LevelPause::Home() {
    m_paused = false;
    SoundManager::Instance().StopAllSound();
    QFSceneManager::Instance().LoadScene(SceneID::MenuHome);
}

}  // namespace Quillfen::Corvala
