/*
 * Requests, shows and replaces the ads behind the controller interface. Initialize starts the
 * service; its answer is moved to the main thread, which passes consent on and requests the first
 * interstitial and rewarded ad. Closing or failing drops an ad object, and later queries or the
 * close handling create the next one. Generation numbers tie notifications and drops to the ad
 * they came from, while show numbers tie an outcome to one rewarded show. Flags shared with the
 * service thread are guarded by m_mutex, which is released before callbacks run.
 */
#include "ads/AdNetworkController.h"

#include <utility>

#include "ads/BannerSize.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Screen.h"
#include "platform/services/AdService.h"
#include "platform/services/BannerView.h"
#include "platform/services/InterstitialAd.h"
#include "platform/services/RewardedAd.h"

namespace Quillfen {

using Platform::AdService;
using Platform::MainThreadQueue;

namespace {

// Grace period after a close, because the reward notification may arrive after it.
constexpr float kCloseCheckSeconds = 0.1f;
constexpr float kRewardedRequestAfterClose = 2.0f;

}  // namespace

AdNetworkController::~AdNetworkController() {
    *m_alive = false;
}

void AdNetworkController::OnDestroy() {
    *m_alive = false;
    // Destroyed ad objects report nothing more, so no notification reaches a controller that is gone.
    if (m_bannerView) m_bannerView->Destroy();
    m_bannerView.reset();
    m_interstitialAd.reset();
    m_rewardedAd.reset();
}

// The work carries a shared copy of the alive flag. The flag outlives the controller, so the test
// stays valid when the queue runs after destruction.
void AdNetworkController::OnMain(std::function<void()> work) {
    MainThreadQueue::Post([alive = m_alive, work = std::move(work)] {
        if (*alive) work();
    });
}

Platform::AdRequest AdNetworkController::CreateAdRequest() const {
    Platform::AdRequest request;
    // The value is inverted: consent true sends "0", consent false sends "1". It is read per
    // request, so a change of consent affects only ads requested afterwards.
    request.extras["npa"] = std::string(1, m_hasUserConsent ? '0' : '1');
    return request;
}

void AdNetworkController::Initialize(const std::string& appID, const std::string& interstitialID,
                                     const std::string& rewardeID, const std::string& bannerID,
                                     bool hasUserConsent, const std::string& /*abSegment*/,
                                     std::int32_t bannerPos, std::int32_t bannerType) {
    // Only the first call counts; later ones are ignored even with other IDs.
    if (m_isInit) return;
    m_isInit = true;
    m_appId = appID;
    m_interstitialAdsID = interstitialID;
    m_rewardVideoID = rewardeID;
    m_bannerID = bannerID;
    m_targetBannerPos = bannerPos;
    m_targetBannerType = bannerType;
    m_hasUserConsent = hasUserConsent;
    // The service's answer is queued for the main thread and the alive flag is tested there.
    // Consent goes out before the first two requests so that they are made under it.
    AdService::Initialize([this, alive = m_alive] {
        MainThreadQueue::Post([this, alive] {
            if (!*alive) return;
            UpdateAdsConsent(m_hasUserConsent);
            RequestInterstitialAds();
            RequestRewardedVideo(0);
            if (InitSuccess) InitSuccess();
        });
    });
}

void AdNetworkController::UpdateAdsConsent(bool hasUserConsent) {
    m_hasUserConsent = hasUserConsent;
    AdService::SetNetworkConsent(HOUSE_NETWORK, "consent", hasUserConsent ? "1" : "0");
}

// Interstitial

void AdNetworkController::RequestInterstitialAds() {
    // An existing object may be loading, loaded or on screen. It has to be dropped before another
    // can be requested.
    if (m_interstitialAd) return;
    auto ad = std::make_shared<Platform::InterstitialAd>(m_interstitialAdsID);
    const std::uint64_t generation = ++m_interstitialGeneration;
    // A drop is queued, so it can run after its ad was replaced. A drop made for generation 1 does
    // nothing once generation 2 is in force.
    auto drop = [this, generation] {
        if (generation != m_interstitialGeneration) return;
        m_interstitialAd.reset();
    };
    Platform::AdListener listener;
    listener.opening = [this] {
        if (InterstitialShow) InterstitialShow();
    };
    listener.closed = [this, drop] {
        if (InterstitialClosed) InterstitialClosed();
        // Dropping comes first, since the request returns at once while an object is still held.
        OnMain([this, drop] {
            drop();
            RequestInterstitialAds();
        });
    };
    // A failed load is dropped; the next loaded-query asks again. An ad that could not be shown
    // is used up the same way.
    listener.failedToLoad = [this, drop](const std::string&) { OnMain(drop); };
    listener.failedToShow = [this, drop](const std::string&) { OnMain(drop); };
    ad->SetListener(std::move(listener));
    m_interstitialAd = ad;
    ad->LoadAd(CreateAdRequest());
}

bool AdNetworkController::IsInterstitialAdsLoaded() {
    if (m_interstitialAd && m_interstitialAd->IsLoaded()) return true;
    // The query has a side effect: with no ad object it starts a load, so a later query can
    // succeed.
    RequestInterstitialAds();
    return false;
}

void AdNetworkController::ShowInterstitialAds() {
    if (m_interstitialAd) m_interstitialAd->Show();
}

// Rewarded

void AdNetworkController::RequestRewardedVideo(float delay) {
    // Without an active controller no routine can run, so a delayed request is left out. The next
    // loaded-query asks with delay 0 and creates the ad directly.
    if (IsActiveAndEnabled()) {
        StartRoutine(IERequestRewardedVideo(delay));
    } else if (delay <= 0 && !m_rewardedAd) {
        CreateRewardedVideo();
    }
}

Platform::Routine AdNetworkController::IERequestRewardedVideo(float delay) {
    if (delay > 0) co_await Platform::WaitForSecondsRealtime(delay);
    // Tested after the wait because a loaded-query during the delay may already have created an
    // ad.
    if (!m_rewardedAd) CreateRewardedVideo();
}

void AdNetworkController::CreateRewardedVideo() {
    auto ad = std::make_shared<Platform::RewardedAd>(m_rewardVideoID);
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(m_mutex);
        generation = ++m_rewardedGeneration;
    }
    // Each notification first checks that it comes from the ad in force.
    auto current = [this, generation](std::uint64_t* show) {
        // The show number is read under the same lock as the generation test, so both describe the
        // same moment.
        std::lock_guard lock(m_mutex);
        if (show != nullptr) *show = m_showCount;
        return generation == m_rewardedGeneration;
    };
    Platform::AdListener listener;
    listener.failedToLoad = [this, generation](const std::string&) {
        OnMain([this, generation] { DropRewarded(generation); });
    };
    listener.opening = [this, current] {
        if (current(nullptr) && RewardVideoShow) RewardVideoShow();
    };
    listener.failedToShow = [this, current, generation](const std::string&) {
        std::uint64_t show = 0;
        if (!current(&show)) return;
        FinishRewardedShow(show, false);
        OnMain([this, generation] { DropRewarded(generation); });
    };
    listener.earnedReward = [this, generation] {
        std::uint64_t show = 0;
        bool deliver = false;
        {
            std::lock_guard lock(m_mutex);
            if (generation != m_rewardedGeneration) return;
            m_isCompletedReward = true;
            // Reward and close come in either order. If the close came first, the reward completes
            // the pair and success is delivered here; otherwise the flag waits for the close
            // check. Clearing both flags keeps that check from delivering again.
            if (m_isCompletedCloseRewardVideo) {
                m_isCompletedReward = m_isCompletedCloseRewardVideo = false;
                deliver = true;
            }
            show = m_showCount;
        }
        // Called after the lock is released, because FinishRewardedShow takes the same
        // non-recursive mutex.
        if (deliver) FinishRewardedShow(show, true);
    };
    listener.closed = [this, generation] {
        bool startCheck = false;
        {
            std::lock_guard lock(m_mutex);
            if (generation != m_rewardedGeneration) return;
            // A second close while the first one is being checked needs no check of its own.
            startCheck = !m_isCompletedCloseRewardVideo;
            m_isCompletedCloseRewardVideo = true;
        }
        if (startCheck) OnMain([this, generation] { StartRoutine(IECheckCloseRewardVideo(generation)); });
        if (RewardVideoClosed) RewardVideoClosed();
    };
    ad->SetListener(std::move(listener));
    m_rewardedAd = ad;
    ad->LoadAd(CreateAdRequest());
}

// Settles a show 0.1 s after its close. A reward that came before the close gives success here,
// and no reward by now gives failure. One that came 0.05 s after the close was delivered by
// earnedReward, so only the replacement of the ad remains.
Platform::Routine AdNetworkController::IECheckCloseRewardVideo(std::uint64_t generation) {
    co_await Platform::WaitForSecondsRealtime(kCloseCheckSeconds);
    std::uint64_t show = 0;
    bool deliver = false;
    bool success = false;
    {
        std::lock_guard lock(m_mutex);
        if (generation == m_rewardedGeneration && m_isCompletedCloseRewardVideo) {
            success = m_isCompletedReward;
            m_isCompletedReward = m_isCompletedCloseRewardVideo = false;
            deliver = true;
            show = m_showCount;
        }
    }
    if (deliver) FinishRewardedShow(show, success);
    // The used ad must go before the new request, which creates one only when none is held.
    DropRewarded(generation);
    RequestRewardedVideo(kRewardedRequestAfterClose);
}

void AdNetworkController::DropRewarded(std::uint64_t generation) {
    {
        std::lock_guard lock(m_mutex);
        if (generation != m_rewardedGeneration) return;
        ++m_rewardedGeneration;  // whatever the old ad still reports is ignored
    }
    m_rewardedAd.reset();
}

void AdNetworkController::FinishRewardedShow(std::uint64_t show, bool success) {
    Event outcome;
    {
        std::lock_guard lock(m_mutex);
        // Show numbers start at 1, so 0 means nothing was shown yet. Once show 3 has finished,
        // another report for 3 fails the test 3 <= 3 and runs no callback.
        if (show == 0 || show <= m_finishedShow) return;
        m_finishedShow = show;
        // The callback is moved out and run without the lock, so it may start another show. Both
        // members are cleared, so the unused callback cannot fire later.
        outcome = success ? std::move(ShowRewardVideoSuccess) : std::move(ShowRewardVideoFailue);
        ShowRewardVideoSuccess = nullptr;
        ShowRewardVideoFailue = nullptr;
    }
    if (outcome) outcome();
}

bool AdNetworkController::IsRewardedVideoLoaded() {
    if (m_rewardedAd && m_rewardedAd->IsLoaded()) return true;
    RequestRewardedVideo(0);
    return false;
}

void AdNetworkController::ShowRewardedVideo(Event showSuccess, Event showFailed) {
    std::uint64_t show = 0;
    {
        std::lock_guard lock(m_mutex);
        // Flags left by an earlier show must not decide this one.
        m_isCompletedReward = m_isCompletedCloseRewardVideo = false;
        ShowRewardVideoSuccess = std::move(showSuccess);
        ShowRewardVideoFailue = std::move(showFailed);
        show = ++m_showCount;
    }
    if (!m_rewardedAd) {
        // With no ad object the failure callback runs at once, inside this call.
        FinishRewardedShow(show, false);
        return;
    }
    m_rewardedAd->Show();
}

// Banner

void AdNetworkController::WorkOutBannerSize() {
    const BannerSize size = BannerSize::For(Platform::Screen::Width(), Platform::Screen::Height(),
                                            AdService::ScreenDpi(), m_targetBannerType);
    m_bannerAdSize = size.size;
    m_bannerHeight = size.heightPixels;
}

void AdNetworkController::UpdateBannerOption(std::int32_t bannerPos, std::int32_t bannerType) {
    if (!m_isInit) return;
    m_targetBannerPos = bannerPos;
    m_targetBannerType = bannerType;
    std::lock_guard lock(m_mutex);
    // Only removes a view that no longer fits; LoadBanner builds the next one. After a change from
    // position 1 to 2 the current position stays 1, and that difference makes LoadBanner go ahead.
    const bool changed = bannerPos != m_currentBannerPos || bannerType != m_currentBannerType;
    // No banner wanted: a view still loading goes too, or it would show up later.
    if ((bannerPos == 0 && m_bannerView) || (bannerPos != 0 && m_isBannerLoaded && changed)) {
        m_isBannerLoaded = false;
        if (m_bannerView) m_bannerView->Destroy();
        m_bannerView.reset();
    }
}

void AdNetworkController::LoadBanner() {
    if (!m_isInit || m_targetBannerPos == 0) return;
    {
        std::lock_guard lock(m_mutex);
        // A view for the same position and type is kept, even while loading, unless its load
        // failed.
        if (m_targetBannerPos == m_currentBannerPos && m_targetBannerType == m_currentBannerType &&
            !m_isBannerFailedLoad && m_bannerView)
            return;
        m_isBannerLoaded = false;
        m_isBannerFailedLoad = false;
    }
    if (m_bannerView) m_bannerView->Destroy();
    m_bannerView.reset();
    if (m_bannerHeight == 0) WorkOutBannerSize();
    m_currentBannerPos = m_targetBannerPos;
    m_currentBannerType = m_targetBannerType;
    // Position 1 is the bottom; other nonzero values mean the top.
    const auto position = m_currentBannerPos == 1 ? Platform::BannerPosition::Bottom : Platform::BannerPosition::Top;
    auto view = std::make_shared<Platform::BannerView>(m_bannerID, m_bannerAdSize, position);
    // The view's own height replaces the calculated one.
    m_bannerHeight = view->GetHeightInPixels();
    // The view holds this listener, so a shared pointer here would keep the view alive through
    // itself.
    std::weak_ptr<Platform::BannerView> weak = view;
    Platform::AdListener listener;
    listener.loaded = [this, weak] {
        bool allow = false;
        {
            std::lock_guard lock(m_mutex);
            m_isBannerLoaded = true;
            allow = m_allowBannerShow;
        }
        // Without a ShowBanner call a loaded banner stays hidden, for example when only its height
        // was asked for.
        if (auto v = weak.lock(); v && !allow) v->Hide();
    };
    listener.failedToLoad = [this](const std::string&) {
        std::lock_guard lock(m_mutex);
        m_isBannerFailedLoad = true;
    };
    listener.opening = [this] {
        if (BannerClicked) BannerClicked();
    };
    view->SetListener(std::move(listener));
    m_bannerView = view;
    view->LoadAd(CreateAdRequest());
}

bool AdNetworkController::IsBannerLoaded() {
    std::lock_guard lock(m_mutex);
    return m_isBannerLoaded;
}

void AdNetworkController::ShowBanner() {
    bool loaded = false;
    {
        std::lock_guard lock(m_mutex);
        m_allowBannerShow = true;
        loaded = m_isBannerLoaded;
    }
    // A banner still loading shows once loaded, even if a hide came while it loaded.
    if (m_bannerView) m_bannerView->Show();
    if (!loaded || !m_bannerView) LoadBanner();
}

void AdNetworkController::HideBanner() {
    {
        std::lock_guard lock(m_mutex);
        m_allowBannerShow = false;
    }
    if (m_bannerView) m_bannerView->Hide();
}

std::int32_t AdNetworkController::GetBannerHeight() {
    // The calculated height serves as the answer until a view exists; with position 0 no view is
    // made.
    if (m_bannerHeight == 0) {
        WorkOutBannerSize();
        LoadBanner();
    }
    return m_bannerHeight;
}

}  // namespace Quillfen
