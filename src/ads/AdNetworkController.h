#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "ads/IAdsController.h"
#include "platform/engine/Routine.h"
#include "platform/services/AdTypes.h"

namespace Quillfen::Platform {
class BannerView;
class InterstitialAd;
class RewardedAd;
}  // namespace Quillfen::Platform

namespace Quillfen {

// Drives our ad service: keeps one interstitial and one rewarded ad loaded, passes the player's
// consent on, turns the service's close and reward notifications into exactly one outcome per
// rewarded show, and loads a banner sized for the screen.
//
// Notifications come on the service's thread: there the controller only sets its flags (under
// m_mutex), raises its events and runs the outcome callbacks of the ads policy, which move their
// own work to the main thread. Ad objects are created, dropped and re-requested on the main
// thread, and the 0.1 s close check and the request delays are routines there.
class AdNetworkController : public IAdsController {
public:
    ~AdNetworkController() override;

    std::string m_appId;
    std::string m_interstitialAdsID;
    std::string m_rewardVideoID;
    std::string m_bannerID;
    Event ShowRewardVideoSuccess;
    Event ShowRewardVideoFailue;
    bool m_isInit = false;
    bool m_hasUserConsent = true;
    bool m_isCompletedReward = false;
    bool m_isCompletedCloseRewardVideo = false;
    std::int32_t m_targetBannerPos = 0;
    std::int32_t m_currentBannerPos = 0;
    std::int32_t m_targetBannerType = -1;
    std::int32_t m_currentBannerType = -1;
    std::int32_t m_bannerHeight = 0;
    Platform::AdSize m_bannerAdSize;
    bool m_isBannerLoaded = false;
    bool m_allowBannerShow = false;
    bool m_isBannerFailedLoad = false;

    // The networks the consent goes to, with the setting each takes.
    static constexpr const char* HOUSE_NETWORK = "house";

    void Initialize(const std::string& appID, const std::string& interstitialID, const std::string& rewardeID,
                    const std::string& bannerID, bool hasUserConsent, const std::string& abSegment,
                    std::int32_t bannerPos, std::int32_t bannerType) override;
    void UpdateAdsConsent(bool hasUserConsent) override;
    bool IsInterstitialAdsLoaded() override;
    void ShowInterstitialAds() override;
    void RequestInterstitialAds() override;
    bool IsRewardedVideoLoaded() override;
    void ShowRewardedVideo(Event showSuccess, Event showFailed) override;
    void UpdateBannerOption(std::int32_t bannerPos, std::int32_t bannerType) override;
    void LoadBanner() override;
    bool IsBannerLoaded() override;
    void ShowBanner() override;
    void HideBanner() override;
    std::int32_t GetBannerHeight() override;

    // State for tests and tools.
    bool HasInterstitialObject() const { return m_interstitialAd != nullptr; }
    bool HasRewardedObject() const { return m_rewardedAd != nullptr; }
    bool HasBannerView() const { return m_bannerView != nullptr; }

protected:
    void OnDestroy() override;

private:
    Platform::AdRequest CreateAdRequest() const;
    void RequestRewardedVideo(float delay);
    Platform::Routine IERequestRewardedVideo(float delay);
    Platform::Routine IECheckCloseRewardVideo(std::uint64_t generation);
    void CreateRewardedVideo();
    void WorkOutBannerSize();
    // Runs the success or the failure callback of the show in progress, once per show.
    void FinishRewardedShow(std::uint64_t show, bool success);
    void DropRewarded(std::uint64_t generation);
    // Work for the main thread, skipped once the controller is gone.
    void OnMain(std::function<void()> work);

    std::shared_ptr<Platform::InterstitialAd> m_interstitialAd;
    std::shared_ptr<Platform::RewardedAd> m_rewardedAd;
    std::shared_ptr<Platform::BannerView> m_bannerView;

    std::mutex m_mutex;  // the flags and callbacks the service thread touches
    std::uint64_t m_rewardedGeneration = 0;
    std::uint64_t m_interstitialGeneration = 0;
    std::uint64_t m_bannerGeneration = 0;
    std::uint64_t m_showCount = 0;
    std::uint64_t m_finishedShow = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Quillfen
