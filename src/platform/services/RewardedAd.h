#pragma once

#include <memory>
#include <string>

#include "platform/services/AdTypes.h"

namespace Quillfen::Platform {

struct AdUnit;

// A full-screen ad of the ad service for one unit id: load it with a request, show it once it
// has loaded. Its notifications (AdListener) arrive on the service's thread; none arrives after
// Destroy.
class RewardedAd {
public:
    explicit RewardedAd(std::string unitId);
    ~RewardedAd();
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

    void SetListener(AdListener listener);
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    void Show();
    void Destroy();

private:
    std::shared_ptr<AdUnit> m_unit;
};

}  // namespace Quillfen::Platform
