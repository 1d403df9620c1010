/*
 * Loads the ad ids from a packaged JSON resource on first use and keeps them for later calls.
 * FromText parses and checks a text without touching the kept copy. Instance adds the loading and
 * caching, and Reload drops the copy.
 */
#include "ads/QFAdsSettings.h"

#include <memory>
#include <optional>

#include "platform/engine/Resources.h"
#include "platform/json/JsonRecord.h"

namespace Quillfen {
namespace {

std::unique_ptr<QFAdsSettings>& Held() {
    static std::unique_ptr<QFAdsSettings> held;
    return held;
}

}  // namespace

QFAdsSettings QFAdsSettings::FromText(const std::string* text) {
    QFAdsSettings settings;
    if (text == nullptr) return settings;
    Platform::JsonError error;
    if (!Platform::JsonRecord::FromText(*text, settings, &error)) {
        // A fresh object, so no field filled before the parse failed gets out.
        QFAdsSettings damaged;
        damaged.m_problem = "not a JSON object (" + error.Describe() + ")";
        return damaged;
    }
    const std::pair<const char*, const std::string*> required[] = {
        {"AndroidAppID", &settings.AndroidAppID},
        {"AndroidInterstitialID", &settings.AndroidInterstitialID},
        {"AndroidRewardedID", &settings.AndroidRewardedID},
        {"AndroidBannerID", &settings.AndroidBannerID},
    };
    for (const auto& [name, value] : required) {
        // Stops at the first empty id, so Problem names one even when several are missing.
        if (value->empty()) {
            settings.m_problem = std::string("no ") + name;
            return settings;
        }
    }
    settings.m_usable = true;
    settings.m_problem.clear();
    return settings;
}

const QFAdsSettings& QFAdsSettings::Instance() {
    auto& held = Held();
    if (!held) {
        const std::optional<std::string> text = Platform::Resources::LoadText("QFAdsSettings");
        // A missing or damaged resource is kept too, and is not read again until Reload.
        held = std::make_unique<QFAdsSettings>(FromText(text ? &*text : nullptr));
    }
    return *held;
}

void QFAdsSettings::Reload() {
    // References handed out earlier by Instance dangle after this.
    Held().reset();
}

}  // namespace Quillfen
