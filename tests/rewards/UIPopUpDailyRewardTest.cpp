/*
 * Follows the daily reward popup over simulated days: the fixed device clock supplies the date, a
 * take pays the step of a seven-step ladder, and the preference DAILY_REWARD_DAY keeps when and at
 * which step the last take was. Each opening works out its cells from that record and the clock,
 * so tests set the clock before they open the popup. Coins are checked against a profile that
 * starts with 100.
 */
#include <gtest/gtest.h>

#include "RewardFixture.h"
#include "data/QFPlayerPrefsDefine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Text.h"
#include "ui/UIPopUpDailyReward.h"
#include "ui/UIPopUpDailyRewardItem.h"

using namespace Quillfen;
using Platform::PreferenceStore;

namespace {

class UIPopUpDailyRewardTest : public RewardTest::Fixture {
protected:
    // This name hides the base template, hence the explicit Fixture:: in the call.
    UIPopUpDailyReward* Open() { return Fixture::Open<UIPopUpDailyReward>(UIPopUpDailyReward::kResourcePath); }
    // Opens the popup, takes (plain), and waits for it to close itself; the coins paid.
    int TakeOnce() {
        // ASSERT needs a function returning void, so a missing popup is reported with EXPECT and
        // answered with -1, which matches no reward. The wait of 1.1 seconds outlasts the
        // one-second delay before the popup closes.
        UIPopUpDailyReward* popup = Open();
        EXPECT_NE(popup, nullptr);
        if (popup == nullptr) return -1;
        const int before = ProfileManager::Instance().Coin();
        PopUpTest::Screen::Tap(*popup->m_btnTake);
        Step(1.1);
        EXPECT_FALSE(popup->IsShowing());
        return ProfileManager::Instance().Coin() - before;
    }
    // The cells' looks as T (taken), D (today, highlighted), . (locked), read from what shows.
    static std::string Looks(const UIPopUpDailyReward& popup) {
        std::string looks;
        for (const UIPopUpDailyRewardItem* item : popup.m_listItemReward) {
            const bool taken = item->m_objTaked->ActiveInHierarchy();
            const bool today = item->m_objChoosen->ActiveInHierarchy();
            // Lock and coin follow from the other two marks, so a cell showing a contradictory mix
            // fails here even when its letter is right.
            EXPECT_EQ(item->m_objLock->ActiveInHierarchy(), !taken && !today);
            EXPECT_EQ(item->m_objCoin->ActiveInHierarchy(), !taken);
            looks += taken ? 'T' : today ? 'D' : '.';
        }
        return looks;
    }
};

TEST_F(UIPopUpDailyRewardTest, TheFirstTakePaysFiftyStoresTheRecordAndClosesAfterASecond) {
    UIPopUpDailyReward* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetNode().GetName(), "UI_PopUp_DailyReward");
    ASSERT_EQ(popup->m_listItemReward.size(), 7u);
    EXPECT_EQ(Looks(*popup), "D......");
    EXPECT_EQ(popup->m_listItemReward[0]->m_txtReward->text, "+50");
    EXPECT_EQ(popup->m_listItemReward[6]->m_txtReward->text, "+200");
    EXPECT_EQ(popup->m_listItemReward[0]->m_txtDay->text, "Day 1");
    // Colour 1 marks today's cell, and colour 0 a cell still locked.
    EXPECT_EQ(popup->m_listItemReward[0]->m_txtDay->color, popup->m_listItemReward[0]->m_colorTextDay[1]);
    EXPECT_EQ(popup->m_listItemReward[1]->m_txtDay->color, popup->m_listItemReward[1]->m_colorTextDay[0]);
    EXPECT_FALSE(popup->m_fxTakeCoin->ActiveInHierarchy());
    EXPECT_EQ(ProfileManager::Instance().Coin(), 100);

    PopUpTest::Screen::Tap(*popup->m_btnTake);
    EXPECT_EQ(ProfileManager::Instance().Coin(), 150);
    // The record is the local time of the take, an underscore and the step counted from zero, so
    // Day 1 is stored as 0.
    EXPECT_EQ(PreferenceStore::GetString(QFPlayerPrefsDefine::DAILY_REWARD_DAY), "2026-06-10 09:00:00_0");
    EXPECT_TRUE(popup->m_fxTakeCoin->ActiveInHierarchy());
    EXPECT_EQ(popup->m_listItemReward[0]->m_txtReward->text, "+50");
    EXPECT_TRUE(popup->m_listItemReward[0]->m_objTaked->ActiveInHierarchy());
    // Still open at 0.8 seconds and closed at 1.1, which puts the close at about one second.
    Step(0.8);
    EXPECT_TRUE(popup->IsShowing());
    Step(0.3);
    EXPECT_FALSE(popup->IsShowing());
    EXPECT_EQ(Logged("popup_dailyreward_show"), std::vector<std::string>{"0"});
    EXPECT_EQ(Logged("popup_dailyreward_close"), std::vector<std::string>{"0"});
}

TEST_F(UIPopUpDailyRewardTest, OpenedAgainTheSameDayTheTakeOnlyCloses) {
    EXPECT_EQ(TakeOnce(), 50);
    // Nearly fifteen hours later but on the same date, so it is still the day already taken.
    SetClock("2026-06-10 23:59");
    UIPopUpDailyReward* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->m_isTakeToday);
    // After today's take the highlight has moved on to the second cell, though its reward cannot
    // be had before tomorrow.
    EXPECT_EQ(Looks(*popup), "TD.....");
    PopUpTest::Screen::Tap(*popup->m_btnTake);
    // No time is stepped here: with nothing to pay, the popup closes at once instead of after a
    // second.
    EXPECT_FALSE(popup->IsShowing());
    EXPECT_EQ(ProfileManager::Instance().Coin(), 150);
    EXPECT_EQ(PreferenceStore::GetString(QFPlayerPrefsDefine::DAILY_REWARD_DAY), "2026-06-10 09:00:00_0");
}

TEST_F(UIPopUpDailyRewardTest, OpeningAndClosingWithoutATakeChangesNothing) {
    UIPopUpDailyReward* popup = Open();
    ASSERT_NE(popup, nullptr);
    PopUpTest::Screen::PressBack();
    EXPECT_FALSE(popup->IsShowing());
    // The key must be absent, so that a later opening still counts as the first.
    EXPECT_FALSE(PreferenceStore::HasKey(QFPlayerPrefsDefine::DAILY_REWARD_DAY));
    EXPECT_EQ(ProfileManager::Instance().Coin(), 100);
}

TEST_F(UIPopUpDailyRewardTest, TheLadderClimbsDayByDayAcrossTheYearsEndAndStartsAgainAfterAMissedDay) {
    struct Day {
        const char* clock;
        int coins;
        const char* looksBefore;
    };
    // Steps go by calendar date, not by hours passed: 23:59 and 00:01 are two minutes apart yet
    // count as two days, while 10:00 to 23:59 the next day is almost 38 hours and breaks nothing.
    // After the seventh step the reward stays at 200 until a day is missed.
    const Day days[] = {
        {"2026-12-27 10:00", 50, "D......"},  {"2026-12-28 23:59", 70, "TD....."},
        {"2026-12-29 00:01", 90, "TTD...."},  {"2026-12-30 18:00", 110, "TTTD..."},
        {"2026-12-31 23:30", 130, "TTTTD.."}, {"2027-01-01 00:10", 150, "TTTTTD."},
        {"2027-01-02 12:00", 200, "TTTTTTD"}, {"2027-01-03 12:00", 200, "TTTTTTD"},
        {"2027-01-04 12:00", 200, "TTTTTTD"}, {"2027-01-06 12:00", 50, "D......"},  // a day missed
        {"2027-01-07 12:00", 70, "TD....."},  {"2027-01-31 12:00", 50, "D......"},
        {"2027-02-01 12:00", 70, "TD....."},
    };
    for (const Day& day : days) {
        SetClock(day.clock);
        UIPopUpDailyReward* popup = Open();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(Looks(*popup), day.looksBefore) << day.clock;
        PopUpTest::Screen::Tap(*popup->m_btnTake);
        // Lets the popup close itself before the next day's is opened.
        Step(1.1);
        EXPECT_EQ(popup->LastCoinsGiven(), day.coins) << day.clock;
    }
    // The first six steps add up to 600, the three at the top to 600 and the last four to 240, so
    // the total is 1540.
    EXPECT_EQ(ProfileManager::Instance().Coin(), 100 + 50 + 70 + 90 + 110 + 130 + 150 + 200 * 3 + 50 + 70 + 50 + 70);
}

TEST_F(UIPopUpDailyRewardTest, AClockSetBackNeitherPaysAgainNorBreaksTheLadder) {
    SetClock("2026-06-10 09:00");
    EXPECT_EQ(TakeOnce(), 50);
    // Two days before the recorded take; a record from the future counts as taken today, so the
    // take below only closes the popup.
    SetClock("2026-06-08 09:00");
    UIPopUpDailyReward* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->m_isTakeToday);
    PopUpTest::Screen::Tap(*popup->m_btnTake);
    EXPECT_EQ(ProfileManager::Instance().Coin(), 150);
    // Back to the right date, the next day goes on up the ladder.
    SetClock("2026-06-11 09:00");
    // Shows that the record of the 10th was left alone: had the tap stored the 8th, the 11th would
    // follow a gap and pay 50 again.
    EXPECT_EQ(TakeOnce(), 70);
}

TEST_F(UIPopUpDailyRewardTest, WithoutAnAdTheDoubleTakeGivesNothingAndThePlainTakeStaysOpen) {
    UIPopUpDailyReward* popup = Open();
    ASSERT_NE(popup, nullptr);
    PopUpTest::Screen::Tap(*popup->m_btnTakeAds);
    Step(0.2);
    EXPECT_TRUE(NoticeShowing());
    EXPECT_EQ(ProfileManager::Instance().Coin(), 100);
    // No record may be written for a failed ad, or the plain take would be lost for the day.
    EXPECT_FALSE(PreferenceStore::HasKey(QFPlayerPrefsDefine::DAILY_REWARD_DAY));
    EXPECT_TRUE(Logged("view_ads_to_dailyreward").empty());
    // Back closes the notice on top and leaves the reward popup under it open.
    PopUpTest::Screen::PressBack();
    EXPECT_TRUE(popup->IsShowing());
    PopUpTest::Screen::Tap(*popup->m_btnTake);
    EXPECT_EQ(ProfileManager::Instance().Coin(), 150);
}

TEST_F(UIPopUpDailyRewardTest, ADoubledTakePaysTwiceTheStep) {
    // The ad's success arrives as the rewarded-video callback; the take it makes is this one.
    UIPopUpDailyReward* popup = Open();
    ASSERT_NE(popup, nullptr);
    // The argument asks for the double amount: 2 * 50 is 100, on top of the starting 100. The
    // record below is the same as after a plain take, so doubling does not climb an extra step.
    popup->TakeReward(true);
    EXPECT_EQ(popup->LastCoinsGiven(), 100);
    EXPECT_EQ(ProfileManager::Instance().Coin(), 200);
    EXPECT_EQ(popup->m_listItemReward[0]->m_txtReward->text, "+100");
    EXPECT_EQ(PreferenceStore::GetString(QFPlayerPrefsDefine::DAILY_REWARD_DAY), "2026-06-10 09:00:00_0");
}

TEST_F(UIPopUpDailyRewardTest, AWatchedAdDoublesTodaysTakeOnce) {
    RewardTest::ReadyRewardedAd ad;
    AdsManager::CurrentAdsController = &ad;
    SetClock("2026-06-10 09:00");
    // A plain take first, so the doubled one the next day falls on the second step: 2 * 70 is 140.
    EXPECT_EQ(TakeOnce(), 50);
    SetClock("2026-06-11 09:00");
    UIPopUpDailyReward* popup = Open();
    ASSERT_NE(popup, nullptr);
    PopUpTest::Screen::Tap(*popup->m_btnTakeAds);
    Step(0.2);
    EXPECT_EQ(ad.shown, 1);
    EXPECT_EQ(popup->LastCoinsGiven(), 140);
    EXPECT_EQ(ProfileManager::Instance().Coin(), 100 + 50 + 140);
    EXPECT_EQ(Logged("view_ads_to_dailyreward"), std::vector<std::string>{"1"});
    EXPECT_EQ(PreferenceStore::GetString(QFPlayerPrefsDefine::DAILY_REWARD_DAY), "2026-06-11 09:00:00_1");
    // A second ad the same day pays nothing more.
    PopUpTest::Screen::Tap(*popup->m_btnTakeAds);
    // Also outlasts the close delay started by the first take, so the popup is gone at the end.
    Step(1.2);
    EXPECT_EQ(ProfileManager::Instance().Coin(), 100 + 50 + 140);
    EXPECT_FALSE(popup->IsShowing());
}

TEST_F(UIPopUpDailyRewardTest, TheRemoteLadderAppliesUpToItsFirstBadPiece) {
    // Reading stops at "x": 10 and 20 replace the first two steps, and the 40 behind it is
    // ignored, so the fourth cell keeps its built-in 110.
    GameManager::Instance().RemoteConfigData().DailyRewardCoin = "10_20_x_40";
    UIPopUpDailyReward* popup = Open();
    ASSERT_NE(popup, nullptr);
    std::vector<std::string> shown;
    for (const auto* item : popup->m_listItemReward) shown.push_back(item->m_txtReward->text);
    EXPECT_EQ(shown, (std::vector<std::string>{"+10", "+20", "+90", "+110", "+130", "+150", "+200"}));
    PopUpTest::Screen::Tap(*popup->m_btnTake);
    EXPECT_EQ(ProfileManager::Instance().Coin(), 110);
}

TEST_F(UIPopUpDailyRewardTest, CoinsAndTheTakenDayOutliveARestart) {
    EXPECT_EQ(TakeOnce(), 50);
    // The restart does not touch the device clock, which still stands at 09:00 on the 10th, so the
    // reloaded record counts as today's.
    Restart();
    EXPECT_EQ(ProfileManager::Instance().Coin(), 150);
    UIPopUpDailyReward* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->m_isTakeToday);
    EXPECT_EQ(Looks(*popup), "TD.....");
    SetClock("2026-06-11 08:00");
    // This popup was opened on the 10th; it is closed so that TakeOnce opens a new one, which sees
    // the 11th.
    popup->ClosePopUp(false, false);
    Step(0.1);
    EXPECT_EQ(TakeOnce(), 70);
    Restart();
    EXPECT_EQ(ProfileManager::Instance().Coin(), 220);
}

TEST_F(UIPopUpDailyRewardTest, AnUnreadableRecordStartsTheLadderAgain) {
    // The date is not in the stored form, so the whole record is dropped, the step 4 at its end
    // included, and the first step pays again.
    PreferenceStore::SetString(QFPlayerPrefsDefine::DAILY_REWARD_DAY, "10/06/2026 09:00_4");
    UIPopUpDailyReward* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Looks(*popup), "D......");
    PopUpTest::Screen::Tap(*popup->m_btnTake);
    EXPECT_EQ(ProfileManager::Instance().Coin(), 150);
}

}  // namespace
