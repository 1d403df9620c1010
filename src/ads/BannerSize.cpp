/*
 * Picks the banner for a screen and works out its height in pixels; the tablet test sets the
 * points used for both.
 */
#include "ads/BannerSize.h"

#include <algorithm>
#include <cmath>

namespace Quillfen {

bool BannerSize::IsTablet(int screenWidth, int screenHeight, float dpi) {
    // Keeps the divisions below from dividing by zero; such a screen counts as a phone.
    if (dpi <= 0 || screenWidth <= 0 || screenHeight <= 0) return false;
    const double w = screenWidth / static_cast<double>(dpi);
    const double h = screenHeight / static_cast<double>(dpi);
    const double diagonal = std::sqrt(w * w + h * h);
    const double ratio = static_cast<double>(std::max(screenWidth, screenHeight)) / std::min(screenWidth, screenHeight);
    // 1080 x 2400 at 400 dpi measures 6.58 inches, but its ratio of 2.22 makes it a phone.
    return diagonal > 6.5 && ratio < 2.0;
}

std::int32_t BannerSize::RoundHalfToEven(double value) {
    return static_cast<std::int32_t>(std::nearbyint(value));  // the default rounding mode rounds halves to even
}

BannerSize BannerSize::For(int screenWidth, int screenHeight, float dpi, std::int32_t bannerType) {
    BannerSize result;
    result.tablet = IsTablet(screenWidth, screenHeight, dpi);
    const int points = result.tablet ? 90 : 50;
    if (bannerType == 1) {
        result.size = Platform::AdSize::AnchoredAdaptivePortrait(points);
    } else {
        result.size = result.tablet ? Platform::AdSize::Leaderboard() : Platform::AdSize::Banner();
    }
    // At 328 dpi, 50 points give 102.5 and so 102; at 312 dpi, 97.5 gives 98.
    result.heightPixels = RoundHalfToEven(static_cast<double>(dpi) * points / 160.0);
    return result;
}

}  // namespace Quillfen
