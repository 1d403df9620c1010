#pragma once

#include <functional>
#include <map>
#include <string>

namespace Quillfen::Platform {

// Kinds of ads the ad service serves.
enum class AdFormat { Interstitial, Rewarded, Banner };

// What a request for an ad carries: extra key-value pairs ("npa" = "1" asks for
// non-personalised ads only).
struct AdRequest {
    std::map<std::string, std::string> extras;

    bool NonPersonalised() const {
        auto it = extras.find("npa");
        return it != extras.end() && it->second == "1";
    }
};

// A banner's size in density-independent points; the adaptive size takes the full screen width.
struct AdSize {
    enum class Kind { Fixed, AnchoredAdaptivePortrait };
    Kind kind = Kind::Fixed;
    int width = 320;
    int height = 50;

    static AdSize Banner() { return {Kind::Fixed, 320, 50}; }
    static AdSize Leaderboard() { return {Kind::Fixed, 728, 90}; }
    // Full width; the height is the standard or the tablet one (50 or 90 points).
    static AdSize AnchoredAdaptivePortrait(int height) { return {Kind::AnchoredAdaptivePortrait, 0, height}; }
    bool operator==(const AdSize&) const = default;
};

enum class BannerPosition { Top, Bottom };

// One house ad: a song of our own catalogue. `destination` is what a click opens ("song:3").
struct HouseAdCreative {
    std::string title;
    std::string subtitle;
    std::string pictureName;   // sprite name of the song's picture; empty or missing: a drawn tile
    std::string musicResource; // raw-bytes resource of the preview music; empty: silent ad
    std::string destination;
    unsigned accent = 0;       // picks the tile's colours when there is no picture
};

// A full-screen ad being shown, as the ad layer draws it.
struct AdPresentation {
    AdFormat format = AdFormat::Interstitial;
    HouseAdCreative creative;
    bool nonPersonalised = false;
    double elapsed = 0;          // seconds since it opened
    double closeAvailableIn = 0; // seconds until the close button shows (0: shown)
    double rewardIn = 0;         // rewarded: seconds of viewing left before the reward (0: earned)
    bool rewardEarned = false;
};

// A banner on the screen, as the ad layer draws it.
struct BannerPresentation {
    BannerPosition position = BannerPosition::Bottom;
    int widthPixels = 0;
    int heightPixels = 0;
    HouseAdCreative creative;
};

// Notifications of one ad object. They arrive on the ad service's thread; a handler that touches
// the game must move its work to the main thread.
struct AdListener {
    std::function<void()> loaded;
    std::function<void(const std::string& reason)> failedToLoad;
    std::function<void()> opening;  // a banner's opening is a click on it
    std::function<void(const std::string& reason)> failedToShow;
    std::function<void()> earnedReward;
    std::function<void()> closed;
    std::function<void()> clicked;
};

}  // namespace Quillfen::Platform
