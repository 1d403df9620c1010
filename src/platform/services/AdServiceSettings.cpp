/*
 * Turns a settings text into numbers the ad service can work with. Load picks the source and falls
 * back to the built-in defaults, FromText parses into a scratch record, and Clamp brings the rates
 * and times into range before the caller gets them.
 */
#include "platform/services/AdServiceSettings.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/json/JsonRecord.h"

namespace Quillfen::Platform {
namespace {

// NaN and infinity are replaced before the range test, since NaN fails both comparisons and would
// pass through. A FillRate of 1.7 becomes 1, an infinite one 0.9.
void Keep(float& value, float fallback, float lo, float hi) {
    if (!std::isfinite(value)) value = fallback;
    value = value < lo ? lo : (value > hi ? hi : value);
}

}  // namespace

void AdServiceSettings::Clamp() {
    const AdServiceSettings d;
    constexpr float kMaxSeconds = 600;
    Keep(InitLatency, d.InitLatency, 0, kMaxSeconds);
    Keep(FillRate, d.FillRate, 0, 1);
    Keep(LoadLatency, d.LoadLatency, 0, kMaxSeconds);
    Keep(LoadLatencyJitter, d.LoadLatencyJitter, 0, kMaxSeconds);
    Keep(ShowFailureRate, d.ShowFailureRate, 0, 1);
    Keep(CloseBeforeRewardRate, d.CloseBeforeRewardRate, 0, 1);
    Keep(LateNotificationRate, d.LateNotificationRate, 0, 1);
    Keep(LateNotificationDelay, d.LateNotificationDelay, 0, kMaxSeconds);
    Keep(DoubleNotificationRate, d.DoubleNotificationRate, 0, 1);
    Keep(InterstitialCloseAfter, d.InterstitialCloseAfter, 0, kMaxSeconds);
    Keep(RewardedDuration, d.RewardedDuration, 0, kMaxSeconds);
    Keep(ViewerDelay, d.ViewerDelay, 0, kMaxSeconds);
}

bool AdServiceSettings::FromText(std::string_view text, AdServiceSettings& out, std::string* error) {
    // Parsing fills a local record, so out keeps what it held when the text is refused.
    AdServiceSettings parsed;
    JsonError jsonError;
    if (!JsonRecord::FromText(text, parsed, &jsonError)) {
        if (error != nullptr) *error = jsonError.message;
        return false;
    }
    parsed.Clamp();
    out = parsed;
    return true;
}

AdServiceSettings AdServiceSettings::Load() {
    AdServiceSettings settings;
    std::string text;
    std::string source = "Services/AdService";
    // A variable that is set but empty counts as unset. When the named file cannot be read, the
    // packaged text is not tried: text stays empty and the defaults apply.
    if (const char* file = std::getenv("QUILLFEN_AD_SERVICE"); file != nullptr && *file != '\0') {
        source = file;
        std::ifstream in(file, std::ios::binary);
        if (in) {
            std::ostringstream s;
            s << in.rdbuf();
            text = s.str();
        }
    } else if (auto packaged = Resources::LoadText(source)) {
        text = std::move(*packaged);
    }
    // Preset for an empty text, where FromText is not called.
    std::string error = "missing or unreadable";
    if (text.empty() || !FromText(text, settings, &error)) {
        Log::Warning("ad service settings " + source + ": " + error + "; using the defaults");
        return AdServiceSettings{};
    }
    return settings;
}

}  // namespace Quillfen::Platform
