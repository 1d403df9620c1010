#pragma once

#include <functional>

#include "core/SingletonMono.h"

namespace Quillfen {

// Interim ads layer: no ad service yet, so no interstitial is ever shown and a rewarded video is
// never available. Callers already go through here, so the real layer takes over unchanged.
class AdsManager : public SingletonMono<AdsManager> {
public:
    using Callback = std::function<void()>;

    // Whether an interstitial was shown (never, for now).
    bool ShowInterstitialAds(bool forceShowAds);
    // The one way to grant anything for a rewarded ad; every callback runs on the main thread,
    // later, never inside this call. Without an ad service: showAdsNotAvailable.
    void ViewRewardedVideo(Callback viewAdsSuccess, Callback viewAdsFailure, Callback showAdsFailure,
                           Callback showAdsNotAvailable);
};

}  // namespace Quillfen
