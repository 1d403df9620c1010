#pragma once

#include <memory>
#include <string>

#include "platform/services/AdTypes.h"

namespace Quillfen::Platform {

struct AdUnit;

// A banner of the ad service at the top or the bottom of the screen. It shows once loaded unless
// hidden; a click on it is its "opening" notification.
class BannerView {
public:
    BannerView(std::string unitId, AdSize size, BannerPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void SetListener(AdListener listener);
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    void Show();
    void Hide();
    void Destroy();
    // Height on the current screen in pixels.
    int GetHeightInPixels() const;

private:
    std::shared_ptr<AdUnit> m_unit;
};

}  // namespace Quillfen::Platform
