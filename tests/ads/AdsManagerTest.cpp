/*
 * Runs the ads manager against a simulated ad service and checks what reaches the screen, the
 * preferences and the event log. A test sets up its inputs first (service settings, a stored
 * preference, a remote config record) and then calls StartAds, which is where the controller is
 * chosen and the first ads are requested. From there it moves time on itself, Step in frames and
 * StepSeconds in seconds, and reads the outcome from static state such as AdService::Presentation
 * and Banners.
 */
#include <thread>

#include "AdsHarness.h"
#include "ads/AdNetworkController.h"
#include "ads/QFAdsSettings.h"
#include "core/EventDispatcher.h"
#include "data/GameManager.h"
#include "data/QFGameConfig.h"
#include "data/QFPlayerPrefsDefine.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Screen.h"
#include "platform/services/InterstitialAd.h"
#include "platform/storage/PreferenceStore.h"

using namespace QuillfenTest;
using Quillfen::AdNetworkController;
using Quillfen::AdsManager;
using Quillfen::Platform::AdFormat;
using Quillfen::Platform::AdService;
using Quillfen::Platform::AdServiceSettings;
using Quillfen::Platform::PreferenceStore;

namespace {

class AdsManagerTest : public AdsHarness {};

// Gives null when the current controller is of another type, which is how the test without ads
// settings tells that a different controller is in place.
AdNetworkController* Network() {
    return dynamic_cast<AdNetworkController*>(AdsManager::CurrentAdsController);
}

}  // namespace

TEST_F(AdsManagerTest, NotificationsArriveOnTheServicesOwnThread) {
    Quillfen::Platform::InterstitialAd ad("unit");
    // A default thread id stands for no thread and differs from the id of any running one, so the
    // last check would pass even if the callback had not run; the check on loaded rules that out.
    std::thread::id seen;
    bool loaded = false;
    Quillfen::Platform::AdListener listener;
    listener.loaded = [&] {
        seen = std::this_thread::get_id();
        loaded = true;
    };
    ad.SetListener(listener);
    ad.LoadAd({});
    StepSeconds(0.4f);
    EXPECT_FALSE(ad.IsLoaded());  // the load takes its latency
    StepSeconds(0.2f);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(ad.IsLoaded());
    EXPECT_NE(seen, std::this_thread::get_id());
}

TEST_F(AdsManagerTest, FreshInstallWithoutFirstUserAdsSkipsTheFirstResultScreenOnly) {
    Quillfen::RemoteConfigDataModel record;
    record.IsFirstUserShowInterstitial = false;
    auto& ads = StartAds(record);
    // 31 s gets past the opening wait, so the refusal that follows comes from the first-user rule:
    // the same call succeeds right after it with no time passed, once the refusal has stored 1 in
    // the preference.
    StepSeconds(31);
    EXPECT_FALSE(ads.ShowInterstitialAds(false));
    EXPECT_EQ(PreferenceStore::GetInt(Quillfen::QFPlayerPrefsDefine::FIRST_TIME_JOINGAME_SHOW_ADS), 1);
    EXPECT_TRUE(ads.ShowInterstitialAds(false));
    Step(2);
    ASSERT_TRUE(AdService::Presentation().has_value());
    EXPECT_EQ(AdService::Presentation()->format, AdFormat::Interstitial);
    EXPECT_EQ(AdService::Presentation()->creative.title, "Neon Drive");
    EXPECT_EQ(Logged("view_ads_interstitial_show"), 1);
    StepSeconds(2);  // the headless viewer closes it after its 1 s countdown
    EXPECT_FALSE(AdService::Presentation().has_value());
    EXPECT_NEAR(ads.LastInterstitialClosed(), AdsManager::Now(), 1.0);
    // A new one is loaded at once, but the cool-down holds it back.
    StepSeconds(1);
    // False obeys the cool-down and true passes over it, so the pair of calls shows that an ad was
    // ready and time alone held it back.
    EXPECT_FALSE(ads.ShowInterstitialAds(false));
    EXPECT_TRUE(ads.ShowInterstitialAds(true));
}

namespace {

// One way for the service to misbehave, with the two outcomes it should lead to. They are kept
// apart because a failed show is reported after the answer: ShowFailure answers true and yet draws
// nothing.
struct InterstitialFault {
    const char* name;
    void (*change)(AdServiceSettings&);
    bool shown;  // what ShowInterstitialAds answers
    bool drawn;  // an ad came on the screen
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct; without it a failing row is printed as raw bytes.
void PrintTo(const InterstitialFault& f, std::ostream* os) {
    *os << f.name;
}

// With SlowFill the 20 s load is still running when the test asks for an ad, so it answers like
// NoFill. In the last two rows the ad still loads and shows; what they put to the test is the
// bookkeeping after it closes.
const InterstitialFault kInterstitialFaults[] = {
    {"NoFill", [](AdServiceSettings& s) { s.FillRate = 0; }, false, false},
    {"SlowFill", [](AdServiceSettings& s) { s.LoadLatency = 20; }, false, false},
    {"ShowFailure", [](AdServiceSettings& s) { s.ShowFailureRate = 1; }, true, false},
    {"LateClose", [](AdServiceSettings& s) { s.LateNotificationRate = 1; }, true, true},
    {"DoubledClose", [](AdServiceSettings& s) { s.DoubleNotificationRate = 1; }, true, true},
};

class InterstitialFaultTest : public AdsHarness, public ::testing::WithParamInterface<InterstitialFault> {};

}  // namespace

TEST_P(InterstitialFaultTest, NeverLeavesAnAdOnTheScreenAndTheNextOneStillComes) {
    const InterstitialFault& f = GetParam();
    AdServiceSettings settings = QuickAds();
    f.change(settings);
    AdService::SetSettings(settings);
    Quillfen::RemoteConfigDataModel record;
    record.InterstitialFirstTimeShow = 0;
    record.InterstitialMaxTimePlay = 0;  // no cool-downs
    auto& ads = StartAds(record);
    EXPECT_EQ(ads.ShowInterstitialAds(false), f.shown);
    Step(2);
    EXPECT_EQ(AdService::Presentation().has_value(), f.drawn);
    StepSeconds(4);
    EXPECT_FALSE(AdService::Presentation().has_value());
    if (f.drawn) {
        EXPECT_NEAR(ads.LastInterstitialClosed(), AdsManager::Now(), 3.0);
    }
    // Once the network behaves again, interstitials come back.
    AdService::SetSettings(QuickAds());
    bool recovered = false;
    // Tries at once and then after 21, 42 and 63 s. One wait of 21 s outlasts the 20 s load that
    // SlowFill may still have under way, and the further tries leave room for a retry after a
    // failed load.
    for (int i = 0; i < 4 && !recovered; ++i) {
        StepSeconds(i == 0 ? 0 : 21);
        recovered = ads.ShowInterstitialAds(false);
    }
    EXPECT_TRUE(recovered);
}

INSTANTIATE_TEST_SUITE_P(Faults, InterstitialFaultTest, ::testing::ValuesIn(kInterstitialFaults),
                         [](const ::testing::TestParamInfo<InterstitialFault>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(AdsManagerTest, SkipAdsModeRewardsAtOnceAndShowsNoInterstitial) {
    Quillfen::QFGameConfig::DebugSwitch = true;
    auto& config = Quillfen::QFGameConfig::Instance();
    config.DebugConfig.IsSkipAds = true;
    ASSERT_TRUE(config.IsSkipAds());
    auto& ads = StartAds();
    RewardedOutcome out;
    RequestRewarded(out);
    Step(1);
    EXPECT_EQ(out.success, 1);
    EXPECT_FALSE(AdService::Presentation().has_value());
    EXPECT_EQ(Logged("view_ads_rewarded_video_request"), 1);
    EXPECT_EQ(Logged("view_ads_rewarded_video_success"), 1);
    // 40 s and the argument true take both the opening wait and the cool-down out of play, so skip
    // mode is what refuses the ad.
    StepSeconds(40);
    EXPECT_FALSE(ads.ShowInterstitialAds(true));
    EXPECT_EQ(ads.GetBannerHeight(), 0);
}

TEST_F(AdsManagerTest, ARewardedAdShowsItsTimeLeftAndTracksItsShow) {
    StartAds();
    RewardedOutcome out;
    auto shown = RewardedOnScreen(out);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->format, AdFormat::Rewarded);
    EXPECT_NEAR(shown->rewardIn, 2.0, 0.1);
    EXPECT_EQ(Logged("view_ads_rewarded_video_show"), 1);
    StepSeconds(1);
    EXPECT_NEAR(AdService::Presentation()->rewardIn, 1.0, 0.1);
    StepSeconds(2);
    EXPECT_EQ(out.success, 1);
    // The next rewarded ad is asked for 2 s after the close.
    auto* network = Network();
    ASSERT_NE(network, nullptr);
    EXPECT_FALSE(network->HasRewardedObject());
    // The close fell somewhere in the 2 s step before, so 2.2 s more outlasts the 2 s delay
    // wherever that was.
    StepSeconds(2.2f);
    EXPECT_TRUE(network->HasRewardedObject());
}

TEST_F(AdsManagerTest, WithoutConsentEveryRequestAsksForNonPersonalisedAds) {
    PreferenceStore::SetString(Quillfen::QFPlayerPrefsDefine::USER_ADS_CONSENT, "0");
    StartAds();
    EXPECT_EQ(AdsManager::ADS_CONSENT, "0");
    // Keeps the next comparison from passing as 0 == 0.
    EXPECT_GE(AdService::RequestCount(), 2);
    EXPECT_EQ(AdService::NonPersonalisedRequestCount(), AdService::RequestCount());
    EXPECT_EQ(AdService::NetworkConsent(AdNetworkController::HOUSE_NETWORK, "consent"), "0");
}

TEST_F(AdsManagerTest, ConsentAbsentCountsAsGiven) {
    StartAds();
    EXPECT_EQ(AdsManager::ADS_CONSENT, "1");
    EXPECT_EQ(AdService::NonPersonalisedRequestCount(), 0);
    EXPECT_EQ(AdService::NetworkConsent(AdNetworkController::HOUSE_NETWORK, "consent"), "1");
}

TEST_F(AdsManagerTest, ClickingAHouseAdAsksForThatSongsRow) {
    StartAds();
    std::optional<int> clicked;
    // any_cast needs the exact type: the event must carry a std::int32_t, and another integer type
    // such as long would throw std::bad_any_cast.
    Quillfen::EventDispatcher::Instance().RegisterListener(
        std::string_view(AdsManager::HOUSE_AD_SONG_CLICKED),
        [&](const std::any& id) { clicked = std::any_cast<std::int32_t>(id); });
    RewardedOutcome out;
    RequestRewarded(out);
    Step(2);
    AdService::PressAd();
    Step(3);
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(AdsManager::PendingHouseAdSong, 1);
}

TEST_F(AdsManagerTest, TheBannerIsSizedForTheScreenHiddenUntilShownAndRebuiltWhenMoved) {
    Quillfen::Platform::Screen::SetSize(1080, 1920);
    AdService::SetScreenDpi(420);
    Quillfen::RemoteConfigDataModel record;
    record.BannerPosition = 1;
    record.BannerType = 0;
    auto& ads = StartAds(record);
    EXPECT_EQ(ads.GetBannerHeight(), 131);  // the view's own height, truncated
    StepSeconds(1);
    auto* network = Network();
    ASSERT_NE(network, nullptr);
    EXPECT_TRUE(network->IsBannerLoaded());
    EXPECT_TRUE(AdService::Banners().empty());  // loaded but hidden
    ads.ShowBanner();
    ASSERT_EQ(AdService::Banners().size(), 1u);
    EXPECT_EQ(AdService::Banners()[0].position, Quillfen::Platform::BannerPosition::Bottom);
    EXPECT_EQ(AdService::Banners()[0].heightPixels, 131);
    ads.HideBanner();
    EXPECT_TRUE(AdService::Banners().empty());

    record.BannerPosition = 2;  // bottom to top destroys the banner
    // SetupConfig drops the old view at once but builds no new one; that waits for ShowBanner, and
    // the new banner then needs its load time.
    ads.SetupConfig(record);
    EXPECT_FALSE(network->HasBannerView());
    ads.ShowBanner();  // recreated at the top
    StepSeconds(1);
    ASSERT_EQ(AdService::Banners().size(), 1u);
    EXPECT_EQ(AdService::Banners()[0].position, Quillfen::Platform::BannerPosition::Top);

    record.BannerPosition = 0;  // no banner
    ads.SetupConfig(record);
    EXPECT_TRUE(AdService::Banners().empty());
    record.BannerPosition = 2;  // and back: it comes back at the next show
    ads.SetupConfig(record);
    ads.ShowBanner();
    StepSeconds(1);
    EXPECT_EQ(AdService::Banners().size(), 1u);
}

// A screen that shows the banner, hides it under a popup and shows it again, all while it loads,
// ends with the banner on the screen; one hidden last stays hidden once loaded.
TEST_F(AdsManagerTest, TheLastShowOrHideWhileTheBannerLoadsIsTheOneThatHolds) {
    Quillfen::RemoteConfigDataModel record;
    record.BannerPosition = 1;
    record.BannerType = 0;
    auto& ads = StartAds(record);
    // No time passes between these calls, so all three reach a banner that is still loading. When
    // the load ends it has to honour the last wish, not the first.
    ads.ShowBanner();
    ads.HideBanner();
    ads.ShowBanner();
    StepSeconds(1);
    EXPECT_EQ(AdService::Banners().size(), 1u);
    ads.HideBanner();
    EXPECT_TRUE(AdService::Banners().empty());

    record.BannerPosition = 2;  // a new banner, loading
    ads.SetupConfig(record);
    ads.ShowBanner();
    ads.HideBanner();
    StepSeconds(1);
    EXPECT_TRUE(Network()->IsBannerLoaded());
    EXPECT_TRUE(AdService::Banners().empty());
}

TEST_F(AdsManagerTest, ABannerThatDoesNotFillIsTriedAgainAtTheNextLoad) {
    AdServiceSettings settings = QuickAds();
    // No request is filled, so the first ShowBanner ends in a failed load; the failure is
    // remembered in m_isBannerFailedLoad, and the next ShowBanner starts a fresh load.
    settings.FillRate = 0;
    AdService::SetSettings(settings);
    Quillfen::RemoteConfigDataModel record;
    record.BannerPosition = 1;
    auto& ads = StartAds(record);
    ads.ShowBanner();
    StepSeconds(1);
    auto* network = Network();
    ASSERT_NE(network, nullptr);
    EXPECT_FALSE(network->IsBannerLoaded());
    EXPECT_TRUE(network->m_isBannerFailedLoad);
    AdService::SetSettings(QuickAds());
    ads.ShowBanner();
    StepSeconds(1);
    EXPECT_TRUE(network->IsBannerLoaded());
    EXPECT_EQ(AdService::Banners().size(), 1u);
    int clicks = Logged("view_ads_banner_click");
    AdService::PressBanner(Quillfen::Platform::BannerPosition::Bottom);
    Step(3);
    EXPECT_EQ(Logged("view_ads_banner_click"), clicks + 1);
}

TEST_F(AdsManagerTest, AnAdsSettingsResourceThatIsMissingOrDamagedTurnsAdsOffWithOneLogLine) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no resource
    };
    const Case cases[] = {
        {"missing", nullptr},
        {"not JSON", "{\"AndroidAppID\": "},
        {"not an object", "[1, 2]"},
        {"no rewarded unit", R"({"AndroidAppID":"a","AndroidInterstitialID":"i","AndroidBannerID":"b"})"},
    };
    for (const Case& c : cases) {
        // A std::string cannot be built from a null pointer, so a missing resource gets a
        // placeholder here and reaches FromText as nullptr.
        const std::string text = c.text != nullptr ? c.text : "";
        const Quillfen::QFAdsSettings s = Quillfen::QFAdsSettings::FromText(c.text != nullptr ? &text : nullptr);
        EXPECT_FALSE(s.IsUsable()) << c.name;
        EXPECT_FALSE(s.Problem().empty()) << c.name;
    }
    const std::string good = *Quillfen::Platform::Resources::LoadText("QFAdsSettings");
    EXPECT_TRUE(Quillfen::QFAdsSettings::FromText(&good).IsUsable());
}

TEST_F(AdsManagerTest, WithoutAdsSettingsEveryAdRequestFindsNoAdAndTheGameGoesOn) {
    const auto dir = std::filesystem::temp_directory_path() / ("qf-noads-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    Quillfen::Platform::Resources::SetRoot(dir);  // a build without the ads settings
    // The settings are reloaded after the root has moved; otherwise those read from the usual root
    // could still be in use.
    Quillfen::QFAdsSettings::Reload();
    std::vector<std::string> lines;
    Quillfen::Platform::Log::SetSink([&](Quillfen::Platform::Log::Level, std::string_view m) {
        if (m.find("QFAdsSettings") != std::string_view::npos) lines.emplace_back(m);
    });
    auto& ads = StartAds();
    // The sink holds a reference to the local vector, so it is removed before the vector goes;
    // lines logged later in the test are not counted either.
    Quillfen::Platform::Log::SetSink(nullptr);
    EXPECT_EQ(lines.size(), 1u);
    // The manager still has a controller, just not a network one, so requests get an answer, here
    // notShown, instead of meeting a null pointer.
    EXPECT_EQ(Network(), nullptr);
    ASSERT_NE(AdsManager::CurrentAdsController, nullptr);
    StepSeconds(31);
    EXPECT_FALSE(ads.ShowInterstitialAds(true));
    EXPECT_FALSE(ads.HasVideoRewawrded());
    EXPECT_EQ(ads.GetBannerHeight(), 0);
    RewardedOutcome out;
    RequestRewarded(out);
    StepSeconds(1);
    EXPECT_EQ(out.notShown, 1);
    EXPECT_EQ(AdService::RequestCount(), 0);
    std::filesystem::remove_all(dir);
}

TEST_F(AdsManagerTest, RemoteAdValuesOutOfRangeAreReadAsTheDefaults) {
    Quillfen::RemoteConfigDataModel record;
    record.RewardedAdsTimeWaitLoad = -1;
    // NaN fails ordered comparisons, so it would slip through a check written as x < min || x >
    // max; that makes it a case of its own beside the negative value.
    record.InterstitialTimeShow = std::numeric_limits<float>::quiet_NaN();
    auto& ads = StartAds(record);
    EXPECT_EQ(ads.RemoteData().RewardedAdsTimeWaitLoad, 5.0f);
    EXPECT_EQ(ads.RemoteData().InterstitialTimeShow, 30.0f);
    // A later record is checked the same way.
    record.RewardedAdsTimeWaitLoad = 1e9f;
    ads.SetupConfig(record);
    EXPECT_EQ(ads.RemoteData().RewardedAdsTimeWaitLoad, 5.0f);
}

TEST_F(AdsManagerTest, HouseAdsAreTheCataloguesSongsWithTheirPreviewMusic) {
    auto& game = Quillfen::GameManager::Instance();
    // The catalogue has to be loaded before the ads start, since the first house ads are taken
    // from it in StartAds.
    game.LoadListSongServers();
    ASSERT_FALSE(game.ListSong.ListSong.empty());
    StartAds();
    RewardedOutcome out;
    auto shown = RewardedOnScreen(out);
    ASSERT_TRUE(shown.has_value());
    // Ads rotate through the catalogue: the interstitial loaded first took the first song.
    const Quillfen::SongDataModel& first = game.ListSong.ListSong.at(1);
    EXPECT_EQ(shown->creative.title, first.Name);
    EXPECT_EQ(shown->creative.destination, "song:" + std::to_string(first.ID));
    EXPECT_EQ(shown->creative.musicResource, "Music/" + first.SongNameDownload + ".ogg");
    EXPECT_TRUE(Quillfen::Platform::Resources::BytesExists(shown->creative.musicResource));
}
