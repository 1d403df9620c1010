/*
 * Drives the chest popup through its buttons and checks what it does to the profile's keys and
 * coins, to its own widgets and to the event log. Each test puts a key count in the profile, opens
 * the popup from its template and then taps chests, steps time or lets an ad grant keys. The
 * fixture gives a fresh popup layer and a fixed clock, and the expected sums build on a profile
 * that starts with 100 coins.
 */
#include <gtest/gtest.h>

#include <set>

#include "RewardFixture.h"
#include "level/MainGameController.h"
#include "platform/engine/AnimationPlayer.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/UIPopUpChest.h"
#include "ui/UIPopUpChestItem.h"

using namespace Quillfen;

namespace {

class UIPopUpChestTest : public RewardTest::Fixture {
protected:
    // The keys go into the profile before the popup is created, so it opens with them. The result
    // is null when the path gives no chest popup, which callers assert on first.
    UIPopUpChest* OpenWithKeys(int keys) {
        ProfileManager::Instance().KeyCollected(keys);
        return Open<UIPopUpChest>(UIPopUpChest::kResourcePath);
    }
    static void TapChest(UIPopUpChest& popup, std::size_t i) { PopUpTest::Screen::Tap(*popup.m_listChestItem[i]->m_btnUnlock); }
    static bool Shows(const Platform::Node* node) { return node->ActiveInHierarchy(); }
    // A running total, so callers compare it with an earlier reading to see whether a chest has
    // bounced.
    static int GiftPlays(const UIPopUpChest& popup, std::size_t i) { return popup.m_listChestItem[i]->m_animGift->PlayCount(); }
    // A key counts as held when its image has the colour m_sprKey[1]; any other colour counts as
    // empty.
    static int KeysShown(const UIPopUpChest& popup) {
        int lit = 0;
        for (const Platform::Image* key : popup.m_imgKeys) lit += key->color == popup.m_sprKey[1] ? 1 : 0;
        return lit;
    }
};

TEST_F(UIPopUpChestTest, ThreeKeysOpenTheThreeChestsAndOnlyThenTheCloseButtonShows) {
    // Starts from a value other than zero so that the check below proves that opening the popup
    // clears the counter.
    Corvala::MainGameController::CountNoteConsumedKey = 57;
    UIPopUpChest* popup = OpenWithKeys(3);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetNode().GetName(), "UI_PopUp_Chest");
    EXPECT_EQ(Corvala::MainGameController::CountNoteConsumedKey, 0);
    ASSERT_EQ(popup->m_listChestItem.size(), 3u);
    EXPECT_EQ(KeysShown(*popup), 3);
    EXPECT_TRUE(Shows(popup->m_objTip));
    // While keys are left, the popup offers neither the ad nor a way to close.
    EXPECT_FALSE(Shows(popup->m_objButtonTakeArea));
    EXPECT_FALSE(Shows(&popup->m_btnClosePopUp->GetNode()));

    int paid = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        // Read anew for each chest, so the payment can be matched with the text on that very
        // chest.
        const int before = ProfileManager::Instance().Coin();
        TapChest(*popup, i);
        const int coins = ProfileManager::Instance().Coin() - before;
        EXPECT_TRUE(coins >= 30 && coins <= 90 && coins % 10 == 0) << coins;
        EXPECT_TRUE(popup->m_listChestItem[i]->IsTaked());
        EXPECT_TRUE(Shows(popup->m_listChestItem[i]->m_objTaked));
        EXPECT_FALSE(Shows(&popup->m_listChestItem[i]->m_animGift->GetNode()));
        EXPECT_EQ(popup->m_listChestItem[i]->m_txtCoinTaked->text, "+" + std::to_string(coins));
        // One key goes per chest: 2 lit after the first, 1 after the second, 0 after the third.
        EXPECT_EQ(KeysShown(*popup), static_cast<int>(2 - i));
        paid += coins;
    }
    EXPECT_EQ(ProfileManager::Instance().KeyCollected(), 0);
    EXPECT_TRUE(popup->m_isOpenAllChest);
    EXPECT_FALSE(Shows(popup->m_objTip));
    EXPECT_FALSE(Shows(popup->m_objButtonTakeArea));
    EXPECT_TRUE(Shows(&popup->m_btnClosePopUp->GetNode()));
    // An open chest ignores taps.
    TapChest(*popup, 1);
    // A second payment for the chest tapped again would push the total above the sum of the three.
    EXPECT_EQ(ProfileManager::Instance().Coin(), 100 + paid);
    PopUpTest::Screen::Tap(*popup->m_btnClosePopUp);
    EXPECT_FALSE(popup->IsShowing());
    EXPECT_EQ(Logged("popup_chest_show").size(), 1u);
    EXPECT_EQ(Logged("popup_chest_close").size(), 1u);
}

TEST_F(UIPopUpChestTest, WithTwoKeysTheThirdChestWarnsAndOffersKeysForAnAd) {
    UIPopUpChest* popup = OpenWithKeys(2);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(KeysShown(*popup), 2);
    TapChest(*popup, 0);
    // Skips the middle chest, so chest 1 is the one left closed with no key for it.
    TapChest(*popup, 2);
    const int coins = ProfileManager::Instance().Coin();
    EXPECT_EQ(ProfileManager::Instance().KeyCollected(), 0);
    // With the keys gone and a chest still closed, the tip gives way to the ad offer, and the
    // close button lets the player leave without it.
    EXPECT_FALSE(Shows(popup->m_objTip));
    EXPECT_TRUE(Shows(popup->m_objButtonTakeArea));
    EXPECT_TRUE(Shows(&popup->m_btnClosePopUp->GetNode()));
    EXPECT_FLOAT_EQ(popup->m_canvasWarning->alpha, 0);

    TapChest(*popup, 1);
    EXPECT_FALSE(popup->m_listChestItem[1]->IsTaked());
    EXPECT_EQ(ProfileManager::Instance().Coin(), coins);
    EXPECT_GT(popup->m_canvasWarning->alpha, 0.95f);
    // Not quite a second into the fade the warning is about half gone; the tolerance accepts 0.44
    // to 0.56.
    Step(0.9);
    EXPECT_NEAR(popup->m_canvasWarning->alpha, 0.5f, 0.06f);
    // A second tap starts the fade again from full.
    TapChest(*popup, 1);
    EXPECT_GT(popup->m_canvasWarning->alpha, 0.95f);
    // Long enough for the restarted fade to run out, which also clears the showing flag.
    Step(2.1);
    EXPECT_FLOAT_EQ(popup->m_canvasWarning->alpha, 0);
    EXPECT_FALSE(popup->m_isShowWarning);
}

TEST_F(UIPopUpChestTest, WithoutAnAdNoKeysAreGivenAndTheNoticeShows) {
    UIPopUpChest* popup = OpenWithKeys(0);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(Shows(popup->m_objButtonTakeArea));
    EXPECT_TRUE(Shows(&popup->m_btnClosePopUp->GetNode()));
    // This test installs no ad controller, so the tap ends in the notice; keys, ad counter and
    // event log must all stay untouched.
    PopUpTest::Screen::Tap(*popup->m_btnAdsKey);
    Step(0.2);
    EXPECT_TRUE(NoticeShowing());
    EXPECT_EQ(ProfileManager::Instance().KeyCollected(), 0);
    EXPECT_EQ(popup->m_countTakeKey, 0);
    EXPECT_TRUE(Logged("view_ads_to_take_key").empty());
}

TEST_F(UIPopUpChestTest, AWatchedAdGivesThreeKeysForTheClosedChests) {
    RewardTest::ReadyRewardedAd ad;
    // The manager is given the address of this local object, so it has to live through the taps;
    // the fixture's TearDown clears the pointer.
    AdsManager::CurrentAdsController = &ad;
    UIPopUpChest* popup = OpenWithKeys(0);
    ASSERT_NE(popup, nullptr);
    PopUpTest::Screen::Tap(*popup->m_btnAdsKey);
    Step(0.2);
    EXPECT_EQ(ad.shown, 1);
    // The ad reports success at once, inside the call that shows it, so the three keys have
    // arrived by now.
    EXPECT_EQ(ProfileManager::Instance().KeyCollected(), 3);
    EXPECT_EQ(popup->m_countTakeKey, 1);
    EXPECT_EQ(KeysShown(*popup), 3);
    EXPECT_FALSE(Shows(popup->m_objButtonTakeArea));
    EXPECT_TRUE(Shows(popup->m_objTip));
    EXPECT_EQ(Logged("view_ads_to_take_key"), std::vector<std::string>{"1"});
    for (std::size_t i = 0; i < 3; ++i) TapChest(*popup, i);
    EXPECT_TRUE(popup->m_isOpenAllChest);
    EXPECT_EQ(ProfileManager::Instance().KeyCollected(), 0);
}

TEST_F(UIPopUpChestTest, EqualBoundsMakeEveryChestPayTheLowerBound) {
    // Both bounds are set before the popup opens. With no spread between them each chest pays 50,
    // and 100 + 3 * 50 gives the 250 below.
    GameManager::Instance().RemoteConfigData().ChestMinCoin = 50;
    GameManager::Instance().RemoteConfigData().ChestMaxCoin = 50;
    UIPopUpChest* popup = OpenWithKeys(3);
    ASSERT_NE(popup, nullptr);
    for (std::size_t i = 0; i < 3; ++i) TapChest(*popup, i);
    EXPECT_EQ(ProfileManager::Instance().Coin(), 250);
    for (const auto* item : popup->m_listChestItem) EXPECT_EQ(item->m_txtCoinTaked->text, "+50");
}

TEST_F(UIPopUpChestTest, AClosedChestBouncesEveryTwoSecondsNeverTheSameTwiceInARow) {
    UIPopUpChest* popup = OpenWithKeys(3);
    ASSERT_NE(popup, nullptr);
    std::vector<int> order;
    std::vector<int> plays(3, 0);
    // Records which chest's play count rose in each two-second wait, so order lists the bounces as
    // they came.
    for (int tick = 0; tick < 12; ++tick) {
        Step(2.0);
        for (std::size_t i = 0; i < 3; ++i) {
            if (GiftPlays(*popup, i) != plays[i]) order.push_back(static_cast<int>(i));
            plays[i] = GiftPlays(*popup, i);
        }
    }
    ASSERT_GE(order.size(), 10u);
    for (std::size_t i = 1; i < order.size(); ++i) EXPECT_NE(order[i], order[i - 1]);
    // The bounce shows: the closed chest grows during its animation.
    Step(1.9);
    bool grew = false;
    // Looks after each frame, because a single look at the end could come when the chest is back
    // at its normal size.
    for (int frame = 0; frame < 30; ++frame) {
        Step(PopUpTest::kFrame);
        for (const auto* item : popup->m_listChestItem)
            grew = grew || item->m_animGift->GetNode().GetLocalScale().x > 1.02f;
    }
    EXPECT_TRUE(grew);

    // With one chest left, it is the one that bounces, every time.
    TapChest(*popup, 0);
    TapChest(*popup, 2);
    // Restarting the timer fixes the phase: 6.5 seconds then hold three full waits, ending at 2, 4
    // and 6.
    popup->m_timeCountPlayAnimation = 0;
    const int before = GiftPlays(*popup, 1);
    Step(6.5);
    EXPECT_EQ(GiftPlays(*popup, 1), before + 3);
    // With every chest open, nothing bounces any more.
    TapChest(*popup, 1);
    const int after = GiftPlays(*popup, 0) + GiftPlays(*popup, 1) + GiftPlays(*popup, 2);
    // Long enough for two more bounces if the timer still picked a chest.
    Step(4.1);
    EXPECT_EQ(GiftPlays(*popup, 0) + GiftPlays(*popup, 1) + GiftPlays(*popup, 2), after);
}

TEST_F(UIPopUpChestTest, SpentKeysAndFoundCoinsOutliveARestart) {
    UIPopUpChest* popup = OpenWithKeys(3);
    ASSERT_NE(popup, nullptr);
    TapChest(*popup, 0);
    TapChest(*popup, 1);
    const int coins = ProfileManager::Instance().Coin();
    // Makes sure the chests paid something; otherwise equal coins after the restart would prove
    // little.
    EXPECT_GT(coins, 100);
    Restart();
    // Two of three keys were spent, and the popup was never closed, so the saving cannot depend on
    // closing it.
    EXPECT_EQ(ProfileManager::Instance().KeyCollected(), 1);
    EXPECT_EQ(ProfileManager::Instance().Coin(), coins);
}

}  // namespace
