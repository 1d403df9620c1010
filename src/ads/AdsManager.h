#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/AdsPolicy.h"
#include "core/SingletonMono.h"
#include "data/RemoteConfigDataModel.h"
#include "platform/engine/Routine.h"

namespace Quillfen {

class IAdsController;

// The one place that decides whether an ad may show: owns the ad network controller, applies the
// interstitial rules, runs the rewarded-ad flow for every reward of the game (with a wait for an
// ad still loading, the no-ad notice and three outcome callbacks, each run on the main thread),
// exposes the banner and turns the controller's ad events into analytics events.
class AdsManager : public SingletonMono<AdsManager> {
public:
    using Callback = std::function<void()>;

    // The controller in force (the ad network's, or the do-nothing base when ads are off).
    static inline IAdsController* CurrentAdsController = nullptr;
    static inline std::string ADS_CONSENT = "1";

    // Play counter compared with InterstitialMaxTimePlay; nothing raises it.
    std::int32_t CountGamePlayAds = 0;

    // The wait for a rewarded ad that is still loading shows the loading overlay; the overlay is
    // a screen of its own, wired here by whoever provides it.
    struct WaitOverlay {
        std::function<void()> show;  // keep-loading form, no cancel button
        std::function<void()> hide;  // without running its actions
    };
    static inline WaitOverlay LoadingOverlay;
    // Opens the notification popup with a translated title and text ("FAILED", "NO_ADS_AVAILABLE").
    static inline std::function<void()> ShowNoAdsNotice;

    // A click on a house ad asks for that song's row on the home screen: the song is kept here
    // until the home screen takes it, and the in-game event below carries its id.
    static constexpr const char* HOUSE_AD_SONG_CLICKED = "HouseAdSongClicked";
    static inline std::optional<std::int32_t> PendingHouseAdSong;

    // Makes the game manager hand every applied remote record to this manager.
    static void Register();

    void SetupConfig(const RemoteConfigDataModel& remoteConfigData);
    bool Initialize(const RemoteConfigDataModel& remoteConfigData);
    bool ShowInterstitialAds(bool forceShowAds);
    void ViewRewardedVideo(Callback viewAdsSuccess, Callback viewAdsFailure, Callback showAdsFailure,
                           bool showAdsNotAvailable);
    // The same for callers that handle "no ad" themselves: instead of the notice,
    // showAdsNotAvailable runs (on the main thread, after showAdsFailure) when no ad could be shown.
    void ViewRewardedVideo(Callback viewAdsSuccess, Callback viewAdsFailure, Callback showAdsFailure,
                           Callback showAdsNotAvailable);
    bool HasVideoRewawrded();
    std::int32_t GetBannerHeight();
    void ShowBanner();
    void HideBanner();

    bool IsInit() const { return m_isInit; }
    // A rewarded request is waiting for its ad or being shown.
    bool IsRewardedInProgress() const { return m_rewardedInProgress; }
    bool IsWaitingForRewarded() const { return m_waiting; }
    const RemoteConfigDataModel& RemoteData() const { return m_remoteData; }
    double LastInterstitialClosed() const { return m_countTimeInterstitialAds; }
    double LastRewardedEnded() const { return m_countTimeRewardedAds; }
    bool WasShowAdsFirstTime() const { return m_wasShowAsdFirstTime; }
    // Running seconds since the program started (frame time, so stepped runs are exact).
    static double Now();

protected:
    void Update() override;
    void OnDestroy() override;

private:
    struct Outcomes {
        Callback success;
        Callback failure;
        Callback notShown;
    };
    Outcomes Wrap(Callback viewAdsSuccess, Callback viewAdsFailure, Callback showAdsFailure);
    void NoAdsToShow(const Outcomes& outcomes, bool showAdsNotAvailable);
    Platform::Routine IEWaitToShowRewarded(Outcomes outcomes, bool showAdsNotAvailable);
    void AttachTracking();
    void NoNetworkCheck();
    void RefreshHouseAds();
    void OnMain(std::function<void()> work);

    bool m_isInit = false;
    double m_countTimeInterstitialAds = 0;
    double m_countTimeRewardedAds = 0;
    bool m_wasShowAsdFirstTime = false;
    RemoteConfigDataModel m_remoteData;
    bool m_adsOff = false;
    bool m_rewardedInProgress = false;
    bool m_waiting = false;
    std::int32_t m_houseAdsCatalogue = -1;
    std::size_t m_houseAdsCount = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Quillfen
