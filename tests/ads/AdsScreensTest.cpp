/*
 * Checks what the player sees around a rewarded ad once the ads are wired to the game's screens: a
 * notice when no ad can be had, and a loading overlay while one is on its way. The fixture builds
 * a scene with the popup layer, and the tests then start the ads and send a request.
 */
#include "AdsHarness.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/ui/Text.h"
#include "scenes/AdsScreens.h"
#include "scenes/PopUpLayerBuilder.h"
#include "startup/UILoadingScreen.h"
#include "ui/ScriptLocalization.h"
#include "ui/UIPopUpManager.h"
#include "ui/UIPopUpNotification.h"

using namespace QuillfenTest;
using Quillfen::AdsManager;
using Quillfen::Platform::AdService;
using Quillfen::Platform::AdServiceSettings;

namespace {

// A screen with its popup layer, the ads wired to the game's screens.
class AdsScreensTest : public AdsHarness {
protected:
    void SetUp() override {
        // The order matters: the builder must be registered before LoadScene(1) runs it, and the
        // popup layer must exist before popups can be shown.
        AdsHarness::SetUp();
        Quillfen::Platform::SceneLoader::RegisterBuilder(
            1, "Screen", [](Quillfen::Platform::Scene& scene) { Quillfen::PopUpLayerBuilder::Build(scene); });
        Quillfen::Platform::SceneLoader::LoadScene(1);
        Quillfen::AdsScreens::Wire();
    }
};

}  // namespace

TEST_F(AdsScreensTest, NoAdOpensTheTranslatedNoticeWhenAskedFor) {
    StartAdsWithoutFill(false);
    RewardedOutcome out;
    RequestRewarded(out, true);
    Step(3);
    EXPECT_EQ(out.notShown, 1);
    auto* notice = dynamic_cast<Quillfen::UIPopUpNotification*>(Quillfen::UIPopUpManager::Instance()->NewestShowingPopUp());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->m_txtTitle->text, Quillfen::ScriptLocalization::FAILED());
    EXPECT_EQ(notice->m_txtDescription->text, Quillfen::ScriptLocalization::NO_ADS_AVAILABLE());
}

TEST_F(AdsScreensTest, TheWaitForARewardedAdShowsTheLoadingOverlayUntilTheAdComes) {
    AdServiceSettings settings = QuickAds();
    // 3 s keeps the overlay up for many frames, yet stays within the 5 s default wait for a
    // rewarded ad.
    settings.LoadLatency = 3;
    AdService::SetSettings(settings);
    StartAds();
    RewardedOutcome out;
    RequestRewarded(out);
    Step(1);
    ASSERT_TRUE(Quillfen::UILoadingScreen::HasInstance());
    EXPECT_TRUE(Quillfen::UILoadingScreen::Instance().IsLoading());
    EXPECT_FALSE(Quillfen::UILoadingScreen::Instance().IsCancelShown());
    // Steps one frame at a time and stops on the first with an ad, so the overlay is checked right
    // at the handover.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 60 * 3 && !AdService::Presentation(); ++i) Step();
        return AdService::Presentation().has_value();
    }());
    EXPECT_FALSE(Quillfen::UILoadingScreen::Instance().IsLoading()) << "the ad covers the screen, not the overlay";
    StepSeconds(4);
    EXPECT_EQ(out.success, 1);
}
