/*
 * Checks the rule that decides whether an interstitial may show, and the repair of ad settings
 * that are out of range. Both are called directly on AdsPolicy with made-up times, so the tests
 * wait for no clock. Each table row pairs a state and a remote record with the decision expected,
 * while a counting callback answers whether an ad is loaded. Rows without a record of their own
 * run on the record's defaults, so a change of those defaults can move the expected results.
 */
#include <gtest/gtest.h>

#include "ads/AdsPolicy.h"

using Quillfen::AdsPolicy;
using Quillfen::RemoteConfigDataModel;
using D = AdsPolicy::Decision;

namespace {

// The remote record comes last with a default, so a row names one just where it departs from the
// default settings.
struct Case {
    const char* name;
    AdsPolicy::State state;
    bool loaded;
    D expected;
    bool asksLoaded;  // whether the rule got as far as asking for a loaded ad
    RemoteConfigDataModel remote = {};
};

// Times are seconds on one made-up clock: At(100, 80, 0) is 20 s after an interstitial closed. The
// defaults describe a run that has already shown an ad, which leads to the cool-downs; a row about
// the start of a run must pass false for shownThisRun.
AdsPolicy::State At(double now, double lastClosed, double lastRewarded, int count = 0, bool force = false,
                     bool shownThisRun = true, bool firstInstall = false, bool skip = false) {
    AdsPolicy::State s;
    s.now = now;
    s.lastInterstitialClosed = lastClosed;
    s.lastRewardedEnded = lastRewarded;
    s.countGamePlayAds = count;
    s.forceShowAds = force;
    s.wasShownThisRun = shownThisRun;
    s.firstRequestOfInstall = firstInstall;
    s.skipAds = skip;
    return s;
}

// The change is a plain function pointer, so the lambdas given here cannot capture anything.
RemoteConfigDataModel With(void (*change)(RemoteConfigDataModel&)) {
    RemoteConfigDataModel r;
    change(r);
    return r;
}

}  // namespace

TEST(InterstitialRuleTest, TimeSinceTheLastAdsLevelsSinceFirstPlayAndForcedShows) {
    const RemoteConfigDataModel noFirstUsers = With([](RemoteConfigDataModel& r) { r.IsFirstUserShowInterstitial = false; });
    const RemoteConfigDataModel noCountLimit = With([](RemoteConfigDataModel& r) { r.InterstitialMaxTimePlay = 0; });
    // Neighbouring rows bracket the limits: an interstitial closed 20 s ago blocks and one closed
    // 30 s ago does not; a rewarded ad blocks at 10 s and no longer at 15 s. Force lifts the
    // cool-downs but not the start grace.
    const Case cases[] = {
        {"skip-ads mode", At(100, 0, 0, 0, false, true, false, true), true, D::SkipAds, false},
        {"first request of the install, first users see none", At(100, 0, 0, 0, false, false, true), true,
         D::FirstInstall, false, noFirstUsers},
        {"first request of the install, first users may see one", At(40, 0, 0, 0, false, false, true), true,
         D::ShowFirst, true},
        {"20 s after the start", At(20, 0, 0, 0, false, false), true, D::FirstGrace, false},
        {"forced does not skip the start grace", At(20, 0, 0, 0, true, false), true, D::FirstGrace, false},
        {"31 s after the start, loaded", At(31, 0, 0, 0, false, false), true, D::ShowFirst, true},
        {"31 s after the start, not loaded", At(31, 0, 0, 0, false, false), false, D::FirstNotLoaded, true},
        {"interstitial closed 20 s ago", At(100, 80, 0), true, D::CoolDown, false},
        {"interstitial closed 20 s ago, forced", At(100, 80, 0, 0, true), true, D::Show, true},
        {"interstitial closed 20 s ago, no count limit", At(100, 80, 0), true, D::Show, true, noCountLimit},
        {"interstitial closed 20 s ago, enough levels since", At(100, 80, 0, 3), true, D::Show, true},
        {"interstitial closed 30 s ago", At(110, 80, 0), true, D::Show, true},
        {"rewarded ad ended 10 s ago", At(100, 0, 90), true, D::CoolDown, false},
        {"rewarded ad ended 10 s ago, forced", At(100, 0, 90, 0, true), true, D::Show, true},
        {"rewarded ad ended 15 s ago", At(105, 0, 90), true, D::Show, true},
        {"cool-downs over, not loaded", At(200, 80, 90), false, D::NotLoaded, true},
    };
    for (const Case& c : cases) {
        int asked = 0;
        const D d = AdsPolicy::DecideInterstitial(c.remote, c.state, [&] {
            ++asked;
            return c.loaded;
        });
        EXPECT_EQ(d, c.expected) << c.name;
        // A refusal such as CoolDown must come before the question about loading; a decision that
        // gets that far asks exactly once.
        EXPECT_EQ(asked, c.asksLoaded ? 1 : 0) << c.name;
        EXPECT_EQ(AdsPolicy::Shows(d), d == D::Show || d == D::ShowFirst) << c.name;
    }
}

TEST(InterstitialRuleTest, AdValuesOutOfRangeTakeTheRecordsDefaults) {
    const RemoteConfigDataModel defaults;
    RemoteConfigDataModel bad;
    bad.InterstitialFirstTimeShow = -4;
    // NaN compares false with every number, so a plain test for less than zero would let it
    // through.
    bad.InterstitialTimeShow = std::numeric_limits<float>::quiet_NaN();
    bad.RewardedTimeShow = std::numeric_limits<float>::infinity();
    bad.RewardedAdsTimeWaitLoad = 3600;  // past what the loading overlay waits
    bad.InterstitialMaxTimePlay = -2;     // meaningful: no cool-downs
    bad.BannerPosition = 7;               // meaningful: top
    const RemoteConfigDataModel r = AdsPolicy::WithAdValuesInRange(bad);
    EXPECT_EQ(r.InterstitialFirstTimeShow, defaults.InterstitialFirstTimeShow);
    EXPECT_EQ(r.InterstitialTimeShow, defaults.InterstitialTimeShow);
    EXPECT_EQ(r.RewardedTimeShow, defaults.RewardedTimeShow);
    EXPECT_EQ(r.RewardedAdsTimeWaitLoad, defaults.RewardedAdsTimeWaitLoad);
    EXPECT_EQ(r.InterstitialMaxTimePlay, -2);
    EXPECT_EQ(r.BannerPosition, 7);

    // Zero is a valid choice here, not a missing value, and a wait of 30 s is still accepted.
    RemoteConfigDataModel good;
    good.InterstitialFirstTimeShow = 0;
    good.RewardedAdsTimeWaitLoad = 30;
    const RemoteConfigDataModel kept = AdsPolicy::WithAdValuesInRange(good);
    EXPECT_EQ(kept.InterstitialFirstTimeShow, 0);
    EXPECT_EQ(kept.RewardedAdsTimeWaitLoad, 30);
}
