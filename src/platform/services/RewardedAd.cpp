/*
 * Forwards the operations of a rewarded ad to AdService, naming the ad by the unit that the
 * constructor creates; the destructor goes through Destroy(), so the unit is given up together
 * with the object.
 */
#include "platform/services/RewardedAd.h"

#include "platform/services/AdService.h"

namespace Quillfen::Platform {

RewardedAd::RewardedAd(std::string unitId) : m_unit(AdService::CreateUnit(AdFormat::Rewarded, std::move(unitId))) {}

RewardedAd::~RewardedAd() {
    Destroy();
}

void RewardedAd::SetListener(AdListener listener) {
    AdService::SetListener(m_unit, std::move(listener));
}

void RewardedAd::LoadAd(const AdRequest& request) {
    AdService::Load(m_unit, request);
}

bool RewardedAd::IsLoaded() const {
    return AdService::IsLoaded(m_unit);
}

void RewardedAd::Show() {
    AdService::Show(m_unit);
}

void RewardedAd::Destroy() {
    AdService::Destroy(m_unit);
}

}  // namespace Quillfen::Platform
