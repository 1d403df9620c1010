/*
 * Decides when ads are shown and reports their outcome to the game. Register connects it to the
 * remote configuration: the first record creates and starts a controller, later ones only update
 * it. Interstitial requests gather the run's timers and counters into a state that AdsPolicy
 * judges. Rewarded requests wrap the caller's callbacks, then show an ad, wait for one to load, or
 * report that none is available. Controller events and wrapped outcomes are queued through OnMain,
 * so bookkeeping and callbacks run on the main thread and are skipped after destruction.
 */
#include "ads/AdsManager.h"

#include <charconv>
#include <utility>

#include "ads/AdNetworkController.h"
#include "ads/QFAdsSettings.h"
#include "core/EventDispatcher.h"
#include "data/GameManager.h"
#include "data/QFGameConfig.h"
#include "data/QFPlayerPrefsDefine.h"
#include "online/TrackingEventName.h"
#include "online/TrackingManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Node.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Time.h"
#include "platform/net/NetworkReachability.h"
#include "platform/services/AdService.h"
#include "platform/storage/PreferenceStore.h"

namespace Quillfen {

using Platform::PreferenceStore;

namespace {

// Time between two checks for a loaded ad, and so also the precision of the wait limit.
constexpr float kWaitStep = 0.2f;

bool SkipAds() {
    return QFGameConfig::Instance().IsSkipAds();
}

void Log(const std::string& name) {
    TrackingManager::Instance().LogEvent(name);
}

void Log(const std::string& name, const std::string& value) {
    TrackingManager::Instance().LogEvent(name, value);
}

// "song:<id>" to the id.
std::optional<std::int32_t> SongOf(const std::string& destination) {
    constexpr std::string_view prefix = "song:";
    if (destination.rfind(prefix, 0) != 0) return std::nullopt;
    const char* begin = destination.data() + prefix.size();
    const char* end = destination.data() + destination.size();
    std::int32_t id = 0;
    auto [ptr, ec] = std::from_chars(begin, end, id);
    // The whole rest must be a number that fits: "song:42" gives 42, while "song:", "song:42x" and
    // "song:99999999999" give nothing.
    if (ec != std::errc() || ptr != end || begin == end) return std::nullopt;
    return id;
}

}  // namespace

// The ad timestamps and the policy's current time come from this one clock, so their differences
// are meaningful.
double AdsManager::Now() {
    return Platform::Time::UnscaledTimePrecise();
}

void AdsManager::Register() {
    GameManager::AdsManagerSetupConfig = [](RemoteConfigDataModel& record) { Instance().SetupConfig(record); };
    // A record applied before we were registered counts too.
    if (GameManager::HasInstance() && GameManager::Instance().HasRemoteConfigData())
        Instance().SetupConfig(GameManager::Instance().RemoteConfigData());
}

void AdsManager::OnDestroy() {
    *m_alive = false;
    // The controller is a component of the node it was added to. The pointer is cleared only if
    // that is this manager's node, so a controller living elsewhere stays in use.
    if (CurrentAdsController != nullptr && &CurrentAdsController->GetNode() == &GetNode())
        CurrentAdsController = nullptr;
    SingletonMono<AdsManager>::OnDestroy();
}

void AdsManager::OnMain(std::function<void()> work) {
    Platform::MainThreadQueue::Post([alive = m_alive, work = std::move(work)] {
        if (*alive) work();
    });
}

void AdsManager::SetupConfig(const RemoteConfigDataModel& remoteConfigData) {
    const RemoteConfigDataModel record = AdsPolicy::WithAdValuesInRange(remoteConfigData);
    // Initialize returns true only for the record that starts the ads, which then needs no update.
    // Later records replace the stored one and pass on the segment and banner options; ad IDs and
    // consent are not sent again.
    if (Initialize(record)) return;
    m_remoteData = record;
    if (CurrentAdsController == nullptr) return;
    CurrentAdsController->ChangeAdsSegment(record.ABSegment);
    CurrentAdsController->UpdateBannerOption(record.BannerPosition, record.BannerType);
}

bool AdsManager::Initialize(const RemoteConfigDataModel& remoteConfigData) {
    if (m_isInit) return false;
    // Stored before the settings are checked, so the policy has a record to work with even when
    // ads are off.
    m_remoteData = AdsPolicy::WithAdValuesInRange(remoteConfigData);
    m_isInit = true;
    const QFAdsSettings& settings = QFAdsSettings::Instance();
    if (!settings.IsUsable()) {
        // Ads off: the do-nothing controller finds no ad for every request.
        Platform::Log::Warning("ads are off: QFAdsSettings " + settings.Problem());
        m_adsOff = true;
        CurrentAdsController = GetNode().AddComponent<IAdsController>();
        return true;
    }
    CurrentAdsController = GetNode().AddComponent<AdNetworkController>();
    ADS_CONSENT = PreferenceStore::GetString(QFPlayerPrefsDefine::USER_ADS_CONSENT, "1");
    // A missing preference reads as "1", which means consent. Any stored text other than exactly
    // "1" means no consent.
    const bool consent = ADS_CONSENT == "1";
    // The inventory is handed over before the controller starts requesting ads.
    RefreshHouseAds();
    Platform::AdService::SetDestinationHandler([alive = m_alive](const std::string& destination) {
        const std::optional<std::int32_t> song = SongOf(destination);
        if (!song) return;
        // The link is parsed where it arrives, but the pending song and the event are handled on
        // the main thread. The ID is stored before the event, so listeners can already read it.
        Platform::MainThreadQueue::Post([alive, id = *song] {
            if (!*alive) return;
            PendingHouseAdSong = id;
            EventDispatcher::Instance().PostEvent(std::string_view(HOUSE_AD_SONG_CLICKED), id);
        });
    });
    CurrentAdsController->Initialize(settings.AppID(), settings.InterstitialID(), settings.RewardedID(),
                                     settings.BannerID(), consent, m_remoteData.ABSegment,
                                     m_remoteData.BannerPosition, m_remoteData.BannerType);
    AttachTracking();
    return true;
}

// The controller may raise these events on the service's thread, so the handlers only queue their
// work. The close handler also restarts the interstitial timer, which the policy receives as the
// time of the last close.
void AdsManager::AttachTracking() {
    IAdsController& c = *CurrentAdsController;
    c.RewardVideoShow = [this] { OnMain([] { Log(TrackingEventName::VIEW_ADS_REWARDED_VIDEO_SHOW); }); };
    c.InterstitialShow = [this] {
        OnMain([] {
            // The scene is looked up when the queued work runs. A scene without a name is logged
            // by its index.
            const int index = Platform::SceneLoader::ActiveBuildIndex();
            Log(TrackingEventName::VIEW_ADS_INTERSTITIAL_SHOW, Platform::SceneLoader::SceneName(index).value_or(std::to_string(index)));
        });
    };
    c.InterstitialShowSuccess = [this] { OnMain([] { Log(TrackingEventName::VIEW_ADS_INTERSTITIAL_SUCCESS); }); };
    c.InterstitialShowFailed = [this] { OnMain([] { Log(TrackingEventName::VIEW_ADS_INTERSTITIAL_FAILED); }); };
    c.InterstitialClicked = [this] { OnMain([] { Log(TrackingEventName::VIEW_ADS_INTERSTITIAL_CLICK); }); };
    c.InterstitialClosed = [this] { OnMain([this] { m_countTimeInterstitialAds = Now(); }); };
    c.BannerClicked = [this] { OnMain([] { Log(TrackingEventName::VIEW_ADS_BANNER_CLICK); }); };
}

void AdsManager::RefreshHouseAds() {
    if (m_adsOff || !GameManager::HasInstance()) return;
    const ListSongServersConfig& catalogue = GameManager::Instance().ListSong;
    // No catalogue yet: the house ads the service has stay.
    if (catalogue.ListSong.empty()) return;
    // Update calls this again and again, so an unchanged catalogue must cost little. It counts as
    // unchanged when both version and number of songs match; a change in either rebuilds the whole
    // list.
    if (catalogue.Version == m_houseAdsCatalogue && catalogue.ListSong.size() == m_houseAdsCount) return;
    m_houseAdsCatalogue = catalogue.Version;
    m_houseAdsCount = catalogue.ListSong.size();
    std::vector<Platform::HouseAdCreative> creatives;
    for (const SongDataModel& song : catalogue.ListSong) {
        Platform::HouseAdCreative c;
        c.title = song.Name;
        c.subtitle = song.Author;
        c.pictureName = "Covers/" + song.SongNameDownload;
        // Only packaged music can be previewed without a download.
        if (song.IsLocal) c.musicResource = "Music/" + song.SongNameDownload + ".ogg";
        c.destination = "song:" + std::to_string(song.ID);
        c.accent = static_cast<unsigned>(song.ID);
        creatives.push_back(std::move(c));
    }
    Platform::AdService::SetInventory(std::move(creatives));
}

void AdsManager::Update() {
    // The catalogue arrives after the ads start and may change when the server answers.
    if (m_isInit) RefreshHouseAds();
}

void AdsManager::NoNetworkCheck() {
    if (!Platform::NetworkReachability::IsReachable()) Log(TrackingEventName::VIEW_ADS_INTERSTITIAL_NO_NETWORK);
}

bool AdsManager::ShowInterstitialAds(bool forceShowAds) {
    AdsPolicy::State state;
    state.skipAds = SkipAds();
    // Returns before the preference below is touched, so skipped ads do not use up the first
    // request of the install.
    if (state.skipAds) return false;
    // A missing preference reads as 0 and marks the first request. It is set to 1 at once, whether
    // or not an ad is then shown.
    state.firstRequestOfInstall = PreferenceStore::GetInt(QFPlayerPrefsDefine::FIRST_TIME_JOINGAME_SHOW_ADS, 0) == 0;
    if (state.firstRequestOfInstall) PreferenceStore::SetInt(QFPlayerPrefsDefine::FIRST_TIME_JOINGAME_SHOW_ADS, 1);
    state.wasShownThisRun = m_wasShowAsdFirstTime;
    state.now = Now();
    state.lastInterstitialClosed = m_countTimeInterstitialAds;
    state.lastRewardedEnded = m_countTimeRewardedAds;
    state.countGamePlayAds = CountGamePlayAds;
    state.forceShowAds = forceShowAds;
    IAdsController* controller = CurrentAdsController;
    const AdsPolicy::Decision decision = AdsPolicy::DecideInterstitial(
        m_remoteData, state, [controller] { return controller != nullptr && controller->IsInterstitialAdsLoaded(); });
    using D = AdsPolicy::Decision;
    switch (decision) {
        case D::ShowFirst:
            controller->ShowInterstitialAds();
            CountGamePlayAds = 0;
            m_wasShowAsdFirstTime = true;
            return true;
        case D::Show:
            CountGamePlayAds = 0;
            controller->ShowInterstitialAds();
            return true;
        case D::FirstNotLoaded:
            NoNetworkCheck();
            return false;
        case D::NotLoaded:
            // The check is needed because a missing controller also answers "not loaded".
            if (controller != nullptr) controller->RequestInterstitialAds();
            NoNetworkCheck();
            return false;
        default:
            return false;
    }
}

// Turns the caller's callbacks into outcomes that can be called from either thread. Success and
// failure also write the tracking event and restart the rewarded timer; notShown leaves the timer
// alone, as no ad was seen. Empty callbacks are allowed.
AdsManager::Outcomes AdsManager::Wrap(Callback viewAdsSuccess, Callback viewAdsFailure, Callback showAdsFailure) {
    Outcomes o;
    o.success = [this, cb = std::move(viewAdsSuccess)] {
        OnMain([this, cb] {
            // Cleared before the callback runs, so the callback itself may request another
            // rewarded ad.
            m_rewardedInProgress = false;
            if (cb) cb();
            Log(TrackingEventName::VIEW_ADS_REWARDED_VIDEO_SUCCESS);
            m_countTimeRewardedAds = Now();
        });
    };
    o.failure = [this, cb = std::move(viewAdsFailure)] {
        OnMain([this, cb] {
            m_rewardedInProgress = false;
            if (cb) cb();
            Log(TrackingEventName::VIEW_ADS_REWARDED_VIDEO_FAILED, "show_failed");
            m_countTimeRewardedAds = Now();
        });
    };
    o.notShown = [this, cb = std::move(showAdsFailure)] {
        OnMain([this, cb] {
            m_rewardedInProgress = false;
            if (cb) cb();
        });
    };
    return o;
}

void AdsManager::ViewRewardedVideo(Callback viewAdsSuccess, Callback viewAdsFailure, Callback showAdsFailure,
                                   bool showAdsNotAvailable) {
    Log(TrackingEventName::VIEW_ADS_REWARDED_VIDEO_REQUEST);
    Outcomes outcomes = Wrap(std::move(viewAdsSuccess), std::move(viewAdsFailure), std::move(showAdsFailure));
    if (SkipAds()) {
        // Players who skip ads get the reward without one, still through the main thread queue.
        outcomes.success();
        return;
    }
    // One rewarded ad at a time: a second request while one waits or shows finds no ad, so a
    // double tap can never earn two rewards.
    if (m_rewardedInProgress) {
        outcomes.notShown();
        return;
    }
    m_rewardedInProgress = true;
    IAdsController* controller = CurrentAdsController;
    if (controller != nullptr && controller->IsRewardedVideoLoaded()) {
        controller->ShowRewardedVideo(outcomes.success, outcomes.failure);
        return;
    }
    // Waiting makes sense only if an ad can still arrive: the configuration must allow it, ads
    // must be on, and the manager must be active to run a routine. Otherwise the request ends at
    // once.
    if (m_remoteData.IsWaitAdsLoaded && controller != nullptr && !m_adsOff && IsActiveAndEnabled()) {
        StartRoutine(IEWaitToShowRewarded(std::move(outcomes), showAdsNotAvailable));
        return;
    }
    NoAdsToShow(outcomes, showAdsNotAvailable);
}

void AdsManager::ViewRewardedVideo(Callback viewAdsSuccess, Callback viewAdsFailure, Callback showAdsFailure,
                                   Callback showAdsNotAvailable) {
    // Joins both callbacks into one, run in this order. The false below turns off the standard
    // notice, since the caller supplies its own reaction.
    Callback notShown = [showAdsFailure = std::move(showAdsFailure), notAvailable = std::move(showAdsNotAvailable)] {
        if (showAdsFailure) showAdsFailure();
        if (notAvailable) notAvailable();
    };
    ViewRewardedVideo(std::move(viewAdsSuccess), std::move(viewAdsFailure), std::move(notShown), false);
}

void AdsManager::NoAdsToShow(const Outcomes& outcomes, bool showAdsNotAvailable) {
    // The callback is queued before the notice.
    outcomes.notShown();
    Log(TrackingEventName::VIEW_ADS_REWARDED_VIDEO_FAILED, "not_ready");
    if (showAdsNotAvailable && ShowNoAdsNotice) OnMain([] { ShowNoAdsNotice(); });
}

// The outcomes are taken by value because the routine goes on after its caller has returned.
Platform::Routine AdsManager::IEWaitToShowRewarded(Outcomes outcomes, bool showAdsNotAvailable) {
    // Offline, the request ends before the overlay and the start event, so neither needs undoing.
    if (!Platform::NetworkReachability::IsReachable()) {
        NoAdsToShow(outcomes, showAdsNotAvailable);
        co_return;
    }
    float waited = 0;
    m_waiting = true;
    if (LoadingOverlay.show) LoadingOverlay.show();
    EventDispatcher::Instance().PostEvent(QFEventID::AdsStartWaitToShow);
    for (;;) {
        waited += kWaitStep;
        co_await Platform::WaitForSecondsRealtime(kWaitStep);
        IAdsController* controller = CurrentAdsController;
        // Availability is tested before the limit, so an ad that loads during the last step is
        // still shown. The controller is read anew each round, since it may be gone after the
        // wait.
        if (controller != nullptr && controller->IsRewardedVideoLoaded()) {
            controller->ShowRewardedVideo(outcomes.success, outcomes.failure);
            break;
        }
        // With a limit of 0.5 s the checks come at 0.2, 0.4 and 0.6 s, and the third gives up
        // because 0.6 exceeds 0.5. Even a limit of 0 waits one step.
        if (waited > m_remoteData.RewardedAdsTimeWaitLoad) {
            NoAdsToShow(outcomes, showAdsNotAvailable);
            break;
        }
    }
    // Both ways out of the loop come through here, so the overlay and the completed event match
    // their start.
    m_waiting = false;
    if (LoadingOverlay.hide) LoadingOverlay.hide();
    EventDispatcher::Instance().PostEvent(QFEventID::AdsWaitCompleted);
}

bool AdsManager::HasVideoRewawrded() {
    // Asking also makes AdNetworkController request an ad when it has none, so polling this keeps
    // one coming.
    return CurrentAdsController != nullptr && CurrentAdsController->IsRewardedVideoLoaded();
}

std::int32_t AdsManager::GetBannerHeight() {
    // Zero tells the caller that no banner takes up space.
    if (SkipAds() || CurrentAdsController == nullptr) return 0;
    return CurrentAdsController->GetBannerHeight();
}

void AdsManager::ShowBanner() {
    if (SkipAds() || CurrentAdsController == nullptr) return;
    CurrentAdsController->ShowBanner();
}

void AdsManager::HideBanner() {
    // Skipping ads is not tested here, so a banner already on screen can still be hidden after
    // skipping was turned on.
    if (CurrentAdsController != nullptr) CurrentAdsController->HideBanner();
}

}  // namespace Quillfen
