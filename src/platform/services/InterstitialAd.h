#pragma once

#include <memory>
#include <string>

#include "platform/services/AdTypes.h"

namespace Quillfen::Platform {

struct AdUnit;

// A full-screen ad of the ad service for one unit id: load it with a request, show it once it
// has loaded. Its notifications (AdListener) arrive on the service's thread; none arrives after
// Destroy.
class InterstitialAd {
public:
    explicit InterstitialAd(std::string unitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    void SetListener(AdListener listener);
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    void Show();
    void Destroy();

private:
    std::shared_ptr<AdUnit> m_unit;
};

}  // namespace Quillfen::Platform
