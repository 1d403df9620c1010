/*
 * Tests the offer to continue after a death, first its clock alone and then the popup in a running
 * level. The level tests share one path: StartService readies the ads, OpenWithMusic plays until
 * the song is 5 s in, Die takes the hearts, and StepUntil waits for the offer or for the level to
 * end. An offer ends in a revive, which brings a heart back and rewinds road and music, or in the
 * level being left for scene 3. Logged events and the revive counter tell which of the two
 * happened.
 */
#include <cmath>

#include "AdsHarness.h"
#include "achievements/AchievementManager.h"
#include "data/GameManager.h"
#include "level/LevelHarness.h"
#include "level/MainGameController.h"
#include "level/MainGameState.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scoring/ContinueCountdown.h"
#include "scoring/MainItemEffect.h"
#include "scoring/UIGameplay.h"
#include "scoring/UIPopUpContinue.h"
#include "ui/UIPopUpManager.h"

using namespace QuillfenTest;
using Quillfen::AdsManager;
using Quillfen::Corvala::ContinueCountdown;
using Quillfen::Corvala::MainGameState;
using Quillfen::Corvala::UIPopUpContinue;
using Quillfen::Platform::AdService;
using Quillfen::Platform::AdServiceSettings;
using State = MainGameState::GameState;

TEST(ContinueCountdownTest, TheDefaultOfferCountsFiveToZeroAndClosesOnTheFirstFrameAfterFiveSeconds) {
    ContinueCountdown c = ContinueCountdown::FromRemote({});
    EXPECT_TRUE(c.CloseButtonShown());
    std::vector<int> shown;
    int frames = 0;
    bool closed = false;
    // The 400 frame cap ends the loop if the clock does not close; 5 s take about 300 frames.
    while (!closed && frames < 400) {
        closed = c.Step(1.0f / 60);
        ++frames;
        // Notes a number when it changes. After one frame 4.98 s are left and 5 is expected, so
        // the seconds are not simply cut off.
        if (shown.empty() || shown.back() != c.SecondsLeft()) shown.push_back(c.SecondsLeft());
    }
    EXPECT_EQ(shown, (std::vector<int>{5, 4, 3, 2, 1, 0}));
    // The first frame past 5 s: 301 frames of 1/60 s, or 300 when their float sum runs a hair over.
    EXPECT_GE(frames, 300);
    EXPECT_LE(frames, 301);
    EXPECT_FLOAT_EQ(c.Fill(), 1);
}

TEST(ContinueCountdownTest, OptionsOutsideTapsAndValuesOutOfRange) {
    Quillfen::RemoteConfigDataModel noAutoClose;
    noAutoClose.IsAutoClosePopupContinue = false;
    ContinueCountdown open = ContinueCountdown::FromRemote(noAutoClose);
    // 600 frames are 10 s, twice the offer's length: without auto-close the clock stops at 0 and
    // the fill at 1 instead of running past them.
    for (int i = 0; i < 600; ++i) EXPECT_FALSE(open.Step(1.0f / 60));
    EXPECT_EQ(open.SecondsLeft(), 0);
    EXPECT_FLOAT_EQ(open.Fill(), 1);

    ContinueCountdown taps = ContinueCountdown::FromRemote({});
    for (int i = 0; i < 3; ++i) taps.OutsideTap();
    // The step that closes is not counted, so about 120 frames are expected; 0.02 s leaves room
    // for one frame either way.
    int frames = 0;
    while (!taps.Step(1.0f / 60)) ++frames;
    EXPECT_NEAR(frames / 60.0, 2.0, 0.02) << "three taps shorten a 5 s offer to 2 s";

    Quillfen::RemoteConfigDataModel late;
    late.ContinueTimeShowButtonClose = 2;
    ContinueCountdown button = ContinueCountdown::FromRemote(late);
    EXPECT_FALSE(button.CloseButtonShown());
    // One step of exactly 2 s shows the button, so reaching the limit is enough; it need not be
    // passed.
    button.Step(2);
    EXPECT_TRUE(button.CloseButtonShown());

    Quillfen::RemoteConfigDataModel bad;
    bad.ContinueTimeClose = -3;
    bad.ContinueTimeShowButtonClose = std::nanf("");
    const ContinueCountdown fixed = ContinueCountdown::FromRemote(bad);
    EXPECT_EQ(fixed.timeClose, 5);
    EXPECT_EQ(fixed.timeEnableButtonClose, 0);
}

namespace {

// A level with music, its ads started on quick house ads, that the player can die in.
class ContinueOfferTest : public LevelHarness {
protected:
    void SetUp() override {
        LevelHarness::SetUp();
        Quillfen::Platform::NetworkReachability::SetOffline(false);
        Quillfen::AchievementManager::Instance().Initialize();
        // The tests expect exact totals of 0 or 1 revives, so the counter has to start from zero;
        // a fatal failure in SetUp skips the test body.
        ASSERT_EQ(Revives(), 0);
    }
    static AdServiceSettings AdsHarnessSettings() { return QuickAdServiceSettings(); }
    void StartService(const AdServiceSettings& settings, Quillfen::RemoteConfigDataModel record = {}) {
        UseHouseAds(settings);
        // The game's record: the level hands it to the ads again when it is built.
        Quillfen::GameManager::Instance().RemoteConfigData() = record;
        AdsManager::Instance().SetupConfig(record);
        // 90 frames, 1.5 s, give the first ads time to load before a level opens.
        Step(90);
    }
    void OpenWithMusic() {
        auto& sound = Quillfen::SoundManager::Instance();
        // The file is loaded first because Open takes its SoundLength. Playing on to 5 s leaves
        // room for the one second rewind after a revive.
        ASSERT_TRUE(sound.LoadMusicFile(Quillfen::Platform::Resources::Root() / "Music" / "neon_drive.ogg.bytes"));
        Autoplay();
        Open(EvenNotes(60, 1.0f, 1.0f), 0.1f, sound.SoundLength);
        Tap();
        ASSERT_TRUE(StepUntil([&] { return sound.GetCurrentSongTime() >= 5.0f; }, 60 * 10));
    }
    // Loses every heart left, as missed boxes do.
    void Die() {
        // The last heart may end the level at once: nothing of it is read after that.
        auto* items = parts.mainItemEffect;
        for (int left = items->CountOfHeart(); left > 0; --left) items->MinusHeart();
    }
    // Null when there is no popup manager, no open popup or another popup on top, so a wait for
    // null also ends when the level was left.
    static UIPopUpContinue* Offer() {
        auto* popups = Quillfen::UIPopUpManager::Instance();
        return popups != nullptr ? dynamic_cast<UIPopUpContinue*>(popups->NewestShowingPopUp()) : nullptr;
    }
    static Quillfen::Platform::Button* ButtonOf(UIPopUpContinue& offer, const std::string& action) {
        for (auto* b : offer.GetNode().GetComponentsInChildren<Quillfen::Platform::Button>())
            if (b->actionName == action) return b;
        return nullptr;
    }
    bool Left() const { return Quillfen::Platform::SceneLoader::ActiveBuildIndex() == 3; }
    // With a value, an event counts when its first parameter has that text: failed events are told
    // apart this way as show_failed or not_ready. Without one, the name is enough.
    static int Logged(const std::string& name, const std::string& value = "") {
        int n = 0;
        for (const auto& e : Quillfen::TrackingManager::Instance().LoggedEvents())
            if (e.Name == name && (value.empty() || (!e.Parameters.empty() && e.Parameters[0].Text() == value))) ++n;
        return n;
    }
    // The "revive" achievement counter.
    static int Revives() { return Quillfen::AchievementManager::Instance().GetPropertyValue("revive"); }
};

}  // namespace

TEST_F(ContinueOfferTest, AWatchedVideoResumesWithOneHeartRoadAndMusicOneSecondBackAndASecondDeathOffersAgain) {
    StartService(AdsHarnessSettings());
    OpenWithMusic();
    auto& sound = Quillfen::SoundManager::Instance();
    Die();
    ASSERT_TRUE(StepUntil([] { return Offer() != nullptr; }, 60));
    UIPopUpContinue* offer = Offer();
    EXPECT_EQ(MainGameState::MainGamePlayState, State::GameOver);
    EXPECT_EQ(offer->m_txtTimeRemaining->text, "5");
    // Both times are taken while the level is frozen, as the marks from which the one second
    // rewind is measured.
    const float frozenAt = sound.GetCurrentSongTime();
    const float roadAtFreeze = parts.spawnerController->m_timeCurrentRoad;

    Quillfen::Platform::Button* video = ButtonOf(*offer, "OnButtonReviveAds");
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->Click());
    EXPECT_TRUE(video->Click());  // a second press while the request runs: still one request
    EXPECT_EQ(Logged("view_ads_rewarded_video_request"), 1);
    Step(30);
    EXPECT_TRUE(AdService::Presentation().has_value());
    EXPECT_EQ(offer->m_txtTimeRemaining->text, "5") << "the offer's clock stands still during the video";
    ASSERT_TRUE(StepUntil([] { return Offer() == nullptr; }, 60 * 4));
    // The revive does not resume play by itself: the state stays GameOver, with m_canContinue set
    // and the road already rewound, until the player's tap starts play and music.
    EXPECT_EQ(MainGameState::MainGamePlayState, State::GameOver);
    EXPECT_TRUE(parts.uiGameplay->m_canContinue);
    EXPECT_EQ(parts.mainItemEffect->CountOfHeart(), 1);
    EXPECT_NEAR(parts.spawnerController->m_timeCurrentRoad, roadAtFreeze - 1, 1e-3);
    EXPECT_FALSE(Left());
    EXPECT_EQ(Logged("view_ads_to_continue"), 1);
    EXPECT_EQ(Revives(), 1);

    Tap();
    ASSERT_EQ(MainGameState::MainGamePlayState, State::Playing);
    EXPECT_NEAR(sound.GetCurrentSongTime(), frozenAt - 1, 0.1);

    Step(60);
    Die();
    ASSERT_TRUE(StepUntil([] { return Offer() != nullptr; }, 60));
    // The popup object is reused, so opening it must reset what the first round left behind: the
    // remaining time and m_isViewingAds.
    EXPECT_EQ(Offer(), offer) << "the same offer, opened again";
    EXPECT_EQ(Offer()->m_txtTimeRemaining->text, "5");
    EXPECT_FALSE(Offer()->m_isViewingAds);
}

TEST_F(ContinueOfferTest, LettingTheOfferRunOutOrClosingItEndsTheLevel) {
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "closed" : "ran out");
        // The ads start in the first round alone; the second opens a new level with them still
        // running.
        if (!close) StartService(AdsHarnessSettings());
        OpenWithMusic();
        Die();
        ASSERT_TRUE(StepUntil([] { return Offer() != nullptr; }, 60));
        if (close) {
            Quillfen::Platform::Button* button = ButtonOf(*Offer(), "OnButtonClose");
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(Offer()->IsCloseButtonShown());
            button->Click();
            Step(2);
            EXPECT_TRUE(Left());
        } else {
            // 4 s is short of the 5 s offer, so the level must still be there; 2 s more take it
            // past the end.
            Step(60 * 4);
            EXPECT_FALSE(Left());
            ASSERT_TRUE(StepUntil([&] { return Left(); }, 60 * 2));
        }
        EXPECT_EQ(Logged("view_ads_to_continue"), 0);
    }
}

TEST_F(ContinueOfferTest, AVideoClosedBeforeItsRewardGivesNoContinueAndTheOfferRunsOn) {
    AdServiceSettings settings = AdsHarnessSettings();
    settings.CloseBeforeRewardRate = 1;
    StartService(settings);
    OpenWithMusic();
    Die();
    ASSERT_TRUE(StepUntil([] { return Offer() != nullptr; }, 60));
    UIPopUpContinue* offer = Offer();
    Step(60);  // a second of the offer gone
    ButtonOf(*offer, "OnButtonReviveAds")->Click();
    // m_isViewingAds falls when the request ends, so it marks the moment the video is over and the
    // offer has its clock back.
    ASSERT_TRUE(StepUntil([&] { return !offer->m_isViewingAds; }, 60 * 4));
    EXPECT_EQ(Offer(), offer);
    EXPECT_EQ(MainGameState::MainGamePlayState, State::GameOver);
    EXPECT_FALSE(parts.uiGameplay->m_canContinue);
    EXPECT_EQ(parts.mainItemEffect->CountOfHeart(), 0);
    EXPECT_EQ(Logged("view_ads_to_continue"), 0);
    EXPECT_EQ(Logged("view_ads_rewarded_video_failed", "show_failed"), 1);
    EXPECT_EQ(Revives(), 0);
    EXPECT_EQ(offer->m_txtTimeRemaining->text, "4") << "the clock runs on from where it stood";
    ASSERT_TRUE(StepUntil([&] { return Left(); }, 60 * 5));
}

TEST_F(ContinueOfferTest, NoVideoShowsTheNoticeForAboutThreeSecondsAndTheOfferCountsOn) {
    AdServiceSettings settings = AdsHarnessSettings();
    settings.FillRate = 0;
    Quillfen::RemoteConfigDataModel record;
    // Without waiting for a load the request fails at once, so two frames later the notice is up.
    record.IsWaitAdsLoaded = false;
    StartService(settings, record);
    OpenWithMusic();
    Die();
    ASSERT_TRUE(StepUntil([] { return Offer() != nullptr; }, 60));
    UIPopUpContinue* offer = Offer();
    ButtonOf(*offer, "OnButtonReviveAds")->Click();
    Step(2);
    EXPECT_FALSE(offer->m_isViewingAds);
    Quillfen::Platform::CanvasGroup* notice = offer->m_canvasNotifiAds;
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->GetNode().ActiveInHierarchy());
    Step(30);
    EXPECT_NEAR(notice->alpha, 1, 0.01) << "faded in over 0.4 s";
    // 2 + 30 + 120 frames make 152, about 2.53 s, and the alpha is caught between its ends; 60
    // more frames bring it to 0.
    Step(60 + 30 + 30);  // 2.5 s: fading out
    EXPECT_GT(notice->alpha, 0.2f);
    EXPECT_LT(notice->alpha, 0.8f);
    Step(60);
    EXPECT_NEAR(notice->alpha, 0, 0.01);
    EXPECT_EQ(Logged("view_ads_rewarded_video_failed", "not_ready"), 1);
}

TEST_F(ContinueOfferTest, WithoutTheForcedOfferAndWithoutAVideoADeathGoesStraightToTheResult) {
    AdServiceSettings settings = AdsHarnessSettings();
    settings.FillRate = 0;
    Quillfen::RemoteConfigDataModel record;
    // In the test before, the same lack of ads still brings the offer; turning the forced offer
    // off is what sends the player straight on.
    record.RewardedContinueForceShow = false;
    StartService(settings, record);
    OpenWithMusic();
    Die();
    ASSERT_TRUE(StepUntil([&] { return Left(); }, 60 * 2));
}

TEST_F(ContinueOfferTest, AVideoThatEndsAfterTheLevelWasLeftGrantsNothing) {
    StartService(AdsHarnessSettings());
    OpenWithMusic();
    Die();
    ASSERT_TRUE(StepUntil([] { return Offer() != nullptr; }, 60));
    ButtonOf(*Offer(), "OnButtonReviveAds")->Click();
    Step(30);
    ASSERT_TRUE(AdService::Presentation().has_value());
    // The level that asked for the video is gone when the reward comes, so there is nobody to
    // revive: the success is logged, but neither the continue event nor the revive counter moves.
    Quillfen::Platform::SceneLoader::LoadScene(3);  // the level goes while the video plays
    Step(60 * 4);
    EXPECT_TRUE(Left());
    EXPECT_EQ(Logged("view_ads_rewarded_video_success"), 1);
    EXPECT_EQ(Logged("view_ads_to_continue"), 0);
    EXPECT_EQ(Revives(), 0);
    EXPECT_FALSE(AdService::Presentation().has_value());
    EXPECT_FALSE(AdsManager::Instance().IsRewardedInProgress());
}
