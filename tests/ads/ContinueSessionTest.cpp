// The continue offer in the whole game, from the splash screen, headless, driven the way a player
// would: a level that dies offers the continue; the video button, tapped, shows a house ad, and
// the level resumes; letting the offer run out, or a video closed before its reward, ends in the
// result screen, once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "app/GameSession.h"
#include "level/MainGameController.h"
#include "level/MainGameState.h"
#include "online/TrackingManager.h"
#include "platform/engine/Node.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/services/AdService.h"
#include "platform/services/DeviceInfo.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SaveFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "scoring/MainItemEffect.h"
#include "scoring/UIGameplay.h"
#include "scoring/UIPopUpContinue.h"
#include "support/ChartFixtures.h"
#include "ui/UIPopUpManager.h"
#include "AdsHarness.h"

using namespace Quillfen;
using Quillfen::App::GameSession;
using Platform::SceneLoader;
namespace fs = std::filesystem;
using State = Corvala::MainGameState::GameState;

namespace {

// One song of twelve seconds in the data folder, newer than the packaged catalogue.
void InstallSong() {
    Platform::DeviceInfo::SetNetworkCountry("ZZ");
    ASSERT_TRUE(Platform::SaveFile::Save("GameConfigVersion.json", R"({"Version":99,"VersionSongServes":99})"));
    ASSERT_TRUE(Platform::SaveFile::Save(
        "ListSongServers.json",
        R"({"Version":99,"MinVersionSupport":0,"ListSong":[)"
        R"({"ID":1,"Name":"Long One","Author":"Tests","SongNameDownload":"long_one","Price":{"Type":4,"Value":0}}]})"));
    const auto music = Platform::Resources::LoadBytes("Music/neon_drive.ogg");
    ASSERT_TRUE(music.has_value());
    std::vector<Corvala::TypeOfData::NoteDataModel> notes;
    for (int i = 0; i < 20; ++i) notes.push_back(QuillfenTest::Note(1 + i % 2, 1.0f + 0.5f * i));
    fs::create_directories(Platform::DataFolder::Path() / "Music");
    ASSERT_TRUE(Platform::AtomicFile::Write(Platform::DataFolder::Path() / "Music" / "long_one.ogg",
                                            std::string(music->begin(), music->end())));
    ASSERT_TRUE(Platform::AtomicFile::Write(Platform::DataFolder::Path() / "Music" / "long_one.json",
                                            QuillfenTest::ChartText(notes)));
}

Corvala::UIPopUpContinue* Offer() {
    auto* popups = UIPopUpManager::Instance();
    return popups != nullptr ? dynamic_cast<Corvala::UIPopUpContinue*>(popups->NewestShowingPopUp()) : nullptr;
}

Platform::Vector2 CentreOfButton(Corvala::UIPopUpContinue& offer, const std::string& action) {
    for (auto* b : offer.GetNode().GetComponentsInChildren<Platform::Button>()) {
        if (b->actionName != action) continue;
        const auto* rect = b->GetNode().GetComponent<Platform::RectTransform>();
        return (rect->GetWorldMin() + rect->GetWorldMax()) * 0.5f;
    }
    ADD_FAILURE() << "no button " << action;
    return {};
}

template <class T>
T* InLevel() {
    for (Platform::Node* root : SceneLoader::ActiveScene()->RootNodes())
        if (T* t = root->GetComponentInChildren<T>()) return t;
    return nullptr;
}

struct LaunchRun {
    std::vector<std::string> scenes;
    int offers = 0;          // times the offer opened
    bool adShown = false;    // a full-screen house ad came on the screen
    bool resumed = false;    // the level played again after a continue
    int heartsAfterContinue = -1;
};

enum class Choice { WatchVideo, LetItRunOut };

// A launch in which the level dies once `dieAfter` notes are played, and the offer is answered.
LaunchRun Launch(Choice choice) {
    GameSession::Options options;
    options.headless = true;
    options.draw = false;
    options.autoplay = true;
    options.maxSeconds = 120;
    LaunchRun run;
    int died = 0;
    bool answered = false;
    bool continueTapped = false;
    double resultAt = 1e9;
    GameSession session(options);
    session.Run(
        [&](GameSession& s) {
            // A moment on the result screen is enough to see that no second one follows.
            if (s.SceneName() == "GameResult" && s.Seconds() > resultAt + 3) s.Stop(0);
            if (s.SceneName() != "MainGame") return;
            auto* items = InLevel<Corvala::MainItemEffect>();
            auto* ui = InLevel<Corvala::UIGameplay>();
            if (items == nullptr || ui == nullptr) return;
            if (Platform::AdService::Presentation()) run.adShown = true;
            // Lose every heart once the level is under way: the way a player who misses dies.
            if (died == 0 && Corvala::MainGameState::MainGamePlayState == State::Playing &&
                Corvala::MainGameController::NoteConsumed >= 4) {
                ++died;
                for (int left = items->CountOfHeart(); left > 0; --left) items->MinusHeart();
                return;
            }
            if (Corvala::UIPopUpContinue* offer = Offer(); offer != nullptr && !answered) {
                ++run.offers;
                answered = true;
                if (choice == Choice::WatchVideo) s.Tap(CentreOfButton(*offer, "OnButtonReviveAds"));
                return;
            }
            if (ui->m_canContinue && !continueTapped) {
                run.heartsAfterContinue = items->CountOfHeart();
                continueTapped = true;
                s.Tap(GameSession::ScreenSize() * 0.5f);
                return;
            }
            if (continueTapped && Corvala::MainGameState::MainGamePlayState == State::Playing) run.resumed = true;
        },
        [&](const GameSession::SceneEvent& e) {
            run.scenes.push_back(e.name);
            if (e.name == "GameResult") resultAt = e.seconds;
        });
    return run;
}

class ContinueSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallSong();
        QuillfenTest::UseHouseAds(QuillfenTest::QuickAdServiceSettings());
    }
};

int Count(const std::vector<std::string>& v, const std::string& name) {
    return static_cast<int>(std::count(v.begin(), v.end(), name));
}

}  // namespace

TEST_F(ContinueSessionTest, AWatchedVideoContinuesTheLevelWithOneHeart) {
    const LaunchRun run = Launch(Choice::WatchVideo);
    EXPECT_EQ(run.offers, 1);
    EXPECT_TRUE(run.adShown) << "the house ad played";
    EXPECT_EQ(run.heartsAfterContinue, 1);
    EXPECT_TRUE(run.resumed);
    EXPECT_EQ(Count(run.scenes, "GameResult"), 1) << "the song plays to its end, once";
}

TEST_F(ContinueSessionTest, LettingTheOfferRunOutGoesToTheResultScreenOnce) {
    const LaunchRun run = Launch(Choice::LetItRunOut);
    EXPECT_EQ(run.offers, 1);
    EXPECT_FALSE(run.adShown);
    EXPECT_FALSE(run.resumed);
    EXPECT_EQ(Count(run.scenes, "GameResult"), 1);
}

TEST_F(ContinueSessionTest, AVideoClosedBeforeItsRewardGivesNoContinue) {
    Platform::AdServiceSettings settings = QuillfenTest::QuickAdServiceSettings();
    settings.CloseBeforeRewardRate = 1;
    QuillfenTest::UseHouseAds(settings);
    const LaunchRun run = Launch(Choice::WatchVideo);
    EXPECT_EQ(run.offers, 1);
    EXPECT_TRUE(run.adShown);
    EXPECT_EQ(run.heartsAfterContinue, -1) << "no continue";
    EXPECT_FALSE(run.resumed);
    EXPECT_EQ(Count(run.scenes, "GameResult"), 1);
    int continued = 0;
    for (const auto& e : TrackingManager::Instance().LoggedEvents()) continued += e.Name == "view_ads_to_continue";
    EXPECT_EQ(continued, 0);
}
