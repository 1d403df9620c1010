/*
 * Drives GameManager and QFGameConfig through their singletons and checks what arrives in the
 * preferences, the event log, the sound manager and the scene loader. Tests of GameManager call
 * Initialize before anything else. The configuration test instead sets static switches and a
 * stored record first, then shuts the scene loader down between steps so that the next Instance
 * call builds the configuration anew.
 */
#include <gtest/gtest.h>

#include "audio/SoundManager.h"
#include "core/EventDispatcher.h"
#include "data/DataFixture.h"
#include "data/GameManager.h"
#include "data/QFGameConfig.h"
#include "data/QFPlayerPrefsDefine.h"
#include "online/TrackingManager.h"
#include "platform/services/Haptics.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SaveFile.h"
#include "startup/QFSceneManager.h"
#include "support/LoopbackServer.h"

using namespace Quillfen;

namespace {

class GameManagerTest : public QuillfenTest::DataFixture {};

}  // namespace

TEST_F(GameManagerTest, PlaySongOpensTheLevelThroughTheLoadingScene) {
    auto& game = GameManager::Instance();
    game.Initialize();
    int ready = 0;
    EventDispatcher::Instance().RegisterListener(QFEventID::LoadSongSuccess,
                                                 [&](const std::any&) { ++ready; });
    // The current song, target scene, preference and log entry are all set within this call;
    // loading the song is left to the action kept by the scene manager.
    game.PlaySong(3, "home");
    EXPECT_EQ(game.CurrentSong.ID, 3);
    EXPECT_EQ(Platform::SceneLoader::ActiveBuildIndex(), static_cast<int>(SceneID::LoadingScene));
    EXPECT_EQ(QFSceneManager::Instance().NewTargetScene, static_cast<int>(SceneID::MainGame));
    EXPECT_EQ(Platform::PreferenceStore::GetInt(QFPlayerPrefsDefine::LAST_SONG_ID), 3);
    EXPECT_EQ(TrackingManager::Instance().SongPlayType(), "home");
    EXPECT_EQ(Logged("song_start").size(), 1u);
    EXPECT_EQ(ready, 0) << "the loading scene runs the action";
    // The test's loading scene is empty, so the stored action is fetched and run by hand.
    QFSceneManager::Instance().LoadingAction()();
    // Loading may take several steps, so the test waits for the event before it asks which song is
    // loaded.
    EXPECT_TRUE(QuillfenTest::StepUntil([&] { return ready > 0; }));
    EXPECT_EQ(SoundManager::Instance().CurrentSongLoaded(), 3);

    game.PlaySong(99, "home");
    EXPECT_EQ(game.CurrentSong.ID, 3) << "an unknown ID does nothing";
}

TEST_F(GameManagerTest, SongStartCarriesTheSongSetWithItsRunningCount) {
    auto& game = GameManager::Instance();
    game.Initialize();
    // The count in the event is taken before the new start is added: the third play reports 2,
    // while the stored counter already stands at 3.
    for (int i = 0; i < 3; ++i) game.PlaySong(2, "result");
    const auto& events = TrackingManager::Instance().LoggedEvents();
    const auto& last = events.back();
    ASSERT_EQ(last.Name, "song_start");
    const std::vector<TrackingManager::Parameter> expected = {
        {"song_name", "pixel_quest"}, {"song_unlock_type", "Coin"}, {"song_play_type", "result"},
        {"song_order", std::int64_t{0}}, {"connection", "online"}, {"accumulated_count", std::int64_t{2}},
    };
    // Compares the whole list, so a parameter added, dropped or moved fails the test too.
    EXPECT_EQ(last.Parameters, expected);
    EXPECT_EQ(Platform::PreferenceStore::GetInt("song_start_2"), 3);
}

TEST_F(GameManagerTest, ListenLastSongPreviewsTheLastSongOrTheFirstSong) {
    auto& game = GameManager::Instance();
    game.Initialize();
    auto& sound = SoundManager::Instance();
    int announced = 0;
    EventDispatcher::Instance().RegisterListener(QFEventID::LoadSongMP3Success,
                                                 [&](const std::any&) { ++announced; });
    game.ListenLastSong();
    EXPECT_EQ(sound.CurrentSongLoaded(), QFGameConfig::Instance().FirstSongID);
    EXPECT_TRUE(sound.IsPlayingSong(QFGameConfig::Instance().FirstSongID));
    // Remembers the count instead of expecting a fixed number, because only a further announcement
    // would matter.
    const int first = announced;
    game.ListenLastSong();
    EXPECT_EQ(announced, first) << "the song already plays: nothing";

    // Writing the preference directly stands for a song played earlier, without going through
    // PlaySong.
    Platform::PreferenceStore::SetInt(QFPlayerPrefsDefine::LAST_SONG_ID, 5);
    game.ListenLastSong();
    EXPECT_EQ(sound.CurrentSongLoaded(), 5);
    Platform::PreferenceStore::SetInt(QFPlayerPrefsDefine::LAST_SONG_ID, 77);
    game.ListenLastSong();
    EXPECT_EQ(sound.CurrentSongLoaded(), 5) << "a song not in the catalogue changes nothing";
}

TEST_F(GameManagerTest, BackButtonRunsTheNewestActionsAndASceneLoadEmptiesTheStack) {
    auto& game = GameManager::Instance();
    game.Initialize();
    std::vector<std::string> ran;
    game.AddButtonBackAction([&] { ran.push_back("a"); });
    const auto b = game.AddButtonBackAction([&] { ran.push_back("b"); });
    game.AddButtonBackAction([&] { ran.push_back("c"); });
    game.AddButtonBackAction([&] { ran.push_back("d"); });
    // Removing b by its handle takes it out of the middle and d goes from the top, which leaves a
    // and c. Each run also takes its action off the stack, so c runs first, then a, and the third
    // call finds nothing.
    game.RemoveButtonBackAction(b);
    game.RemoveButtonBackAction();  // the top one: d
    game.ExcuteButtonBackAction();
    game.ExcuteButtonBackAction();
    game.ExcuteButtonBackAction();  // empty: nothing
    EXPECT_EQ(ran, (std::vector<std::string>{"c", "a"}));

    game.AddButtonBackAction([&] { ran.push_back("e"); });
    // No call to GameManager is made here: loading a scene is enough to drop the waiting action.
    LoadTestScene(1, [](Platform::Scene&) {});
    EXPECT_EQ(game.ButtonBackActionCount(), 0u);
}

TEST_F(GameManagerTest, VibrationSettingIsStoredAndGatesThePulse) {
    auto& game = GameManager::Instance();
    game.Initialize();
    EXPECT_TRUE(game.IsVibration());
    game.OnTriggerVibration();
    EXPECT_FALSE(game.ChangeViabrtionSetting());
    // The fallback is 1, so a setting that was never stored would not pass as switched off.
    EXPECT_EQ(Platform::PreferenceStore::GetInt(QFPlayerPrefsDefine::VIBRATION_STATUS, 1), 0);
    game.OnTriggerVibration();
    // Two triggers but one pulse: the first came while vibration was on, the second after it was
    // switched off.
    EXPECT_EQ(Platform::Haptics::PulseCount(), 1);
}

// The refresh rate is followed from 60 upwards, and a slower screen still gets 60: 90 stays 90, 30
// becomes 60.
TEST(QFGameConfigTest, FrameRateFollowsFastScreensOnly) {
    struct Case {
        int refresh, target;
    };
    for (const Case c : {Case{90, 90}, Case{60, 60}, Case{30, 60}, Case{144, 144}})
        EXPECT_EQ(QFGameConfig::FrameRateFor(c.refresh), c.target) << c.refresh;
}

TEST_F(GameManagerTest, DebugModeIsOffUnlessTheTesterSwitchesItOn) {
    Platform::SaveFile::Save("debug_data", R"({"IsSkipAds":true,"IsAutoPlay":true})");
    // Set before the first Instance call, because the target frame rate is worked out from it when
    // the configuration is built.
    QFGameConfig::ScreenRefreshRate = 90;
    auto& config = QFGameConfig::Instance();
    EXPECT_EQ(config.TargetFrameRate, 90);
    EXPECT_FALSE(config.VSync);
    EXPECT_TRUE(config.ScreenNeverSleeps);
    EXPECT_FALSE(config.IsDebugMode);
    EXPECT_FALSE(config.IsSkipAds());
    EXPECT_FALSE(config.DebugConfig.IsAutoPlay) << "the record is read only in debug mode";
    // Drops the configuration; the switch below would have no effect on one that has already been
    // built.
    Platform::SceneLoader::Shutdown();

    QFGameConfig::DebugSwitch = true;
    EXPECT_TRUE(QFGameConfig::Instance().IsSkipAds());
    EXPECT_TRUE(QFGameConfig::Instance().DebugConfig.IsAutoPlay);
    Platform::SceneLoader::Shutdown();

    // An unreadable record is replaced by a default one.
    Platform::SaveFile::Save("debug_data", "{broken");
    // This call builds the configuration and so rewrites the record. The stored text checked next
    // depends on it.
    EXPECT_FALSE(QFGameConfig::Instance().IsSkipAds());
    EXPECT_EQ(
        Platform::SaveFile::Load("debug_data").value(),
        R"({"IsSkipAds":false,"IsAutoPlay":false,"CurrentCountry":"","IsUserDebugSong":false,"IsHideBox":false})");
    // The switch is static and outlives the singleton, so it has to be put back for later tests.
    QFGameConfig::DebugSwitch = false;
}
