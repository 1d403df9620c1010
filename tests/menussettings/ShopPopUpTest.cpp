/*
 * Opens the coin shop popup on a test screen and checks what a rewarded ad pays, comparing the
 * profile's balance before and after. Some tests call the reward directly and others tap the ad
 * button, so both the payout and the path leading to it are covered. The managers are initialised
 * first because the tests read the balance from the profile and the offer from the remote
 * configuration.
 */
#include <gtest/gtest.h>

#include "MenuPopUps.h"
#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "data/QFGameConfig.h"
#include "platform/engine/SceneLoader.h"
#include "platform/ui/Text.h"
#include "ui/UIPopUpShop.h"

using namespace Quillfen;
using namespace Quillfen::Platform;

namespace {

class ShopPopUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen = std::make_unique<MenusTest::Screen>();
        GameManager::Instance().Initialize();
        ProfileManager::Instance().Initialize();
        start = ProfileManager::Instance().Coin();
        shop = screen->OpenAt<UIPopUpShop>(UIPopUpShop::kResourcePath);
        ASSERT_NE(shop, nullptr);
    }
    void TearDown() override {
        // The screen goes before the scene loader is shut down, and shop is not used after this
        // point.
        screen.reset();
        SceneLoader::Shutdown();
    }
    std::unique_ptr<MenusTest::Screen> screen;
    UIPopUpShop* shop = nullptr;
    std::int32_t start = 0;
};

TEST_F(ShopPopUpTest, TheDefaultOfferIsAHundredCoinsAndARewardPaysThemAndStaysOpen) {
    EXPECT_EQ(shop->m_txtRewardAds->text, "x 100");
    EXPECT_EQ(shop->m_txtCoin->text, std::to_string(start));
    // Calling the reward directly leaves the ad out, so only the payout and the label are tested.
    shop->RewardCoins();
    EXPECT_EQ(ProfileManager::Instance().Coin(), start + 100);
    // The purse on the popup follows the profile's announcement.
    EXPECT_EQ(shop->m_txtCoin->text, std::to_string(start + 100));
    EXPECT_TRUE(shop->IsShowing());
}

TEST_F(ShopPopUpTest, WithNoAdAvailableThereAreNoCoinsAndNoNotice) {
    screen->Tap(*shop->m_btnViewAds);
    screen->Step(30);
    EXPECT_EQ(ProfileManager::Instance().Coin(), start);
    EXPECT_EQ(screen->manager->NewestShowingPopUp(), shop);
}

TEST(ShopOfferTest, TheOfferFollowsTheRemoteValue) {
    MenusTest::Screen screen;
    GameManager::Instance().Initialize();
    // Set before the popup opens, so the label checked below is built from 250 and not from the
    // default 100.
    GameManager::Instance().RemoteConfigData().CoinRewardedAds = 250;
    auto* shop = screen.OpenAt<UIPopUpShop>(UIPopUpShop::kResourcePath);
    EXPECT_EQ(shop->m_txtRewardAds->text, "x 250");
    const std::int32_t before = ProfileManager::Instance().Coin();
    shop->RewardCoins();
    EXPECT_EQ(ProfileManager::Instance().Coin(), before + 250);
    SceneLoader::Shutdown();
}

}  // namespace

namespace {

// In the tester's skip-ads mode a rewarded request succeeds at once: the whole button path pays.
TEST(ShopSkipAdsTest, AWatchedAdThroughTheButtonPaysTheCoinsOnce) {
    // This switch is static and outlives the test, so it is put back at the end.
    QFGameConfig::DebugSwitch = true;
    MenusTest::Screen screen;
    QFGameConfig::Instance().DebugConfig.IsSkipAds = true;
    GameManager::Instance().Initialize();
    ProfileManager::Instance().Initialize();
    const std::int32_t before = ProfileManager::Instance().Coin();
    auto* shop = screen.OpenAt<UIPopUpShop>(UIPopUpShop::kResourcePath);
    screen.Tap(*shop->m_btnViewAds);
    screen.Step(30);
    EXPECT_EQ(ProfileManager::Instance().Coin(), before + 100);
    EXPECT_TRUE(shop->IsShowing());
    SceneLoader::Shutdown();
    QFGameConfig::DebugSwitch = false;
}

}  // namespace
