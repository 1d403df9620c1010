#pragma once

#include <string>
#include <vector>

namespace Quillfen {

// The ad network's ids, a packaged resource ("QFAdsSettings"), read once. Only the four Android
// values are used at run time.
class QFAdsSettings {
public:
    std::string PublisherID;
    std::string MediationSdkKey;
    std::string AndroidAppID;
    std::string AndroidInterstitialID;
    std::string AndroidRewardedID;
    std::string AndroidBannerID;
    std::string IOSAppID;
    std::string IOSInterstitialID;
    std::string IOSRewardedID;
    std::string IOSBannerID;
    std::string MediationAppID;
    std::string MediationAdsAppID;
    std::vector<std::string> AdsNetworkID{"", "", "", ""};

    const std::string& AppID() const { return AndroidAppID; }
    const std::string& InterstitialID() const { return AndroidInterstitialID; }
    const std::string& RewardedID() const { return AndroidRewardedID; }
    const std::string& BannerID() const { return AndroidBannerID; }

    // Whether the resource was read and names the app and the three units; without them ads are off.
    bool IsUsable() const { return m_usable; }
    // Why it is not usable ("missing", "not JSON: ...", "no AndroidRewardedID").
    const std::string& Problem() const { return m_problem; }

    static const QFAdsSettings& Instance();
    // Reads a settings text (the resource's content); an empty optional text means missing.
    static QFAdsSettings FromText(const std::string* text);
    // Forgets the instance so the next Instance() reads the resource again (tests).
    static void Reload();

    template <class Self, class V>
    static void Fields(Self& self, V& v) {
        v("PublisherID", self.PublisherID);
        v("MediationSdkKey", self.MediationSdkKey);
        v("AndroidAppID", self.AndroidAppID);
        v("AndroidInterstitialID", self.AndroidInterstitialID);
        v("AndroidRewardedID", self.AndroidRewardedID);
        v("AndroidBannerID", self.AndroidBannerID);
        v("IOSAppID", self.IOSAppID);
        v("IOSInterstitialID", self.IOSInterstitialID);
        v("IOSRewardedID", self.IOSRewardedID);
        v("IOSBannerID", self.IOSBannerID);
        v("MediationAppID", self.MediationAppID);
        v("MediationAdsAppID", self.MediationAdsAppID);
        v("AdsNetworkID", self.AdsNetworkID);
    }

private:
    bool m_usable = false;
    std::string m_problem = "missing";
};

}  // namespace Quillfen
