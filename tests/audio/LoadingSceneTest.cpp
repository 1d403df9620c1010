// The loading scene between a choice and its level: the download percentage, the failure panel
// and its buttons, against a loopback storage server that holds the music back on demand.
#include <gtest/gtest.h>

#include <filesystem>

#include "AudioTestSongs.h"
#include "audio/StorageManager.h"
#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/net/NetworkReachability.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Text.h"
#include "scenes/LoadingSceneBuilder.h"
#include "startup/LoadingSceneController.h"
#include "startup/QFSceneManager.h"
#include "support/LoopbackServer.h"

using namespace Quillfen;
using Platform::SceneLoader;
using QuillfenTest::LoopbackServer;

namespace {

constexpr int kLevel = static_cast<int>(SceneID::MainGame);
constexpr int kHome = static_cast<int>(SceneID::MenuHome);
constexpr int kLoading = static_cast<int>(SceneID::LoadingScene);

// Joins the sound fixture to a loopback server with two songs: "slow", whose music stops halfway
// until released, and "refused", whose music is good but whose chart cannot be parsed. Tests start
// a song with PlaySong, step frames until the loading scene reaches a state, and then act through
// its controller.
class LoadingSceneTest : public QuillfenTest::SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        // The downloads go through the network check, so the game has to count as online even
        // though the server is local.
        Platform::NetworkReachability::SetOffline(false);
        SceneLoader::RegisterBuilder(kLoading, "LoadingScene", Corvala::LoadingSceneBuilder::Build);
        // The music arrives in two halves; the second waits until the test releases it.
        server.Handle("/main/Music/slow.ogg", [this](const httplib::Request&, httplib::Response& res) {
            const std::string body = QuillfenTest::SongOgg(2.0);
            // The provider is called after this handler has returned, so it keeps its own copy of
            // the body.
            res.set_content_provider(body.size(), "audio/ogg",
                                     [this, body](size_t offset, size_t, httplib::DataSink& sink) {
                                         // The first call sends half of the bytes. The server then
                                         // calls again with the offset moved on, and that call
                                         // blocks, which holds the shown percentage between 0 and
                                         // 100 for as long as a test needs.
                                         if (offset == 0) return sink.write(body.data(), body.size() / 2);
                                         server.WaitForRelease();
                                         return sink.write(body.data() + offset, body.size() - offset);
                                     });
        });
        server.Serve("/main/Music/slow.json", QuillfenTest::ChartJson());
        server.Serve("/main/Music/refused.ogg", QuillfenTest::SongOgg(2.0));
        server.Serve("/main/Music/refused.json", "{\"eventList\": [ this is not a chart");
        server.Start();
        // Song paths such as Music/slow.ogg are resolved under this base address.
        StorageManager::Instance().SetupURLBackup({server.Url("/main")});
    }
    // The level of a song, opened the way the game opens it.
    void PlaySong(const SongDataModel& song) {
        // The current song is set before the scene change. The loading action holds a copy of the
        // song, since it runs after this function's reference may be gone.
        GameManager::Instance().CurrentSong = song;
        QFSceneManager::Instance().LoadScene(
            SceneID::MainGame, [song] { SoundManager::Instance().LoadSong(song); }, true);
    }
    static LoadingSceneController* Controller() {
        // Looked up anew on each call because every scene change builds new nodes. It gives null
        // outside a scene with this controller, so tests dereference it only while the loading
        // scene is active.
        Platform::Node* node = SceneLoader::ActiveScene()->FindNode("LoadingSceneController");
        return node == nullptr ? nullptr : node->GetComponent<LoadingSceneController>();
    }
    static std::string PercentText() {
        return SceneLoader::ActiveScene()->FindNode("Percent")->GetComponent<Platform::Text>()->text;
    }
    int MusicHits() const {
        int hits = 0;
        // Each comparison adds 0 or 1, so this counts the requests for the slow music alone.
        for (const std::string& t : server.Targets()) hits += t == "/main/Music/slow.ogg";
        return hits;
    }

    LoopbackServer server;
};

}  // namespace

TEST_F(LoadingSceneTest, AMusicDownloadShowsItsPercentageAndTheFirstLoadingLastsTwoSeconds) {
    PlaySong(Song(31, "slow", false));
    ASSERT_EQ(SceneLoader::ActiveBuildIndex(), kLoading);
    ASSERT_TRUE(QuillfenTest::StepUntil([] { return Controller()->ShownPercent() > 0.0f; }));
    // One more frame lets the text catch up with the value just seen.
    Frames(1);
    const float shown = Controller()->ShownPercent();
    EXPECT_LT(shown, 1.0f);
    // The text cuts off the fraction instead of rounding: 0.499 would show as 49%.
    EXPECT_EQ(PercentText(), std::to_string(static_cast<int>(shown * 100)) + "%");
    EXPECT_TRUE(SceneLoader::ActiveScene()->FindNode("ButtonCancelDownload")->ActiveInHierarchy());
    server.Release();
    ASSERT_TRUE(QuillfenTest::StepUntil([] { return Controller()->ShownPercent() >= 1.0f; }));
    EXPECT_EQ(PercentText(), "100%");
    EXPECT_EQ(SceneLoader::ActiveBuildIndex(), kLoading) << "the first loading scene stays two seconds";
    double waited = 0;
    // Time is counted from the moment 100% was seen, and the limit of 5 s ends the loop if the
    // level never opens. The check for 1.9 s leaves a few frames of slack below the two seconds.
    while (SceneLoader::ActiveBuildIndex() == kLoading && waited < 5) {
        Frames(1);
        waited += 1.0 / 60;
    }
    EXPECT_EQ(SceneLoader::ActiveBuildIndex(), kLevel);
    EXPECT_GE(waited, 1.9);
}

TEST_F(LoadingSceneTest, CancelShowsTheFailurePanelAndReloadDownloadsAgain) {
    PlaySong(Song(32, "slow", false));
    ASSERT_TRUE(QuillfenTest::StepUntil([] { return Controller()->ShownPercent() > 0.0f; }));
    Controller()->OnButtonCancelDownload();
    // The cancel is seen as the transfer moves on.
    server.Release();
    ASSERT_TRUE(QuillfenTest::StepUntil([] { return Controller()->IsFailureShown(); }));
    EXPECT_FALSE(SceneLoader::ActiveScene()->FindNode("Loading")->ActiveInHierarchy());
    // Three seconds are longer than the two-second stay of a first loading, so a failure that
    // moved on by itself would show here.
    Run(3);
    EXPECT_EQ(SceneLoader::ActiveBuildIndex(), kLoading) << "a failure waits for the player";
    Controller()->OnButtonReload();
    Frames(1);
    ASSERT_EQ(SceneLoader::ActiveBuildIndex(), kLoading);
    ASSERT_TRUE(QuillfenTest::StepUntil([] { return SceneLoader::ActiveBuildIndex() == kLevel; }));
    // One request was cancelled and one came from the reload. The second gets through without
    // another Release call, and only then must the file be in place.
    EXPECT_EQ(MusicHits(), 2);
    EXPECT_TRUE(std::filesystem::exists(Platform::DataFolder::Path() / "Music/slow.ogg"));
}

TEST_F(LoadingSceneTest, BackGoesHomeThroughAFreshLoadingScene) {
    PlaySong(Song(33, "slow", false));
    ASSERT_TRUE(QuillfenTest::StepUntil([] { return Controller()->ShownPercent() > 0.0f; }));
    Controller()->OnButtonCancelDownload();
    server.Release();
    ASSERT_TRUE(QuillfenTest::StepUntil([] { return Controller()->IsFailureShown(); }));
    Controller()->OnButtonBack();
    Frames(1);
    ASSERT_EQ(SceneLoader::ActiveBuildIndex(), kLoading);
    // The way home uses the loading scene again, so a song action left over from before would
    // start the download once more; the single music request checked below confirms that it does
    // not.
    EXPECT_FALSE(static_cast<bool>(QFSceneManager::Instance().LoadingAction())) << "no work on the way home";
    ASSERT_TRUE(QuillfenTest::StepUntil([] { return SceneLoader::ActiveBuildIndex() == kHome; }));
    EXPECT_EQ(MusicHits(), 1);
}

TEST_F(LoadingSceneTest, ARefusedChartShowsTheReasonAndLosesNothing) {
    ProfileManager::Instance().Initialize();
    // Gives the player a balance to compare after the failure.
    ProfileManager::Instance().Coin(250);
    PlaySong(Song(34, "refused", false));
    ASSERT_TRUE(QuillfenTest::StepUntil([] { return Controller()->IsFailureShown(); }));
    const std::string reason =
        SceneLoader::ActiveScene()->FindNode("Reason")->GetComponent<Platform::Text>()->text;
    EXPECT_NE(reason.find("chart"), std::string::npos) << reason;
    // The panel shows the controller's own reason unchanged.
    EXPECT_EQ(reason, Controller()->FailureReason());
    Run(3);
    EXPECT_EQ(SceneLoader::ActiveBuildIndex(), kLoading);
    EXPECT_TRUE(std::filesystem::exists(Platform::DataFolder::Path() / "Music/refused.ogg"));
    // The chart stays on disk even though it could not be read; a refusal deletes neither file.
    EXPECT_TRUE(std::filesystem::exists(Platform::DataFolder::Path() / "Music/refused.json"));
    EXPECT_EQ(ProfileManager::Instance().Coin(), 250);
}

TEST_F(LoadingSceneTest, WithoutWorkTheTargetOpensOnceLoaded) {
    // The flag works the other way round from its name: true means that the first loading is
    // already over, so the two-second stay is skipped. It is static and so outlives the scene.
    LoadingSceneController::m_isFirstTimeLoading = true;  // not the first loading scene
    QFSceneManager::Instance().LoadScene(SceneID::MenuHome, nullptr, true);
    Frames(1);
    EXPECT_EQ(SceneLoader::ActiveBuildIndex(), kLoading);
    // Three frames are far less than two seconds, so reaching home by then proves that no minimum
    // stay was applied.
    Frames(3);
    EXPECT_EQ(SceneLoader::ActiveBuildIndex(), kHome);
}
