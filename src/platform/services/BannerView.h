#pragma once

#include "platform/services/AdObject.h"

namespace Quillfen::Platform {

// A banner of the ad service at the top or the bottom of the screen. It shows once loaded unless
// hidden; a click on it is its "opening" notification.
class BannerView : public AdObject {
public:
    BannerView(std::string unitId, AdSize size, BannerPosition position);

    void Hide();
    // Height on the current screen in pixels.
    int GetHeightInPixels() const;
};

}  // namespace Quillfen::Platform
