/*
 * Runs the level controller in a scene that holds little more than its config, and checks what
 * opening and leaving a level do to state that outlives the scene. That state is the static
 * counters, the tutorial flags, the stored preference, the tracking log and the music. Each test
 * prepares it, calls OpenLevel so that the level start runs, then reads the results. Leaving is
 * checked after one more frame, when the result scene has become active.
 */
#include <gtest/gtest.h>

#include "audio/SoundManager.h"
#include "chart/MainGameConfig.h"
#include "chart/TovikConfig.h"
#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "data/QFGameConfig.h"
#include "level/LevelStats.h"
#include "level/MainGameController.h"
#include "online/TrackingManager.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneLoader.h"
#include "platform/storage/PreferenceStore.h"
#include "support/LevelFixture.h"

using namespace Quillfen;
using namespace Quillfen::Corvala;
using Quillfen::Platform::PreferenceStore;
using Quillfen::Platform::Runtime;

namespace {

class MainGameControllerTest : public QuillfenTest::SceneFixture {
protected:
    // The config component is added and filled before the controller, which takes it as a
    // constructor argument. The frame stepped at the end runs the level start, so callers see its
    // effects as soon as this returns.
    MainGameController* OpenLevel() {
        MainGameController* controller = nullptr;
        LoadTestScene(static_cast<int>(SceneID::MainGame), [&](Platform::Scene& scene) {
            auto* node = scene.CreateNode("MainGameController");
            auto* config = node->AddComponent<MainGameConfig>();
            // Each row pairs a star count with a distance. The rows are not sorted by stars, so a
            // total of 12 tells the last matching row (distance 14) from the one with the highest
            // threshold (distance 12).
            config->SetTemplateData(LimitDistanceDataModel{{{0, 15}, {10, 12}, {5, 14}}});
            controller = node->AddComponent<MainGameController>(nullptr, config);
        });
        Runtime::Step(1.0f / 60);
        return controller;
    }
};

}  // namespace

TEST_F(MainGameControllerTest, FirstLevelEverRunsTheTutorialAndIsTrackedOnce) {
    auto* controller = OpenLevel();
    // Nothing in this test wrote the preference; opening the level marks the first play as used
    // up.
    EXPECT_EQ(PreferenceStore::GetInt("first_time_play_game", 0), 1);
    EXPECT_TRUE(TovikConfig::IsTutorialForTheFirstTime);
    EXPECT_TRUE(TovikConfig::IsFirstTimePlayGame);
    // Set after opening, because the level start zeroes the counters. This 12 becomes the value
    // logged under "wrong_shot", and the 2 stars become "index" in the end event.
    MainGameController::NoteConsumed = 12;
    controller->TrackingFirstTimeDie("wrong_shot");
    MainGameController::Star = 2;
    controller->OnLevaveGame();
    Runtime::Step(1.0f / 60);
    EXPECT_EQ(Platform::SceneLoader::ActiveBuildIndex(), static_cast<int>(SceneID::GameResult));
    EXPECT_FALSE(TovikConfig::IsTutorialForTheFirstTime);  // the level's deactivation clears them
    EXPECT_FALSE(TovikConfig::IsFirstTimePlayGame);
    const auto& events = TrackingManager::Instance().LoggedEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Name, "first_time_die");
    EXPECT_EQ(events[0].Parameters, (std::vector<TrackingManager::Parameter>{{"wrong_shot", "12"}}));
    EXPECT_EQ(events[1].Name, "first_time_end_game");
    EXPECT_EQ(events[1].Parameters, (std::vector<TrackingManager::Parameter>{{"index", "2"}}));
}

TEST_F(MainGameControllerTest, SecondLevelHasNoTutorialAndLogsNothing) {
    // A stored 1 means a level was played before, so the same death and leave calls as in the
    // first-level test must log nothing.
    PreferenceStore::SetInt("first_time_play_game", 1);
    auto* controller = OpenLevel();
    EXPECT_FALSE(TovikConfig::IsTutorialForTheFirstTime);
    controller->TrackingFirstTimeDie("empty_life");
    controller->OnLevaveGame();
    EXPECT_TRUE(TrackingManager::Instance().LoggedEvents().empty());
}

// The counters are static and survive a scene change, so they get nonzero values first; a zero
// afterwards can only come from the level start. Opening twice shows that the key counter carries
// over from level to level.
TEST_F(MainGameControllerTest, StartResetsCountersButKeepsTheKeyCounter) {
    PreferenceStore::SetInt("first_time_play_game", 1);
    MainGameController::Score = 50;
    MainGameController::Star = 3;
    MainGameController::CoinCollected = 4;
    MainGameController::NoteConsumed = 9;
    MainGameController::CountNoteConsumedKey = 37;
    LevelStats::perfect = 115;
    LevelStats::maxCombo = 115;
    OpenLevel();
    EXPECT_EQ(LevelStats::perfect, 0);
    EXPECT_EQ(LevelStats::maxCombo, 0);
    EXPECT_EQ(MainGameController::Score, 0);
    EXPECT_EQ(MainGameController::Star, 0);
    EXPECT_EQ(MainGameController::CoinCollected, 0);
    EXPECT_EQ(MainGameController::NoteConsumed, 0);
    EXPECT_EQ(MainGameController::CountNoteConsumedKey, 37);
    OpenLevel();  // the next level
    EXPECT_EQ(MainGameController::CountNoteConsumedKey, 37);
}

TEST_F(MainGameControllerTest, LevelCreationSetsTheMinimumDistanceFromTotalStars) {
    PreferenceStore::SetInt("first_time_play_game", 1);
    ProfileManager::Instance().UserData.ListHighScore = {
        {1, 100, 3}, {2, 100, 3}, {3, 90, 3}, {4, 10, 3}};  // 12 stars
    // A value that no row holds, so the 14 below proves that opening the level wrote the distance.
    TovikConfig::LimitDistanceBetweenTwoBox = 99;
    // With no remote rows, the distances come from the template rows that OpenLevel sets.
    GameManager::Instance().RemoteConfigData().MG_LimitDistance.clear();
    OpenLevel();
    EXPECT_FLOAT_EQ(TovikConfig::LimitDistanceBetweenTwoBox, 14);  // last matching row, not the highest
}

TEST_F(MainGameControllerTest, DebugModeBackButtonLeavesTheLevel) {
    PreferenceStore::SetInt("first_time_play_game", 1);
    // Debug mode is on before the level opens, and the level is then expected to have registered
    // exactly one back action.
    QFGameConfig::Instance().IsDebugMode = true;
    OpenLevel();
    SongDataModel song;
    song.ID = 1;
    song.SongNameDownload = "neon_drive";
    song.IsLocal = true;
    SoundManager::Instance().LoadSong(song);
    SoundManager::Instance().PlaySong(0.0f);
    ASSERT_TRUE(SoundManager::Instance().SongPlayer().IsPlaying);
    ASSERT_EQ(GameManager::Instance().ButtonBackActionCount(), 1u);
    GameManager::Instance().ExcuteButtonBackAction();
    Runtime::Step(1.0f / 60);
    EXPECT_EQ(Platform::SceneLoader::ActiveBuildIndex(), static_cast<int>(SceneID::GameResult));
    EXPECT_FALSE(SoundManager::Instance().SongPlayer().IsPlaying);  // leaving stops the music
}
