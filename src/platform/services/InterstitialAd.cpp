/*
 * Obtains an interstitial unit from AdService, keeps it in m_unit and passes the listener, loading
 * and showing on under it. The destructor runs Destroy as well, so a caller need not do so before
 * letting the ad go.
 */
#include "platform/services/InterstitialAd.h"

#include "platform/services/AdService.h"

namespace Quillfen::Platform {

InterstitialAd::InterstitialAd(std::string unitId) : m_unit(AdService::CreateUnit(AdFormat::Interstitial, std::move(unitId))) {}

InterstitialAd::~InterstitialAd() {
    Destroy();
}

void InterstitialAd::SetListener(AdListener listener) {
    AdService::SetListener(m_unit, std::move(listener));
}

void InterstitialAd::LoadAd(const AdRequest& request) {
    AdService::Load(m_unit, request);
}

bool InterstitialAd::IsLoaded() const {
    return AdService::IsLoaded(m_unit);
}

void InterstitialAd::Show() {
    AdService::Show(m_unit);
}

void InterstitialAd::Destroy() {
    AdService::Destroy(m_unit);
}

}  // namespace Quillfen::Platform
