#include "scoring/LevelPause.h"

#include "audio/SoundManager.h"
#include "core/Enums.h"
#include "data/QFGameConfig.h"
#include "level/BoxSpawnerController.h"
#include "level/MainGameState.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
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
}

void LevelPause::Update() {
    // The Escape that closed the popup this frame must not pause again at once.
    if (Platform::Time::FrameCount() == m_resumedFrame) return;
    if (!QFGameConfig::Instance().IsDebugMode && Platform::Input::GetKeyDown(Platform::KeyCode::Escape)) Pause();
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
    m_resumedFrame = Platform::Time::FrameCount();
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
