/*
 * Presses on the ad layer at chosen points and checks which touches it takes, when its close
 * button works, and how the game's sound behaves under an ad. The fixture turns the simulated
 * viewer off once the harness has set up its quick ads, so a full-screen ad stays until a test
 * closes it. The first three tests request an ad through AdsManager, step frames until AdService
 * reports it, and aim with AdLayer's own layout functions. The last one closes its ad through the
 * service and reads channel groups instead.
 */
#include "AdsHarness.h"
#include "ads/IAdsController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Screen.h"
#include "platform/render/AdLayer.h"
#include "platform/render/TextureCache.h"

using namespace QuillfenTest;
using Quillfen::AdsManager;
using Quillfen::Platform::AdLayer;
using Quillfen::Platform::AdService;
using Quillfen::Platform::PointerEvent;

namespace {

class AdLayerTest : public AdsHarness {
protected:
    void SetUp() override {
        AdsHarness::SetUp();
        AdService::SetSimulatedViewer(false);  // a player at the window closes the ads
    }
    // A press and release at a point given top-left (as the layout is).
    bool Click(AdLayer& layer, Quillfen::Platform::Vector2 topLeft) {
        PointerEvent e;
        // Pointer positions count y from the bottom, so a point 5 below the top edge is sent as
        // 955.
        e.position = {topLeft.x, kOutput.y - topLeft.y};
        e.phase = PointerEvent::Phase::Began;
        const bool took = layer.HandlePointer(e, kOutput);
        e.phase = PointerEvent::Phase::Ended;
        // The release is handled first in this expression, so the layer gets it even if it refused
        // the press. The result is true only when both were taken.
        return layer.HandlePointer(e, kOutput) && took;
    }
    static Quillfen::Platform::Vector2 Centre(const Quillfen::Platform::PixelRect& r) {
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    static constexpr Quillfen::Platform::Vector2 kOutput{540, 960};
    // Made with a null pointer: these tests lay out and press, but draw nothing.
    Quillfen::Platform::TextureCache textures{nullptr};
};

}  // namespace

TEST_F(AdLayerTest, AFullScreenAdTakesEveryTouchAndClosesOnlyOnceItsCountdownIsOver) {
    StartAds();
    AdLayer layer(textures);
    EXPECT_FALSE(Click(layer, {270, 480})) << "no ad: the game gets the touch";
    ASSERT_TRUE(AdsManager::CurrentAdsController->IsInterstitialAdsLoaded());
    AdsManager::CurrentAdsController->ShowInterstitialAds();
    Step(2);
    ASSERT_TRUE(AdService::Presentation().has_value());
    const AdLayer::Layout l = AdLayer::FullScreenLayout(kOutput);
    EXPECT_TRUE(Click(layer, {5, 5})) << "modal: a touch beside the card is the ad's too";
    // Two frames in, the one-second countdown is still running: the press is swallowed, yet the ad
    // stays.
    EXPECT_TRUE(Click(layer, Centre(l.close)));
    Step(1);
    EXPECT_TRUE(AdService::Presentation().has_value()) << "the close button is not there yet";
    StepSeconds(1.2f);
    // The simulated viewer would have closed the ad 0.2 s after the countdown, so this long wait
    // shows that it is really off.
    StepSeconds(30);
    EXPECT_TRUE(AdService::Presentation().has_value()) << "nobody closes it but the player";
    EXPECT_TRUE(Click(layer, Centre(l.close)));
    Step(2);
    EXPECT_FALSE(AdService::Presentation().has_value());
}

TEST_F(AdLayerTest, ARewardedAdMayBeClosedAtOnceAndThenGivesNoReward) {
    StartAds();
    AdLayer layer(textures);
    RewardedOutcome out;
    RequestRewarded(out);
    Step(2);
    ASSERT_TRUE(AdService::Presentation().has_value());
    EXPECT_TRUE(Click(layer, Centre(AdLayer::FullScreenLayout(kOutput).close)));
    // Runs past the two seconds after which a reward is due, so one that was still granted after
    // closing would be counted.
    StepSeconds(3);
    EXPECT_EQ(out.failure, 1);
    EXPECT_EQ(out.success, 0);
}

TEST_F(AdLayerTest, ABannerTakesTheTouchesOnItAndLeavesTheRest) {
    Quillfen::Platform::Screen::SetSize(540, 960);
    Quillfen::RemoteConfigDataModel record;
    record.BannerPosition = 1;
    auto& ads = StartAds(record);
    ads.GetBannerHeight();
    ads.ShowBanner();
    StepSeconds(1);
    ASSERT_EQ(AdService::Banners().size(), 1u);
    AdLayer layer(textures);
    const auto box = AdLayer::BannerRect(AdService::Banners()[0], kOutput);
    // The box is measured from the top, so its lower edge lies at the full height of 960.
    EXPECT_FLOAT_EQ(box.y + box.h, kOutput.y) << "at the bottom";
    EXPECT_FALSE(Click(layer, {270, 300}));
    EXPECT_TRUE(Click(layer, Centre(box)));
    Step(3);
    EXPECT_EQ(Logged("view_ads_banner_click"), 1);
}

TEST_F(AdLayerTest, AHouseAdPlaysItsSongsPreviewOverASilencedGame) {
    Quillfen::Platform::AudioSystem audio;
    ASSERT_TRUE(audio.Initialize({Quillfen::Platform::AudioSystem::Mode::Virtual}));
    Quillfen::Platform::HouseAdCreative song;
    song.title = "Neon Drive";
    song.musicResource = "Music/neon_drive.ogg";
    // Replaces the harness's ad, which has no music, before StartAds() loads anything.
    AdService::SetInventory({song});
    // The game's music, playing in its own group.
    Quillfen::Platform::ChannelGroup* music = audio.CreateChannelGroup("Music");
    // A volume other than 1 shows at the end that the old value came back, not merely full volume.
    music->SetVolume(0.8f);
    StartAds();
    const int before = audio.ActiveChannels();
    RewardedOutcome out;
    RequestRewarded(out);
    Step(2);
    EXPECT_EQ(audio.ActiveChannels(), before + 1);
    EXPECT_EQ(music->GetVolume(), 0) << "the game is silent under the ad";
    EXPECT_EQ(audio.GetMasterChannelGroup()->GetVolume(), 0);
    ASSERT_NE(audio.FindChannelGroup("HouseAds"), nullptr);
    EXPECT_EQ(audio.FindChannelGroup("HouseAds")->GetVolume(), 1);
    AdService::PressClose();
    Step(3);
    audio.Update(0.1);
    EXPECT_EQ(audio.ActiveChannels(), before);
    EXPECT_FLOAT_EQ(music->GetVolume(), 0.8f) << "and heard again once it closes";
    EXPECT_FLOAT_EQ(audio.GetMasterChannelGroup()->GetVolume(), 1);
}
