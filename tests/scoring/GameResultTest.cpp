// The result screen: what a level pays and records, and where its buttons lead.
#include <gtest/gtest.h>

#include <limits>

#include "core/Enums.h"
#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "level/MainGameController.h"
#include "online/TrackingManager.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "scenes/ResultSceneBuilder.h"
#include "scoring/GameResultController.h"
#include "scoring/ResultCoins.h"
#include "startup/QFSceneManager.h"
#include "support/LevelFixture.h"

using namespace Quillfen;
using namespace Quillfen::Corvala;
using Quillfen::Platform::SceneLoader;

TEST(ResultCoinsTest, ScoreAndPickedUpCoinsMakeTheCoinsEarned) {
    struct Case {
        // The rate is how many points of score buy one coin, and coinRate is how many coins each
        // picked-up coin pays.
        std::int32_t score, collected, rate;
        float coinRate;
        std::int32_t coins;
    };
    // Score is divided as whole numbers: 1234 / 60 gives 20, and 10 x 1.5 adds 15. Two counters at
    // the int32 maximum end at that maximum instead of wrapping round. A NaN coin rate drops the
    // picked-up part, so 600 / 60 = 10 is all that is paid.
    const Case cases[] = {
        {1234, 10, 60, 1.5f, 35},  // 20 for the score, 15 for the coins
        {59, 0, 60, 1.5f, 0},      // below one coin's worth of score
        {60, 1, 60, 1.5f, 2},      // 1.5 is cut to 1
        {0, 3, 60, 1.5f, 4},       // 4.5 is cut to 4
        {1000, 2, 0, 1.5f, 3},     // a rate of 0 pays nothing for the score
        {1000, 2, -5, 1.5f, 3},
        {-100, -4, 60, 1.5f, 0},   // nothing negative is ever paid
        {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(), 1, 2.0f,
         std::numeric_limits<std::int32_t>::max()},
        {600, 4, 60, std::numeric_limits<float>::quiet_NaN(), 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResultCoins::Earned(c.score, c.collected, c.rate, c.coinRate), c.coins)
            << c.score << " " << c.collected << " " << c.rate << " " << c.coinRate;
}

namespace {

constexpr int kResult = static_cast<int>(SceneID::GameResult);

// Puts a level's outcome into the static counters of MainGameController, loads the result scene on
// top of them and hands back its controller. What the screen saved is then checked through
// Reloaded, which reads the profile again instead of relying on the values in memory.
class GameResultTest : public QuillfenTest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        GameManager::Instance().Initialize();
        ProfileManager::Instance().Initialize();
        const auto& songs = GameManager::Instance().ListSong.GetAllSong();
        // Two songs are the least the tests can work with: one needs a song that follows the
        // first. A failure here also keeps front() and back() from running on an empty list, and
        // the test body is skipped.
        ASSERT_GE(songs.size(), 2u) << "the packaged catalogue has songs";
        first = songs.front();
        last = songs.back();
    }
    // The result screen after a level with these counters, started and run for a second.
    GameResultController& Open(const SongDataModel& song, std::int32_t score, std::int32_t star,
                               std::int32_t collected) {
        // The song and the counters have to be set before LoadScene, because the screen takes its
        // numbers from them as it starts.
        GameManager::Instance().CurrentSong = song;
        MainGameController::Score = score;
        MainGameController::Star = star;
        MainGameController::CoinCollected = collected;
        MainGameController::NoteConsumed = 10;
        MainGameController::SongNoteCount = 40;
        SceneLoader::RegisterBuilder(kResult, "GameResult", ResultSceneBuilder::Build);
        SceneLoader::LoadScene(kResult);
        // One second is long enough for all three stars, which appear about 0.4 s apart.
        Step(1.0);
        Platform::Node* canvas = SceneLoader::ActiveScene()->FindNode("ResultCanvas");
        return *canvas->GetComponent<GameResultController>();
    }
    static void Step(double seconds) {
        // Runs whole frames until the time is covered, so 0.41 s takes 25 steps; zero or less
        // takes none.
        for (double t = 0; t < seconds; t += 1.0 / 60) Platform::Runtime::Step(1.0f / 60);
    }
    // The profile as the next start reads it from its file.
    static ProfileManager& Reloaded() {
        // The scene is shut down first, so a controller returned by Open must be read before this
        // call.
        SceneLoader::Shutdown();
        Platform::Runtime::Step(1.0f / 60);
        ProfileManager::Instance().Initialize();
        return ProfileManager::Instance();
    }
    static std::string Text(const char* node) {
        // The node must exist in the active scene and carry a Text.
        return SceneLoader::ActiveScene()->FindNode(node)->GetComponent<Platform::Text>()->text;
    }

    // Both are taken from the catalogue in SetUp; last is the song that has none after it.
    SongDataModel first;
    SongDataModel last;
};

}  // namespace

TEST_F(GameResultTest, AFinishedLevelPaysTheCoinsAndKeepsTheRecord) {
    ProfileManager::Instance().Coin(100);
    GameResultController& result = Open(first, 1234, 3, 10);
    // 20 coins for the score and 15 for the ten picked up, which lifts the balance from 100 to
    // 135.
    EXPECT_EQ(result.CoinsAdded(), 35);
    EXPECT_EQ(Text("Amount"), "+35");
    EXPECT_EQ(Text("Score"), "1234");
    EXPECT_EQ(Text("SongName"), first.Name);
    EXPECT_TRUE(result.IsStartDone());
    ProfileManager& profile = Reloaded();
    EXPECT_EQ(profile.Coin(), 135);
    ASSERT_NE(profile.GetSongHighScore(first.ID), nullptr);
    EXPECT_EQ(profile.GetSongHighScore(first.ID)->Score, 1234);
    EXPECT_EQ(profile.GetSongHighScore(first.ID)->Star, 3);
}

TEST_F(GameResultTest, ALevelLeftAfterADeathStillPaysAndRecords) {
    // Read before Open, since the screen pays as it starts. 300 / 60 = 5 and 2 x 1.5 = 3 make the
    // 8 coins expected below.
    const std::int32_t before = ProfileManager::Instance().Coin();
    GameResultController& result = Open(first, 300, 1, 2);
    EXPECT_EQ(result.CoinsAdded(), 8);
    EXPECT_EQ(result.StarsShown(), 1);
    ProfileManager& profile = Reloaded();
    EXPECT_EQ(profile.Coin(), before + 8);
    ASSERT_NE(profile.GetSongHighScore(first.ID), nullptr);
    EXPECT_EQ(profile.GetSongHighScore(first.ID)->Star, 1);
    EXPECT_EQ(profile.GetSongHighScore(first.ID)->Score, 300);
}

TEST_F(GameResultTest, ALowerScoreWithMoreStarsRaisesOnlyTheStars) {
    // Score and stars are kept as separate bests: 5000 with 1 star followed by 2000 with 2 stars
    // leaves 5000 with 2.
    ProfileManager::Instance().SaveSongScore({first.ID, 5000, 1});
    Open(first, 2000, 2, 0);
    ProfileManager& profile = Reloaded();
    ASSERT_NE(profile.GetSongHighScore(first.ID), nullptr);
    EXPECT_EQ(profile.GetSongHighScore(first.ID)->Score, 5000);
    EXPECT_EQ(profile.GetSongHighScore(first.ID)->Star, 2);
}

TEST_F(GameResultTest, StarsAppearOneAfterAnotherWithTheirSound) {
    GameManager::Instance().CurrentSong = first;
    MainGameController::Score = 100;
    MainGameController::Star = 3;
    SceneLoader::RegisterBuilder(kResult, "GameResult", ResultSceneBuilder::Build);
    // The scene is loaded by hand here because Open runs a full second, after which all the stars
    // would already be showing.
    SceneLoader::LoadScene(kResult);
    Platform::Runtime::Step(1.0f / 60);
    auto* result = SceneLoader::ActiveScene()->FindNode("ResultCanvas")->GetComponent<GameResultController>();
    EXPECT_EQ(result->StarsShown(), 1) << "the first star at once";
    Step(0.41);
    EXPECT_EQ(result->StarsShown(), 2);
    Step(0.41);
    EXPECT_EQ(result->StarsShown(), 3);
    // StarsShown is only the controller's count; this looks at the star nodes that are really
    // switched on.
    int lit = 0;
    for (const Platform::Node* node : SceneLoader::ActiveScene()->FindNode("ScoreCard")->GetChildren())
        lit += node->GetName() == "StarActive" && node->ActiveSelf();
    EXPECT_EQ(lit, 3);
}

TEST_F(GameResultTest, NextSongIsOfferedOnlyForAnOwnedFollowingSong) {
    GameResultController& atLast = Open(last, 100, 1, 0);
    EXPECT_FALSE(atLast.NextSong().has_value());
    EXPECT_FALSE(SceneLoader::ActiveScene()->FindNode("ButtonNextSong")->ActiveSelf());
    const auto& songs = GameManager::Instance().ListSong.GetAllSong();
    const SongDataModel& second = songs[1];
    // This Open replaces the scene, so atLast must not be used from here on.
    GameResultController& atFirst = Open(first, 100, 1, 0);
    // The expected answer comes from the profile, so the test holds whether or not the second song
    // is owned at the start.
    EXPECT_EQ(atFirst.NextSong().has_value(), ProfileManager::Instance().IsOwnSong(second));
    if (atFirst.NextSong()) {
        EXPECT_EQ(atFirst.NextSong()->ID, second.ID);
    }
}

TEST_F(GameResultTest, ThreeStarsShowTheEndlessReplay) {
    // Two stars and three stars lie on either side of the limit, and exactly one of the two replay
    // buttons is active each time.
    Open(first, 100, 2, 0);
    EXPECT_TRUE(SceneLoader::ActiveScene()->FindNode("ButtonReplay")->ActiveSelf());
    EXPECT_FALSE(SceneLoader::ActiveScene()->FindNode("ButtonReplayEndless")->ActiveSelf());
    Open(first, 100, 3, 0);
    EXPECT_FALSE(SceneLoader::ActiveScene()->FindNode("ButtonReplay")->ActiveSelf());
    EXPECT_TRUE(SceneLoader::ActiveScene()->FindNode("ButtonReplayEndless")->ActiveSelf());
}

TEST_F(GameResultTest, TheSongListOffersSongsToPlayNext) {
    GameResultController& result = Open(first, 100, 1, 0);
    // The choice is random, so a second draw can be compared only by its size. The check for an
    // empty list is needed because two empty lists would match as well.
    const auto expected = GameManager::Instance().GetRandomSongResult(
        GameManager::Instance().RemoteConfigData().GameResultSongDisplay);
    EXPECT_EQ(result.SongsDisplayed().size(), expected.size());
    EXPECT_FALSE(result.SongsDisplayed().empty());
}

TEST_F(GameResultTest, TheFirstResultScreenTracksItsFirstButtonOnly) {
    Open(first, 100, 1, 0);
    EXPECT_TRUE(GameResultController::FirstTimeActionAfterPlayGame);
    // The stored 1 is what outlasts the scene: the flag goes back to false when the screen is
    // left, and this entry keeps the second Open from raising it again.
    EXPECT_EQ(Platform::PreferenceStore::GetInt("first_time_action_after_play_game", 0), 1);
    auto count = [] {
        int n = 0;
        for (const auto& e : TrackingManager::Instance().LoggedEvents())
            n += e.Name == TrackingEventName::FIRST_TIME_ACTION_AFTER_PLAY_GAME;
        return n;
    };
    auto* result = SceneLoader::ActiveScene()->FindNode("ResultCanvas")->GetComponent<GameResultController>();
    result->OnButtonHome();
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(QFSceneManager::Instance().NewTargetScene, static_cast<int>(SceneID::MenuHome));
    // The button only sets the target and asks for the change; these frames let the scene actually
    // be left.
    Step(0.1);
    EXPECT_FALSE(GameResultController::FirstTimeActionAfterPlayGame) << "cleared when the screen is left";
    Open(first, 100, 1, 0);
    EXPECT_FALSE(GameResultController::FirstTimeActionAfterPlayGame) << "only the first screen of the installation";
}

TEST_F(GameResultTest, ReplayGoesBackToTheLevelThroughTheLoadingScene) {
    GameResultController& result = Open(first, 100, 1, 0);
    result.OnButtonReplay();
    // A single frame is enough to reach the loading scene, which then knows the level as its
    // target.
    Platform::Runtime::Step(1.0f / 60);
    EXPECT_EQ(SceneLoader::ActiveBuildIndex(), static_cast<int>(SceneID::LoadingScene));
    EXPECT_EQ(QFSceneManager::Instance().NewTargetScene, static_cast<int>(SceneID::MainGame));
    EXPECT_TRUE(static_cast<bool>(QFSceneManager::Instance().LoadingAction())) << "the song is loaded again";
    EXPECT_EQ(GameManager::Instance().CurrentSong.ID, first.ID);
}

// The songs to play next stay inside the window whatever its shape: under the score on a tall
// window, beside it on a wide one, and they move when the window turns.
TEST_F(GameResultTest, TheSongListStaysInTheWindowBesideOrUnderTheScore) {
    // Set before Open so that the screen is first laid out for a wide window.
    Platform::Screen::SetSize(1280, 720);
    GameResultController& result = Open(first, 100, 1, 0);
    ASSERT_FALSE(result.SongsDisplayed().empty());
    auto rect = [](const char* name) {
        return SceneLoader::ActiveScene()->FindNode(name)->GetComponent<Platform::RectTransform>();
    };
    // The half unit of slack on each side absorbs rounding in the layout.
    auto inside = [&](const Platform::RectTransform* r) {
        const auto* canvas = rect("ResultCanvas");
        return r->GetWorldMin().x >= canvas->GetWorldMin().x - 0.5f && r->GetWorldMin().y >= canvas->GetWorldMin().y - 0.5f &&
               r->GetWorldMax().x <= canvas->GetWorldMax().x + 0.5f && r->GetWorldMax().y <= canvas->GetWorldMax().y + 0.5f;
    };
    auto* list = rect("SongList");
    EXPECT_TRUE(inside(list));
    EXPECT_TRUE(inside(rect("Buttons")));
    EXPECT_GT(list->GetWorldMin().x, rect("ScoreCard")->GetWorldMax().x) << "beside the score";
    // The first row sits at the top of the list, inside it.
    const auto* row = result.SongsDisplayed().front()->GetComponent<Platform::RectTransform>();
    EXPECT_NEAR(row->GetWorldMax().y, list->GetWorldMax().y, 1.0f);
    EXPECT_GE(row->GetWorldMin().x, list->GetWorldMin().x - 0.5f);

    // The window turns while the screen is open, and the same list and row are measured again, so
    // the layout has to move the existing nodes and not build new ones.
    Platform::Screen::SetSize(540, 960);
    Step(0.1);
    EXPECT_TRUE(inside(list));
    // World y grows upwards, so under means that the list's top edge is below the buttons' bottom
    // edge.
    EXPECT_LT(list->GetWorldMax().y, rect("Buttons")->GetWorldMin().y) << "under the buttons";
    EXPECT_NEAR(row->GetWorldMax().y, list->GetWorldMax().y, 1.0f);
}
