#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/Component.h"

namespace Quillfen {

// What the ads policy asks of an ad network. The base does nothing and answers false or 0, so
// with it in place (ads off) every ad request simply finds no ad.
class IAdsController : public Platform::Component {
public:
    using Event = std::function<void()>;

    // Raised by the network, possibly on its own thread.
    Event InitSuccess;
    Event InterstitialShow;
    Event InterstitialShowSuccess;
    Event InterstitialShowFailed;
    Event InterstitialClicked;
    Event InterstitialClosed;
    Event RewardVideoShow;
    Event RewardVideoClosed;
    Event BannerClicked;

    virtual void Initialize(const std::string& /*appID*/, const std::string& /*interstitialID*/,
                            const std::string& /*rewardeID*/, const std::string& /*bannerID*/,
                            bool /*hasUserConsent*/, const std::string& /*abSegment*/,
                            std::int32_t /*bannerPos*/, std::int32_t /*bannerType*/) {}
    virtual void UpdateAdsConsent(bool /*hasUserConsent*/) {}
    virtual bool IsInterstitialAdsLoaded() { return false; }
    virtual void ShowInterstitialAds() {}
    virtual void RequestInterstitialAds() {}
    virtual bool IsRewardedVideoLoaded() { return false; }
    virtual void ShowRewardedVideo(Event /*showSuccess*/, Event /*showFailed*/) {}
    virtual void ChangeAdsSegment(const std::string& /*newABSegment*/) {}
    virtual void UpdateBannerOption(std::int32_t /*bannerPos*/, std::int32_t /*bannerType*/) {}
    virtual void LoadBanner() {}
    virtual bool IsBannerLoaded() { return false; }
    virtual void ShowBanner() {}
    virtual void HideBanner() {}
    virtual std::int32_t GetBannerHeight() { return 0; }
};

}  // namespace Quillfen
