/*
 * Opens a level by clearing its shared counters and setting up its sound, and closes it by
 * stopping the sound and loading the result scene. Awake detects the very first play and raises
 * two flags in TovikConfig; OnDisable lowers them, so the first-time events are logged for that
 * one level.
 */
#include "level/MainGameController.h"

#include "audio/SoundManager.h"
#include "chart/MainGameConfig.h"
#include "chart/TovikConfig.h"
#include "data/GameManager.h"
#include "data/QFGameConfig.h"
#include "data/QFPlayerPrefsDefine.h"
#include "level/LevelStats.h"
#include "online/TrackingManager.h"
#include "platform/storage/PreferenceStore.h"
#include "startup/QFSceneManager.h"

namespace Quillfen::Corvala {

using Platform::PreferenceStore;

void MainGameController::Awake() {
    // A preference that was never stored reads as 0. The 1 is written at once, so the next level
    // to open is no longer the first, even if this one is abandoned.
    if (PreferenceStore::GetInt(QFPlayerPrefsDefine::FIRST_TIME_PLAY_GAME, 0) == 0) {
        PreferenceStore::SetInt(QFPlayerPrefsDefine::FIRST_TIME_PLAY_GAME, 1);
        TovikConfig::IsTutorialForTheFirstTime = true;
        TovikConfig::IsFirstTimePlayGame = true;
    }
    if (m_gameConfig != nullptr) m_gameConfig->Init();
}

void MainGameController::Start() {
    // These counters are static and outlive the component, so each level has to clear them itself.
    Star = 0;
    Score = 0;
    CoinCollected = 0;
    NoteConsumed = 0;
    // The report's counts belong to this level, however many levels the session played before.
    LevelStats::Reset();
    SoundManager::Instance().SetupMainGameSound(m_soundController);
    // Outside debug mode the id stays 0, which OnDisable takes to mean that no action was
    // registered.
    if (QFGameConfig::Instance().IsDebugMode)
        m_backActionId = GameManager::Instance().AddButtonBackAction([this]() { OnLevaveGame(); });
}

void MainGameController::OnDisable() {
    TovikConfig::IsTutorialForTheFirstTime = false;
    TovikConfig::IsFirstTimePlayGame = false;
    // The leave action must not outlive the level it points at.
    if (m_backActionId != 0 && GameManager::HasInstance())
        GameManager::Instance().RemoveButtonBackAction(m_backActionId);
    m_backActionId = 0;
}

void MainGameController::OnLevaveGame() {
    // Read before the scene change: closing the level clears the first-time flag.
    const bool firstLevel = TovikConfig::IsFirstTimePlayGame;
    SoundManager::Instance().StopAllSound();
    QFSceneManager::Instance().LoadScene(SceneID::GameResult);
    if (firstLevel) TrackingManager::Instance().LogEvent(TrackingEventName::FIRST_TIME_END_GAME, std::to_string(Star));
}

void MainGameController::TrackingFirstTimeDie(const std::string& reason) {
    // The flag holds until the level is disabled, so several deaths within the first level can
    // each be logged.
    if (!TovikConfig::IsFirstTimePlayGame) return;
    TrackingManager::Instance().LogEvent(TrackingEventName::FIRST_TIME_DIE, reason, std::to_string(NoteConsumed));
}

}  // namespace Quillfen::Corvala
