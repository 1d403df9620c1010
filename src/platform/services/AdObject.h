#pragma once

#include <memory>
#include <string>

#include "platform/services/AdTypes.h"

namespace Quillfen::Platform {

struct AdUnit;

// One ad of the ad service for one unit id: load it with a request, show it once it has loaded.
// Its notifications (AdListener) arrive on the service's thread; none arrives after Destroy.
class AdObject {
public:
    virtual ~AdObject();
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;

    void SetListener(AdListener listener);
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    void Show();
    void Destroy();

protected:
    AdObject(AdFormat format, std::string unitId);
    std::shared_ptr<AdUnit> m_unit;
};

}  // namespace Quillfen::Platform
