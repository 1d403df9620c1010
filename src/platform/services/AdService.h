#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/AdServiceSettings.h"
#include "platform/services/AdTypes.h"

namespace Quillfen::Platform {

struct AdUnit;

// Our own ad network: house ads for songs of the game's catalogue. It behaves like a phone ad
// service: ads load with latency and sometimes do not fill, every notification arrives on the
// service's own thread, a viewer may close a rewarded ad before its reward, and notifications may
// come late or twice (all set by AdServiceSettings).
//
// Time: the service keeps its own clock, moved on by the frame loop with the unscaled frame time,
// so headless runs and tests complete ads on the virtual clock. Notifications that fall due in a
// frame are handed to the service thread in that frame, and the frame waits until they have been
// delivered, so a run is the same on every machine.
//
// Viewer: headless, a simulated viewer watches every full-screen ad to the end and closes it once
// it may (ViewerDelay later). In the window the player is the viewer: the ad layer draws the ad and
// calls PressClose / PressAd / PressBanner.
class AdService {
public:
    // Main thread. Starts the service; onComplete runs on the service thread after InitLatency.
    static void Initialize(std::function<void()> onComplete);
    static bool IsInitialized();

    static void SetSettings(const AdServiceSettings& settings);
    static AdServiceSettings Settings();
    // Headless (true, the default) or a player in front of the window (false).
    static void SetSimulatedViewer(bool simulated);
    static bool IsSimulatedViewer();

    // The songs the house ads show, in rotation.
    static void SetInventory(std::vector<HouseAdCreative> creatives);
    // What a click on an ad opens (its destination); called on the service thread.
    static void SetDestinationHandler(std::function<void(const std::string& destination)> handler);

    // Consent settings of the networks the service mediates (ours reads "house"/"consent").
    static void SetNetworkConsent(const std::string& network, const std::string& key, const std::string& value);
    static std::optional<std::string> NetworkConsent(const std::string& network, const std::string& key);

    // The service's clock in seconds.
    static double Now();

    // The full-screen ad being shown, if any, and the banners on the screen (for the ad layer).
    static std::optional<AdPresentation> Presentation();
    static std::vector<BannerPresentation> Banners();
    // The player's hands on the ad layer (main thread).
    static void PressClose();
    static void PressAd();
    static void PressBanner(BannerPosition position);

    // Requests served so far and how many asked for non-personalised ads (for tools and tests).
    static int RequestCount();
    static int NonPersonalisedRequestCount();
    // Screen density for banner sizes (dots per inch); 160 until the window sets it.
    static void SetScreenDpi(float dpi);
    static float ScreenDpi();

    // Used by the ad objects.
    static std::shared_ptr<AdUnit> CreateUnit(AdFormat format, std::string unitId);
    static void Load(const std::shared_ptr<AdUnit>& unit, const AdRequest& request);
    static bool IsLoaded(const std::shared_ptr<AdUnit>& unit);
    static void Show(const std::shared_ptr<AdUnit>& unit);
    static void Hide(const std::shared_ptr<AdUnit>& unit);
    static void Destroy(const std::shared_ptr<AdUnit>& unit);
    static void SetListener(const std::shared_ptr<AdUnit>& unit, AdListener listener);
    static void SetBannerLayout(const std::shared_ptr<AdUnit>& unit, AdSize size, BannerPosition position);
    static int BannerHeightPixels(const std::shared_ptr<AdUnit>& unit);

    // Pixel size of a banner size on the current screen.
    static int PixelsOf(int points, float dpi);
};

}  // namespace Quillfen::Platform
