/*
 * Tells whether an interstitial may show, from remote limits and a snapshot of times and flags
 * that the caller must keep current, and puts unusable remote ad timings back to their defaults.
 */
#include "ads/AdsPolicy.h"

#include <cmath>

namespace Quillfen {
namespace {

// NaN compares false with both limits, so it needs the isfinite test; 0 and hi themselves are
// kept.
void InRange(float& value, float fallback, float hi) {
    if (!std::isfinite(value) || value < 0 || value > hi) value = fallback;
}

}  // namespace

AdsPolicy::Decision AdsPolicy::DecideInterstitial(const RemoteConfigDataModel& remote, const State& s,
                                                  const std::function<bool()>& isLoaded) {
    if (s.skipAds) return Decision::SkipAds;
    if (s.firstRequestOfInstall && !remote.IsFirstUserShowInterstitial) return Decision::FirstInstall;
    if (!s.wasShownThisRun) {
        if (s.now - s.lastInterstitialClosed < remote.InterstitialFirstTimeShow) return Decision::FirstGrace;
        return isLoaded() ? Decision::ShowFirst : Decision::FirstNotLoaded;
    }
    // A forced request or enough plays skips both cooldowns, but not the first-run checks above.
    // With a 30 s limit, an ad closed at 100 blocks until 130.
    if (!s.forceShowAds && s.countGamePlayAds < remote.InterstitialMaxTimePlay) {
        if (s.now - s.lastInterstitialClosed < remote.InterstitialTimeShow ||
            s.now - s.lastRewardedEnded < remote.RewardedTimeShow)
            return Decision::CoolDown;
    }
    return isLoaded() ? Decision::Show : Decision::NotLoaded;
}

RemoteConfigDataModel AdsPolicy::WithAdValuesInRange(const RemoteConfigDataModel& remote) {
    const RemoteConfigDataModel d;
    RemoteConfigDataModel r = remote;
    InRange(r.InterstitialFirstTimeShow, d.InterstitialFirstTimeShow, MaxAdSeconds);
    InRange(r.InterstitialTimeShow, d.InterstitialTimeShow, MaxAdSeconds);
    InRange(r.RewardedTimeShow, d.RewardedTimeShow, MaxAdSeconds);
    InRange(r.RewardedAdsTimeWaitLoad, d.RewardedAdsTimeWaitLoad, MaxRewardedWait);
    return r;
}

}  // namespace Quillfen
