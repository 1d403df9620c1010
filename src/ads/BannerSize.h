#pragma once

#include <cstdint>

#include "platform/services/AdTypes.h"

namespace Quillfen {

// The banner chosen for a screen: tablets (diagonal over 6.5 inches, sides less than 2 : 1) get
// the 90-point banner, phones the 50-point one; type 1 is the anchored adaptive banner at full
// width, any other type the fixed leaderboard or standard banner.
struct BannerSize {
    Platform::AdSize size;
    std::int32_t heightPixels = 0;  // dpi x points / 160, to the nearest, halves to even
    bool tablet = false;

    static BannerSize For(int screenWidth, int screenHeight, float dpi, std::int32_t bannerType);
    static bool IsTablet(int screenWidth, int screenHeight, float dpi);
    static std::int32_t RoundHalfToEven(double value);
};

}  // namespace Quillfen
