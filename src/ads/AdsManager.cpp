#include "ads/AdsManager.h"

#include "platform/engine/MainThreadQueue.h"

namespace Quillfen {

bool AdsManager::ShowInterstitialAds(bool forceShowAds) {
    (void)forceShowAds;
    return false;
}

void AdsManager::ViewRewardedVideo(Callback viewAdsSuccess, Callback viewAdsFailure, Callback showAdsFailure,
                                   Callback showAdsNotAvailable) {
    (void)viewAdsSuccess;
    (void)viewAdsFailure;
    (void)showAdsFailure;
    if (showAdsNotAvailable) Platform::MainThreadQueue::Post(std::move(showAdsNotAvailable));
}

}  // namespace Quillfen
