#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "online/TrackingManager.h"
#include "platform/engine/Runtime.h"
#include "platform/net/NetworkReachability.h"
#include "platform/services/AdService.h"

namespace QuillfenTest {

// Quick, fault-free ads: every load fills in 0.5 s, an interstitial may be closed after 1 s, a
// rewarded ad rewards after 2 s, the headless viewer closes 0.2 s after it may.
inline Quillfen::Platform::AdServiceSettings QuickAdServiceSettings() {
    Quillfen::Platform::AdServiceSettings s;
    s.InitLatency = 0;
    s.FillRate = 1;
    s.LoadLatency = 0.5f;
    s.LoadLatencyJitter = 0;
    s.InterstitialCloseAfter = 1;
    s.RewardedDuration = 2;
    s.ViewerDelay = 0.2f;
    return s;
}

// The ad service with these settings and one house ad.
inline void UseHouseAds(const Quillfen::Platform::AdServiceSettings& settings) {
    Quillfen::Platform::AdService::SetSettings(settings);
    Quillfen::Platform::HouseAdCreative song;
    song.title = "Neon Drive";
    song.destination = "song:1";
    Quillfen::Platform::AdService::SetInventory({song});
}

struct RewardedOutcome;

// The ad service with quick, fault-free ads (every load fills in 0.5 s, an interstitial may be
// closed after 1 s, a rewarded ad rewards after 2 s, the headless viewer closes 0.2 s after it
// may) and one house ad, on a device with network. Tests change the settings they study.
class AdsHarness : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        Quillfen::Platform::NetworkReachability::SetOffline(false);
        UseHouseAds(QuickAds());
    }

    static Quillfen::Platform::AdServiceSettings QuickAds() { return QuickAdServiceSettings(); }

    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Quillfen::Platform::Runtime::Step(kFrame);
    }
    static void StepSeconds(float seconds) { Step(static_cast<int>(seconds / kFrame + 0.5f)); }

    // The ads policy started with a record (ads loaded once this returns).
    static Quillfen::AdsManager& StartAds(Quillfen::RemoteConfigDataModel record = {}) {
        auto& ads = Quillfen::AdsManager::Instance();
        ads.SetupConfig(record);
        StepSeconds(1.5f);
        return ads;
    }

    // A rewarded request, and the ad it puts on the screen.
    static std::optional<Quillfen::Platform::AdPresentation> RewardedOnScreen(RewardedOutcome& out);

    // The ads policy on a network that never fills, waiting for a rewarded ad or not.
    static Quillfen::AdsManager& StartAdsWithoutFill(bool waitForAds) {
        Quillfen::Platform::AdServiceSettings settings = QuickAds();
        settings.FillRate = 0;
        Quillfen::Platform::AdService::SetSettings(settings);
        Quillfen::RemoteConfigDataModel record;
        record.IsWaitAdsLoaded = waitForAds;
        return StartAds(record);
    }

    static int Logged(const std::string& name, const std::string& value = "") {
        int n = 0;
        for (const auto& e : Quillfen::TrackingManager::Instance().LoggedEvents()) {
            if (e.Name != name) continue;
            if (!value.empty() && (e.Parameters.empty() || e.Parameters[0].Text() != value)) continue;
            ++n;
        }
        return n;
    }
};

// What a rewarded request ended in.
struct RewardedOutcome {
    int success = 0;
    int failure = 0;
    int notShown = 0;
    int Total() const { return success + failure + notShown; }
};

inline void RequestRewarded(RewardedOutcome& out, bool notice = false) {
    Quillfen::AdsManager::Instance().ViewRewardedVideo([&out] { ++out.success; }, [&out] { ++out.failure; },
                                                     [&out] { ++out.notShown; }, notice);
}

inline std::optional<Quillfen::Platform::AdPresentation> AdsHarness::RewardedOnScreen(RewardedOutcome& out) {
    RequestRewarded(out);
    Step(2);
    return Quillfen::Platform::AdService::Presentation();
}

}  // namespace QuillfenTest
