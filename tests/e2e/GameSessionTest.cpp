// The whole game from its splash screen, headless, driven the way a player would: the first
// launch plays the first song through the loading scene, the result screen pays out, home shows
// the coins; the next launch opens home.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "data/ProfileManager.h"
#include "level/MainGameController.h"
#include "platform/engine/Node.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/services/DeviceInfo.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SaveFile.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scoring/GameResultController.h"
#include "scoring/ResultCoins.h"
#include "startup/GameInitializer.h"
#include "startup/LoadingSceneController.h"
#include "support/ChartFixtures.h"

using namespace Quillfen;
using Quillfen::App::GameSession;
using Platform::SceneLoader;
namespace fs = std::filesystem;

namespace {

// A catalogue of two short songs in the data folder, newer than the packaged one, so a whole
// session takes seconds.
void InstallShortSongs() {
    Platform::DeviceInfo::SetNetworkCountry("ZZ");
    // The ASSERT macros need a function returning void, and a failure leaves only this function.
    ASSERT_TRUE(Platform::SaveFile::Save("GameConfigVersion.json", R"({"Version":99,"VersionSongServes":99})"));
    ASSERT_TRUE(Platform::SaveFile::Save(
        "ListSongServers.json",
        R"({"Version":99,"MinVersionSupport":0,"ListSong":[)"
        R"({"ID":1,"Name":"Short One","Author":"Tests","SongNameDownload":"short_one","Price":{"Type":4,"Value":0}},)"
        R"({"ID":2,"Name":"Short Two","Author":"Tests","SongNameDownload":"short_two","Price":{"Type":4,"Value":0}}]})"));
    const auto music = Platform::Resources::LoadBytes("Music/neon_drive.ogg");
    ASSERT_TRUE(music.has_value());
    // Both songs get this four-note chart and the same packaged track, so they differ only in name
    // and ID.
    const std::string chart = QuillfenTest::ChartText(
        {QuillfenTest::Note(1, 1.0f), QuillfenTest::Note(2, 1.5f), QuillfenTest::Note(1, 2.0f), QuillfenTest::Note(2, 2.5f)});
    fs::create_directories(Platform::DataFolder::Path() / "Music");
    // These names must match SongNameDownload in the catalogue above: "short_one" stands for
    // Music/short_one.ogg and Music/short_one.json.
    for (const char* name : {"short_one", "short_two"}) {
        ASSERT_TRUE(Platform::AtomicFile::Write(Platform::DataFolder::Path() / "Music" / (std::string(name) + ".ogg"),
                                                std::string(music->begin(), music->end())));
        ASSERT_TRUE(Platform::AtomicFile::Write(Platform::DataFolder::Path() / "Music" / (std::string(name) + ".json"), chart));
    }
}

// The centre of a node's rectangle on screen.
Platform::Vector2 CentreOf(const char* nodeName) {
    // The node must exist in the active scene and have a RectTransform, as neither is checked. For
    // corners (100, 200) and (300, 260) the result is (200, 230).
    const Platform::Node* node = SceneLoader::ActiveScene()->FindNode(nodeName);
    const auto* rect = node->GetComponent<Platform::RectTransform>();
    return (rect->GetWorldMin() + rect->GetWorldMax()) * 0.5f;
}

// Looks in the active scene only. The result screen and home both have a node called "Amount", so
// the moment of the call decides which one is read.
std::string TextOf(const char* nodeName) {
    return SceneLoader::ActiveScene()->FindNode(nodeName)->GetComponent<Platform::Text>()->text;
}

// What the session's callbacks gather on the way. A text stays empty when its screen was never
// reached, and the exit code stays -1 until the session has returned.
struct LaunchResult {
    std::vector<GameSession::SceneEvent> scenes;
    std::string coinsShown;
    std::string homeCoins;
    std::int32_t score = 0, collected = 0;
    int exitCode = -1;
};

// One launch: plays through to the home screen, taking the result screen's home button.
LaunchResult Launch() {
    // These statics outlive a GameSession. Resetting them lets a second launch in the same test
    // process start up as a new process would.
    GameInitializer::m_isInit = false;
    LoadingSceneController::m_isFirstTimeLoading = false;
    GameSession::Options options;
    options.headless = true;
    options.draw = false;
    options.autoplay = true;
    options.maxSeconds = 120;
    LaunchResult run;
    // The frame callback keeps coming while the result scene is active, so this holds the home
    // button to a single tap.
    bool tapped = false;
    GameSession session(options);
    const auto result = session.Run(
        [&](GameSession& s) {
            if (s.SceneName() == "GameResult" && !tapped) {
                const auto* canvas = SceneLoader::ActiveScene()->FindNode("ResultCanvas");
                const auto* controller = canvas->GetComponent<Corvala::GameResultController>();
                // Until the controller has finished its start the amounts are not read and nothing
                // is tapped; the next frame tries again.
                if (!controller->IsStartDone()) return;
                run.coinsShown = TextOf("Amount");
                // The score and coins are statics of the level, copied here before the tap leaves
                // the result screen, so that they belong to the payout just shown.
                run.score = Corvala::MainGameController::Score;
                run.collected = Corvala::MainGameController::CoinCollected;
                s.Tap(CentreOf("ButtonHome"));
                tapped = true;
            }
            // The last recorded scene is home itself by now, since the scene callback adds it.
            // Home entered at frame 500 is read at frame 503 at the earliest, which gives its
            // texts a few frames to fill.
            if (s.SceneName() == "MenuHome" && s.Frame() > run.scenes.back().frame + 2) {
                run.homeCoins = TextOf("Amount");
                // The test expects this 0 as the exit code, which tells a run that reached home
                // from one that ended some other way.
                s.Stop(0);
            }
        },
        [&](const GameSession::SceneEvent& e) { run.scenes.push_back(e); });
    run.exitCode = result.exitCode;
    return run;
}

std::vector<std::string> Names(const LaunchResult& run) {
    std::vector<std::string> names;
    for (const auto& e : run.scenes) names.push_back(e.name);
    return names;
}

}  // namespace

TEST(GameSessionTest, FirstLaunchPlaysTheFirstSongAndTheNextOneOpensHome) {
    InstallShortSongs();
    const LaunchResult first = Launch();
    EXPECT_EQ(first.exitCode, 0);
    // An assertion and not an expectation, because the lines below index into the list of scenes.
    ASSERT_EQ(Names(first), (std::vector<std::string>{"SplashScreen", "LoadingScene", "MainGame", "GameResult",
                                                      "LoadingScene", "MenuHome"}));
    EXPECT_GE(first.scenes[2].seconds - first.scenes[1].seconds, 2.0) << "the first loading scene lasts 2 s";
    // The expected payout is worked out from the score and coins copied on the result screen, so
    // the text shown there is checked against the game's own formula.
    const std::int32_t earned = Corvala::ResultCoins::Earned(first.score, first.collected, 60, 1.5f);
    EXPECT_GT(first.score, 0) << "autoplay scored";
    EXPECT_EQ(first.coinsShown, "+" + std::to_string(earned));

    // What the next start reads from the profile file.
    ProfileManager::Instance().Initialize();
    // Read back through a fresh Initialize, so the amount home showed is compared with what was
    // saved.
    const std::int32_t coins = ProfileManager::Instance().Coin();
    EXPECT_EQ(first.homeCoins, std::to_string(coins));
    ASSERT_NE(ProfileManager::Instance().GetSongHighScore(1), nullptr);
    EXPECT_EQ(ProfileManager::Instance().GetSongHighScore(1)->Score, first.score);
    // The second launch runs in this same process, so the first one's scenes are taken down and
    // one frame is stepped before it starts.
    SceneLoader::Shutdown();
    Platform::Runtime::Step(1.0f / 60);

    const LaunchResult second = Launch();
    ASSERT_GE(second.scenes.size(), 2u);
    EXPECT_EQ(second.scenes[1].name, "MenuHome") << "a returning player goes home from the splash";
    // No song is played on the way home, so the purse must equal what the first launch left in the
    // profile.
    EXPECT_EQ(second.homeCoins, std::to_string(coins));
}

TEST(GameSessionTest, TheWindowSessionDrawsTheHomeScreenAndTakesItsPicture) {
    InstallShortSongs();
    // Marks the installation as one that has been joined before, so the splash leads to home and
    // not into the first song.
    Platform::PreferenceStore::SetInt("first_time_join_game", 1);
    GameInitializer::m_isInit = false;
    const fs::path picture = Platform::DataFolder::Path() / "home.png";
    // Headless and draw keep their defaults here, unlike in Launch, because the picture needs a
    // session that can draw.
    GameSession::Options options;
    options.maxSeconds = 20;
    GameSession session(options);
    bool asked = false, taken = false;
    std::string error;
    const auto result = session.Run([&](GameSession& s) {
        if (s.SceneName() != "MenuHome" || asked) return;
        ASSERT_TRUE(s.CanDraw());
        // Set before the request so that later frames on the home screen do not ask for a second
        // picture.
        asked = true;
        // The session is stopped only from this callback, so it keeps running until the picture
        // has been taken or has failed. The captured locals are declared outside Run and live
        // until it returns.
        s.RequestScreenshot(picture.string(), [&](bool ok, const std::string& why) {
            taken = ok;
            error = why;
            s.Stop(0);
        });
    });
    ASSERT_EQ(result.status, GameSession::Status::Ended) << result.message;
    EXPECT_TRUE(taken) << error;
    // A missing file makes file_size throw, which also fails the test; the lower bound rules out
    // an empty or nearly empty picture.
    EXPECT_GT(fs::file_size(picture), 1000u);
    ASSERT_TRUE(result.firstFrameWallMs.has_value());
}
