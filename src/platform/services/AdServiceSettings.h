#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Quillfen::Platform {

// How the house-ad service behaves: how often and how fast ads fill, and the faults a real ad
// network shows now and then. Read from the packaged text "Services/AdService", or from the file
// named by QUILLFEN_AD_SERVICE; tests set it directly. Rates are chances from 0 to 1, times are
// seconds.
struct AdServiceSettings {
    std::uint32_t Seed = 1;
    float InitLatency = 0.5f;
    float FillRate = 0.9f;
    float LoadLatency = 1.5f;
    float LoadLatencyJitter = 1.0f;
    // A show that fails at once (failed-to-show notification, nothing drawn).
    float ShowFailureRate = 0.0f;
    // The viewer of a rewarded ad closes it before the reward (headless viewer only; in the window
    // the player decides).
    float CloseBeforeRewardRate = 0.0f;
    // The reward (or an interstitial's close) is reported after the close, this much later.
    float LateNotificationRate = 0.0f;
    float LateNotificationDelay = 0.5f;
    // A notification (reward, close) is reported twice.
    float DoubleNotificationRate = 0.0f;
    // Seconds before an interstitial's close button shows.
    float InterstitialCloseAfter = 5.0f;
    // Seconds of a rewarded ad before the reward is earned.
    float RewardedDuration = 15.0f;
    // The headless viewer closes an ad this long after it may.
    float ViewerDelay = 0.5f;

    // Values out of range are brought into it (rates 0..1, times 0..600 s); a number that is not
    // finite keeps the default.
    void Clamp();
    // Parses a settings text over the defaults; false with the reason when it is not a JSON object.
    static bool FromText(std::string_view text, AdServiceSettings& out, std::string* error = nullptr);
    // The packaged settings, or the tester's file; defaults, with one log line, when unreadable.
    static AdServiceSettings Load();

    template <class Self, class V>
    static void Fields(Self& self, V& v) {
        v("Seed", self.Seed);
        v("InitLatency", self.InitLatency);
        v("FillRate", self.FillRate);
        v("LoadLatency", self.LoadLatency);
        v("LoadLatencyJitter", self.LoadLatencyJitter);
        v("ShowFailureRate", self.ShowFailureRate);
        v("CloseBeforeRewardRate", self.CloseBeforeRewardRate);
        v("LateNotificationRate", self.LateNotificationRate);
        v("LateNotificationDelay", self.LateNotificationDelay);
        v("DoubleNotificationRate", self.DoubleNotificationRate);
        v("InterstitialCloseAfter", self.InterstitialCloseAfter);
        v("RewardedDuration", self.RewardedDuration);
        v("ViewerDelay", self.ViewerDelay);
    }
};

}  // namespace Quillfen::Platform
