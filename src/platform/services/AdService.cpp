/*
 * Simulates an ad network on an in-house inventory: loads, full-screen ads, banners and rewards,
 * with the failed, late or doubled outcomes its settings ask for. A frame hook moves the service's
 * own clock, and requests and presses put work on a due list instead of calling handlers directly.
 * Once the clock reaches a piece of work, Advance takes it off the list and has a worker thread
 * run it. One process-wide state holds the clock, the list and the ad on the screen, while each
 * unit keeps its own stage and listener. Handlers run with neither the service's lock nor the
 * unit's held.
 */
#include "platform/services/AdService.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"

namespace Quillfen::Platform {

// The state behind one ad. A load takes it from Idle to Loading, then to Loaded, or back to Idle
// without a fill; a full-screen ad goes on to Showing and Used and needs a new load before it can
// show again. A banner stays Loaded while it is displayed. Nothing leads out of Destroyed.
struct AdUnit {
    enum class Stage { Idle, Loading, Loaded, Showing, Used, Destroyed };

    // Format and unit id are set once in CreateUnit, which is why they are read without the mutex.
    AdFormat format = AdFormat::Interstitial;
    std::string unitId;
    std::mutex mutex;  // guards the fields below
    AdListener listener;
    Stage stage = Stage::Idle;
    // Raised by each accepted load, so that the result of an earlier one can be recognised as
    // stale.
    std::uint64_t loadToken = 0;
    HouseAdCreative creative;
    bool nonPersonalised = false;
    AdSize size;
    BannerPosition position = BannerPosition::Bottom;
    bool visible = true;  // banner views show once loaded unless hidden
};

namespace {

using Stage = AdUnit::Stage;

// Runs batches of notifications on the service's own thread; the caller waits for each batch.
class Worker {
public:
    // Queues one batch and blocks the caller until it is done or the time limit passes. Waiting
    // gives up m_mutex, which Loop needs to take the batch.
    void Run(std::vector<std::function<void()>> batch) {
        std::unique_lock lock(m_mutex);
        if (!m_thread.joinable()) {
            m_thread = std::thread([this] { Loop(); });
            m_thread.detach();  // lives as long as the process; it only ever waits or delivers
        }
        // The number of batches submitted so far, this one included; the wait below ends when that
        // many have finished.
        const std::uint64_t ticket = ++m_submitted;
        m_batches.push_back(std::move(batch));
        m_wake.notify_all();
        // A handler that never returns must not hang the game for good.
        if (!m_done.wait_for(lock, std::chrono::seconds(2), [&] { return m_finished >= ticket; }))
            Log::Warning("ad service: a notification handler is still running after 2 s");
    }

private:
    void Loop() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return !m_batches.empty(); });
            auto batch = std::move(m_batches.front());
            m_batches.pop_front();
            // Unlocked while handlers run, so that Run can queue more even when one of them is
            // slow.
            lock.unlock();
            for (auto& work : batch) {
                // An exception that left a thread's function would end the process, so each piece
                // of work is caught by itself and the rest of the batch still runs.
                try {
                    work();
                } catch (const std::exception& e) {
                    Log::Error(std::string("ad service: exception in a notification handler: ") + e.what());
                } catch (...) {
                    Log::Error("ad service: exception in a notification handler");
                }
            }
            // The count changes under the lock; otherwise Run could test it, miss the notification
            // and sleep until its limit.
            lock.lock();
            ++m_finished;
            m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<std::vector<std::function<void()>>> m_batches;
    std::uint64_t m_submitted = 0;
    std::uint64_t m_finished = 0;
    std::thread m_thread;
};

// Work waiting for the service's clock to reach a time. The sequence number settles ties: of two
// entries due at 12, the one scheduled first runs first.
struct Due {
    double at = 0;
    std::uint64_t seq = 0;
    std::function<void()> work;  // runs on the service thread
};

// The full-screen ad on the screen. Its times are points on the service's clock, and its outcome
// is drawn when it opens, not when it closes.
struct Showing {
    std::shared_ptr<AdUnit> unit;
    AdFormat format = AdFormat::Interstitial;
    HouseAdCreative creative;
    bool nonPersonalised = false;
    double openedAt = 0;
    double closeAvailableAt = 0;
    double rewardAt = 0;
    double viewerClosesAt = -1;  // simulated viewer only
    bool rewarded = false;
    // For an interstitial this delays the close notification; for a rewarded ad it holds the
    // reward back until after the close.
    bool late = false;
    bool doubled = false;
};

// Where both locks are needed, this mutex is taken first and a unit's mutex second. Taking them
// the other way round could deadlock with the methods below.
struct Service {
    std::mutex mutex;  // guards everything below
    bool settingsSet = false;
    AdServiceSettings settings;
    bool simulatedViewer = true;
    std::vector<HouseAdCreative> inventory;
    std::size_t rotation = 0;
    std::function<void(const std::string&)> destinationHandler;
    std::map<std::pair<std::string, std::string>, std::string> consent;
    // The sum of the frame times given to Advance, starting at 0; it stands still when no frames
    // run.
    double now = 0;
    std::uint64_t seq = 0;
    std::vector<Due> due;
    std::optional<Showing> showing;
    // Weak, so that this list does not keep a banner alive once its owners have let go of it.
    std::vector<std::weak_ptr<AdUnit>> banners;
    std::mt19937 rng{1};
    bool initialized = false;
    int hook = 0;
    int requests = 0;
    int nonPersonalisedRequests = 0;
    float dpi = 160;
    // Main thread only: the preview music of the ad on the screen, and the game's own groups
    // silenced meanwhile (as a phone's app is while an ad covers it), with their volumes.
    Channel music;
    std::shared_ptr<Sound> musicSound;
    // Only compared with the unit now showing, never followed, so it may outlive the unit.
    const AdUnit* musicFor = nullptr;
    AudioSystem* ducked = nullptr;
    std::vector<std::pair<ChannelGroup*, float>> duckedGroups;
    Worker worker;
};

// Never destroyed: the service thread may still be waiting when the process exits.
Service& S() {
    static auto* service = new Service;
    return *service;
}

void Advance(double dt);

// Caller holds the lock.
void EnsureSettings(Service& s) {
    // Settings given through SetSettings before the first use stay, as they set the same flag.
    if (s.settingsSet) return;
    s.settings = AdServiceSettings::Load();
    s.rng.seed(s.settings.Seed);
    s.settingsSet = true;
}

// Registers the hook that drives the clock, once: a nonzero hook id ends later calls early.
// Without the hook nothing scheduled would come due, so the methods that create, load or show ads
// call this first, before taking the lock themselves, since std::mutex cannot be locked twice by
// one thread.
void EnsureStarted() {
    auto& s = S();
    {
        std::lock_guard lock(s.mutex);
        EnsureSettings(s);
        if (s.hook != 0) return;
    }
    const int hook = Runtime::AddHook(Runtime::Stage::Poll, [] { Advance(Time::UnscaledDeltaTime()); });
    std::lock_guard lock(s.mutex);
    s.hook = hook;
}

// Caller holds the lock.
bool Roll(Service& s, float chance) {
    // Rates of 0 and 1 are settled without a draw, so they use up nothing of the seeded random
    // sequence. At 0.25, a draw of 0.2 is a hit and 0.25 itself is not.
    if (chance <= 0) return false;
    if (chance >= 1) return true;
    return std::uniform_real_distribution<float>(0, 1)(s.rng) < chance;
}

// Caller holds the lock.
void Schedule(Service& s, double at, std::function<void()> work) {
    // Even work due now waits for the next Advance, so a caller never gets its notification from
    // inside its own call.
    s.due.push_back(Due{at, ++s.seq, std::move(work)});
}

// A notification of one ad object; nothing reaches an object that has been destroyed.
template <class Pick>
std::function<void()> Notify(const std::shared_ptr<AdUnit>& unit, Pick pick) {
    // The closure shares ownership of the unit, so the unit lives until delivery. Stage and
    // listener are read at that moment, not when the work was scheduled: a listener replaced
    // meanwhile gets the call.
    return [unit, pick] {
        std::function<void()> call;
        {
            // The handler is copied under the lock and called after it, because it may call back
            // into the service for this same unit.
            std::lock_guard lock(unit->mutex);
            if (unit->stage == Stage::Destroyed) return;
            call = pick(unit->listener);
        }
        if (call) call();
    };
}

std::function<void()> Call(const std::shared_ptr<AdUnit>& unit, std::function<void()> AdListener::*member) {
    return Notify(unit, [member](const AdListener& l) { return l.*member; });
}

std::function<void()> CallWith(const std::shared_ptr<AdUnit>& unit,
                               std::function<void(const std::string&)> AdListener::*member, std::string reason) {
    return Notify(unit, [member, reason](const AdListener& l) -> std::function<void()> {
        const auto& f = l.*member;
        // An unset handler has to be caught here. Wrapped in the lambda below it would look set to
        // Notify, and calling it would throw.
        if (!f) return {};
        return [f, reason] { f(reason); };
    });
}

// Caller holds the lock.
HouseAdCreative PickCreative(Service& s, bool nonPersonalised) {
    if (s.inventory.empty()) return {};
    if (nonPersonalised)
        return s.inventory[std::uniform_int_distribution<std::size_t>(0, s.inventory.size() - 1)(s.rng)];
    // Takes turns through the inventory: with three creatives the picks are 0, 1, 2, 0. The random
    // picks above do not move the rotation.
    return s.inventory[s.rotation++ % s.inventory.size()];
}

// Caller holds the lock. Ends the full-screen ad with its close notification (late or twice when
// the settings say so) and the reward that was held back for after the close.
void CloseShowing(Service& s) {
    if (!s.showing) return;
    // Taken out first, so the screen counts as free at once, even when the close notification is
    // still to come.
    Showing show = std::move(*s.showing);
    s.showing.reset();
    {
        std::lock_guard lock(show.unit->mutex);
        if (show.unit->stage == Stage::Showing) show.unit->stage = Stage::Used;
    }
    // With a delay of 3, a late interstitial closed at 40 reports it at 43. A late rewarded ad
    // reports the close at 40 and its reward, if earned, at 43.
    const bool lateClose = show.late && show.format == AdFormat::Interstitial;
    const double closeAt = s.now + (lateClose ? s.settings.LateNotificationDelay : 0);
    Schedule(s, closeAt, Call(show.unit, &AdListener::closed));
    if (show.doubled) Schedule(s, closeAt, Call(show.unit, &AdListener::closed));
    if (show.format == AdFormat::Rewarded && show.rewarded && show.late)
        Schedule(s, s.now + s.settings.LateNotificationDelay, Call(show.unit, &AdListener::earnedReward));
}

// Caller holds the lock.
void UpdateShowing(Service& s) {
    if (!s.showing) return;
    Showing& show = *s.showing;
    // The flag makes the reward a single event, though this runs every frame. A late ad is marked
    // as rewarded here too, and CloseShowing then sends the notification.
    if (show.format == AdFormat::Rewarded && !show.rewarded && s.now >= show.rewardAt) {
        show.rewarded = true;
        if (!show.late) {
            Schedule(s, s.now, Call(show.unit, &AdListener::earnedReward));
            if (show.doubled) Schedule(s, s.now, Call(show.unit, &AdListener::earnedReward));
        }
    }
    // Comes after the reward, so when both fall in one frame the reward is scheduled before the
    // close. CloseShowing empties s.showing, which leaves the reference show dangling, so nothing
    // may use it afterwards.
    if (s.simulatedViewer && show.viewerClosesAt >= 0 && s.now >= show.viewerClosesAt) CloseShowing(s);
}

constexpr const char* kAdChannelGroup = "HouseAds";

// Main thread: gives the game's groups their volumes back.
void Unduck(Service& s) {
    // The saved group pointers belong to the audio system that was ducked; if another one is
    // current, they are dropped without being touched.
    if (s.ducked != nullptr && s.ducked == AudioSystem::Current()) {
        for (auto [group, volume] : s.duckedGroups)
            if (!group->IsReleased()) group->SetVolume(volume);
    }
    s.ducked = nullptr;
    s.duckedGroups.clear();
}

// Main thread: silences every group but the ads' own while a full-screen ad shows.
void Duck(Service& s, AudioSystem& audio, ChannelGroup* adGroup) {
    // Restores first, because one ad may follow another without a gap. Otherwise the zeros set for
    // the first ad would be saved as the game's own volumes.
    Unduck(s);
    s.ducked = &audio;
    for (ChannelGroup* group : audio.ChannelGroups()) {
        if (group == adGroup) continue;
        s.duckedGroups.emplace_back(group, group->GetVolume());
        group->SetVolume(0);
    }
}

// Main thread: the preview music follows the ad on the screen.
void UpdateMusic(Service& s) {
    const AdUnit* shown = nullptr;
    std::string resource;
    {
        // Only the unit's address and the resource name are copied under the lock; the audio work
        // and the file loading below are done without it.
        std::lock_guard lock(s.mutex);
        if (s.showing) {
            shown = s.showing->unit.get();
            resource = s.showing->creative.musicResource;
        }
    }
    // Music and ducking change only when a different ad appears or the ad goes away, so most
    // frames end here.
    if (shown == s.musicFor) return;
    if (s.music.IsValid()) s.music.Stop();
    s.music = Channel();
    s.musicSound.reset();
    s.musicFor = shown;
    AudioSystem* audio = AudioSystem::Current();
    if (shown == nullptr || audio == nullptr) {
        Unduck(s);
        return;
    }
    ChannelGroup* group = audio->FindChannelGroup(kAdChannelGroup);
    if (group == nullptr) group = audio->CreateChannelGroup(kAdChannelGroup);
    Duck(s, *audio, group);
    // An ad without music still silences the game, as Duck has already run.
    if (resource.empty() || group == nullptr) return;
    auto bytes = Resources::LoadBytes(resource);
    if (!bytes) return;
    s.musicSound = audio->CreateSound(std::string(bytes->begin(), bytes->end()), Sound::Mode::Stream);
    if (s.musicSound) s.music = audio->PlaySound(s.musicSound, group, false, true);
}

// One step of the service, run by the frame hook: move the clock, let the ad on the screen react,
// collect what is due, then deliver it in order. Work that handlers schedule meanwhile waits for
// the next step.
void Advance(double dt) {
    auto& s = S();
    std::vector<Due> ready;
    {
        std::lock_guard lock(s.mutex);
        // A negative frame time counts as 0, so the clock never runs backwards.
        s.now += dt > 0 ? dt : 0;
        UpdateShowing(s);
        // Moves entries still in the future to the front and those due to the back, where they can
        // be cut off in one piece.
        auto split = std::stable_partition(s.due.begin(), s.due.end(), [&](const Due& d) { return d.at > s.now; });
        ready.assign(std::make_move_iterator(split), std::make_move_iterator(s.due.end()));
        s.due.erase(split, s.due.end());
    }
    // Comes before the delivery, so an ad that ended in this step has its music stopped before its
    // closed handler runs.
    UpdateMusic(s);
    if (ready.empty()) return;
    // The due list is in order of scheduling, not of time: a load with a long latency may stand
    // before a click that is due earlier.
    std::sort(ready.begin(), ready.end(),
              [](const Due& a, const Due& b) { return a.at != b.at ? a.at < b.at : a.seq < b.seq; });
    std::vector<std::function<void()>> batch;
    batch.reserve(ready.size());
    for (auto& d : ready) batch.push_back(std::move(d.work));
    // Must run without the service's lock: some of the work takes it on the other thread, which
    // would wait for this one in vain.
    s.worker.Run(std::move(batch));
}

}  // namespace

void AdService::Initialize(std::function<void()> onComplete) {
    EnsureStarted();
    auto& s = S();
    std::lock_guard lock(s.mutex);
    Schedule(s, s.now + s.settings.InitLatency, [onComplete = std::move(onComplete)] {
        {
            auto& service = S();
            std::lock_guard inner(service.mutex);
            // Set before onComplete runs, so the callback already sees IsInitialized return true.
            service.initialized = true;
        }
        if (onComplete) onComplete();
    });
}

bool AdService::IsInitialized() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return s.initialized;
}

// Reseeds the random numbers, so the same settings followed by the same calls give the same
// outcomes. Work already scheduled keeps its time.
void AdService::SetSettings(const AdServiceSettings& settings) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.settings = settings;
    s.settings.Clamp();
    s.rng.seed(s.settings.Seed);
    s.settingsSet = true;
}

AdServiceSettings AdService::Settings() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    EnsureSettings(s);
    return s.settings;
}

// With the viewer off, a full-screen ad stays until PressClose or Destroy. Its planned closing
// time is kept, so turning the viewer on after that time closes the ad in the next step.
void AdService::SetSimulatedViewer(bool simulated) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.simulatedViewer = simulated;
}

bool AdService::IsSimulatedViewer() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return s.simulatedViewer;
}

// Loaded units hold copies of their creatives and are not affected. With an empty inventory every
// load that completes reports no fill.
void AdService::SetInventory(std::vector<HouseAdCreative> creatives) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.inventory = std::move(creatives);
    s.rotation = 0;
}

void AdService::SetDestinationHandler(std::function<void(const std::string&)> handler) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.destinationHandler = std::move(handler);
}

void AdService::SetNetworkConsent(const std::string& network, const std::string& key, const std::string& value) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.consent[{network, key}] = value;
}

std::optional<std::string> AdService::NetworkConsent(const std::string& network, const std::string& key) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    auto it = s.consent.find({network, key});
    // Tells a key that was never set apart from one set to an empty value.
    if (it == s.consent.end()) return std::nullopt;
    return it->second;
}

double AdService::Now() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return s.now;
}

// A snapshot for drawing the ad. For an interstitial opened at 12 that can be closed from 17, a
// call at 14 gives 2 elapsed and 3 until the close; the remaining times stop at 0.
std::optional<AdPresentation> AdService::Presentation() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.showing) return std::nullopt;
    const Showing& show = *s.showing;
    AdPresentation p;
    p.format = show.format;
    p.creative = show.creative;
    p.nonPersonalised = show.nonPersonalised;
    p.elapsed = s.now - show.openedAt;
    p.closeAvailableIn = std::max(0.0, show.closeAvailableAt - s.now);
    p.rewardIn = show.format == AdFormat::Rewarded && !show.rewarded ? std::max(0.0, show.rewardAt - s.now) : 0;
    p.rewardEarned = show.rewarded;
    return p;
}

std::vector<BannerPresentation> AdService::Banners() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    std::vector<BannerPresentation> out;
    for (auto& weak : s.banners) {
        auto unit = weak.lock();
        // Banners whose owners are gone are passed over here and removed from the list by the next
        // CreateUnit for a banner.
        if (!unit) continue;
        std::lock_guard unitLock(unit->mutex);
        // A banner that is loading again is not Loaded, so it disappears until its new ad arrives.
        if (unit->stage != Stage::Loaded || !unit->visible) continue;
        BannerPresentation b;
        b.position = unit->position;
        b.heightPixels = PixelsOf(unit->size.height, s.dpi);
        b.widthPixels = unit->size.kind == AdSize::Kind::AnchoredAdaptivePortrait ? Screen::Width()
                                                                                  : PixelsOf(unit->size.width, s.dpi);
        b.creative = unit->creative;
        out.push_back(std::move(b));
    }
    return out;
}

void AdService::PressClose() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    // An interstitial ignores the press until its close time is reached. A rewarded ad has that
    // time set to its opening, so it accepts the press at once.
    if (!s.showing || s.now < s.showing->closeAvailableAt) return;
    CloseShowing(s);
}

void AdService::PressAd() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.showing) return;
    Schedule(s, s.now, Call(s.showing->unit, &AdListener::clicked));
    // The destination is copied now, as the ad may be gone by delivery, while the handler is
    // looked up then. An empty destination still counts as a click but opens nothing. The ad stays
    // on the screen.
    Schedule(s, s.now, [destination = s.showing->creative.destination] {
        std::function<void(const std::string&)> open;
        {
            auto& service = S();
            std::lock_guard inner(service.mutex);
            open = service.destinationHandler;
        }
        if (open && !destination.empty()) open(destination);
    });
}

// The press goes to the first visible, loaded banner at that position, in order of creation; any
// others there get nothing.
void AdService::PressBanner(BannerPosition position) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    for (auto& weak : s.banners) {
        auto unit = weak.lock();
        if (!unit) continue;
        std::string destination;
        {
            std::lock_guard unitLock(unit->mutex);
            if (unit->stage != Stage::Loaded || !unit->visible || unit->position != position) continue;
            destination = unit->creative.destination;
        }
        Schedule(s, s.now, Call(unit, &AdListener::opening));
        Schedule(s, s.now, [destination] {
            std::function<void(const std::string&)> open;
            {
                auto& service = S();
                std::lock_guard inner(service.mutex);
                open = service.destinationHandler;
            }
            if (open && !destination.empty()) open(destination);
        });
        return;
    }
}

int AdService::RequestCount() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return s.requests;
}

int AdService::NonPersonalisedRequestCount() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return s.nonPersonalisedRequests;
}

void AdService::SetScreenDpi(float dpi) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    // Values outside the range, and NaN, leave the earlier density in place.
    if (dpi > 0 && dpi < 10000) s.dpi = dpi;
}

float AdService::ScreenDpi() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return s.dpi;
}

std::shared_ptr<AdUnit> AdService::CreateUnit(AdFormat format, std::string unitId) {
    EnsureStarted();
    auto unit = std::make_shared<AdUnit>();
    unit->format = format;
    unit->unitId = std::move(unitId);
    if (format == AdFormat::Banner) {
        auto& s = S();
        std::lock_guard lock(s.mutex);
        // Expired entries are cleared when a banner is added, which keeps the list from growing as
        // banners come and go.
        std::erase_if(s.banners, [](const std::weak_ptr<AdUnit>& w) { return w.expired(); });
        s.banners.push_back(unit);
    }
    return unit;
}

void AdService::Load(const std::shared_ptr<AdUnit>& unit, const AdRequest& request) {
    if (!unit) return;
    EnsureStarted();
    auto& s = S();
    std::lock_guard lock(s.mutex);
    const bool npa = request.NonPersonalised();
    // Counted before the stage check, so a load ignored because its ad is showing counts as a
    // request too.
    ++s.requests;
    if (npa) ++s.nonPersonalisedRequests;
    std::uint64_t token = 0;
    {
        std::lock_guard unitLock(unit->mutex);
        if (unit->stage == Stage::Destroyed || unit->stage == Stage::Showing) return;
        unit->stage = Stage::Loading;
        token = ++unit->loadToken;
    }
    // Whether the load fills, and with what, is decided now; changing the inventory during the
    // latency no longer matters. An empty inventory makes no draw.
    const bool fills = !s.inventory.empty() && Roll(s, s.settings.FillRate);
    // A latency of 1.5 with a jitter of 1 gives a time from 1.5 up to 2.5.
    const double latency =
        s.settings.LoadLatency +
        (s.settings.LoadLatencyJitter > 0 ? std::uniform_real_distribution<double>(0, s.settings.LoadLatencyJitter)(s.rng) : 0);
    HouseAdCreative creative = fills ? PickCreative(s, npa) : HouseAdCreative{};
    Schedule(s, s.now + latency, [unit, token, fills, npa, creative = std::move(creative)] {
        std::function<void()> loaded;
        std::function<void(const std::string&)> failed;
        {
            std::lock_guard unitLock(unit->mutex);
            // Drops a result nobody waits for any more. If a second load follows while the first
            // is pending, the token is 2 when the first comes due with 1, and only the second
            // notifies. A destroyed unit fails the stage test.
            if (unit->stage != Stage::Loading || unit->loadToken != token) return;
            if (fills) {
                unit->stage = Stage::Loaded;
                unit->creative = creative;
                unit->nonPersonalised = npa;
                loaded = unit->listener.loaded;
            } else {
                unit->stage = Stage::Idle;
                failed = unit->listener.failedToLoad;
            }
        }
        if (loaded) loaded();
        if (failed) failed("no fill");
    });
}

bool AdService::IsLoaded(const std::shared_ptr<AdUnit>& unit) {
    if (!unit) return false;
    std::lock_guard lock(unit->mutex);
    return unit->stage == Stage::Loaded;
}

void AdService::Show(const std::shared_ptr<AdUnit>& unit) {
    if (!unit) return;
    EnsureStarted();
    auto& s = S();
    std::lock_guard lock(s.mutex);
    // For a banner, showing only lifts Hide. It may come before the load, and the banner then
    // appears as soon as it is loaded.
    if (unit->format == AdFormat::Banner) {
        std::lock_guard unitLock(unit->mutex);
        unit->visible = true;
        return;
    }
    Showing show;
    {
        std::lock_guard unitLock(unit->mutex);
        // Both refusals leave the stage alone, so an ad turned away because another is on the
        // screen can be shown later without a new load.
        const char* refusal = unit->stage != Stage::Loaded ? "the ad is not loaded"
                              : s.showing                  ? "another ad is on the screen"
                                                           : nullptr;
        // Drawn only for an ad that could otherwise show. Such a failure uses the ad up, and it
        // has to be loaded again.
        if (refusal == nullptr && Roll(s, s.settings.ShowFailureRate)) {
            refusal = "the ad could not be shown";
            unit->stage = Stage::Used;
        }
        if (refusal != nullptr) {
            Schedule(s, s.now, CallWith(unit, &AdListener::failedToShow, refusal));
            return;
        }
        unit->stage = Stage::Showing;
        show.creative = unit->creative;
        show.nonPersonalised = unit->nonPersonalised;
    }
    const AdServiceSettings& cfg = s.settings;
    show.unit = unit;
    show.format = unit->format;
    show.openedAt = s.now;
    show.late = Roll(s, cfg.LateNotificationRate);
    show.doubled = Roll(s, cfg.DoubleNotificationRate);
    if (unit->format == AdFormat::Rewarded) {
        // A rewarded ad may be closed at any time; closing it early gives up the reward.
        show.closeAvailableAt = s.now;
        show.rewardAt = s.now + cfg.RewardedDuration;
        const bool early = Roll(s, cfg.CloseBeforeRewardRate);
        // Opened at 100 with a duration of 30 and a viewer delay of 1, the reward is due at 130;
        // the viewer closes at 115 when early, else at 131.
        show.viewerClosesAt = early ? s.now + cfg.RewardedDuration * 0.5 : show.rewardAt + cfg.ViewerDelay;
    } else {
        show.closeAvailableAt = s.now + cfg.InterstitialCloseAfter;
        show.viewerClosesAt = show.closeAvailableAt + cfg.ViewerDelay;
    }
    s.showing = std::move(show);
    Schedule(s, s.now, Call(unit, &AdListener::opening));
}

void AdService::Hide(const std::shared_ptr<AdUnit>& unit) {
    if (!unit) return;
    std::lock_guard lock(unit->mutex);
    // Takes effect only for banners, since full-screen ads never look at this flag. The loaded ad
    // is kept for the next Show.
    unit->visible = false;
}

void AdService::Destroy(const std::shared_ptr<AdUnit>& unit) {
    if (!unit) return;
    auto& s = S();
    std::lock_guard lock(s.mutex);
    // An ad destroyed while on the screen leaves it without notifications.
    if (s.showing && s.showing->unit == unit) s.showing.reset();
    // Holds both locks, so the ad leaves the screen and its unit becomes Destroyed in one step for
    // other threads.
    std::lock_guard unitLock(unit->mutex);
    unit->stage = Stage::Destroyed;
    // Lets go of whatever the handlers had captured.
    unit->listener = AdListener{};
}

void AdService::SetListener(const std::shared_ptr<AdUnit>& unit, AdListener listener) {
    if (!unit) return;
    std::lock_guard lock(unit->mutex);
    // A destroyed unit takes no new listener, which would otherwise keep its captures alive until
    // the unit itself went.
    if (unit->stage != Stage::Destroyed) unit->listener = std::move(listener);
}

void AdService::SetBannerLayout(const std::shared_ptr<AdUnit>& unit, AdSize size, BannerPosition position) {
    if (!unit) return;
    std::lock_guard lock(unit->mutex);
    unit->size = size;
    unit->position = position;
}

int AdService::BannerHeightPixels(const std::shared_ptr<AdUnit>& unit) {
    if (!unit) return 0;
    // Read before the unit is locked, because ScreenDpi takes the service's lock, which must come
    // first.
    const float dpi = ScreenDpi();
    std::lock_guard lock(unit->mutex);
    return PixelsOf(unit->size.height, dpi);
}

int AdService::PixelsOf(int points, float dpi) {
    // At 160 dpi a point is one pixel. Fractions are cut off: 50 points give 75 pixels at 240 dpi,
    // and 50 at 163 dpi, where the exact value is 50.94.
    return static_cast<int>(static_cast<double>(points) * dpi / 160.0);
}

}  // namespace Quillfen::Platform
