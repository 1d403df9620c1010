#pragma once

#include <cstdint>
#include <functional>

#include "data/RemoteConfigDataModel.h"

namespace Quillfen {

// The rules of when an ad may show, without a scene: the interstitial decision and the ranges the
// remote ad values must keep.
class AdsPolicy {
public:
    // What ShowInterstitialAds decides, in the order it checks.
    enum class Decision {
        SkipAds,           // the tester's skip-ads mode: no ad
        FirstInstall,      // the very first request of the installation, and first users see none
        FirstGrace,        // first interstitial of the run, too soon after the start
        ShowFirst,         // first interstitial of the run, loaded: show
        FirstNotLoaded,    // first interstitial of the run, not loaded (no new request on this path)
        CoolDown,          // too soon after the last interstitial or rewarded ad
        Show,              // loaded: show
        NotLoaded,         // not loaded: request one
    };

    struct State {
        bool skipAds = false;
        bool firstRequestOfInstall = false;  // the preference "first_time_joingame_show_ads" is 0
        bool wasShownThisRun = false;        // m_wasShowAsdFirstTime
        double now = 0;                      // running seconds
        double lastInterstitialClosed = 0;   // m_countTimeInterstitialAds
        double lastRewardedEnded = 0;        // m_countTimeRewardedAds
        std::int32_t countGamePlayAds = 0;
        bool forceShowAds = false;
    };

    // isLoaded is asked only when the rule gets that far (asking may start a request).
    static Decision DecideInterstitial(const RemoteConfigDataModel& remote, const State& state,
                                       const std::function<bool()>& isLoaded);
    static bool Shows(Decision d) { return d == Decision::ShowFirst || d == Decision::Show; }

    // The record with every ad value that is out of range (not finite, negative, or a wait past
    // what the loading overlay allows) put back to its default.
    static RemoteConfigDataModel WithAdValuesInRange(const RemoteConfigDataModel& remote);
    // Longest wait for a rewarded ad: the loading overlay gives up after 30 s.
    static constexpr float MaxRewardedWait = 30.0f;
    // Longest time any ad timing may name.
    static constexpr float MaxAdSeconds = 86400.0f;
};

}  // namespace Quillfen
