/*
 * Queues analytics events in memory, writes them to disk on one thread and uploads them on
 * another, with one process-wide State shared by all three sides. LogEvent fills the queue;
 * WriterLoop empties it, turns each event into a JSON line and appends it to the log; SenderLoop
 * hands that log to the uploader. Both loops release the mutex for disk and network work and take
 * it again to update the counters. Flush and SendPending wait by comparing running counts. Start
 * makes the log before the threads, and Stop joins the threads before freeing it.
 */
#include "platform/services/AnalyticsService.h"

#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/json/JsonWriter.h"
#include "platform/net/NetworkReachability.h"
#include "platform/services/AnalyticsEventLog.h"
#include "platform/services/AnalyticsUploader.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferenceStore.h"

namespace Quillfen::Platform {
namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr const char* kAddressKey = "analytics_address";
constexpr const char* kScreenViewEvent = "screen_view";

struct QueuedEvent {
    std::string name;
    std::vector<AnalyticsParameter> parameters;
    std::int64_t timeMs = 0;
    std::string user;
};

std::string NewSessionId() {
    std::random_device device;
    std::uniform_int_distribution<unsigned> nibble(0, 15);
    std::string id;
    for (int i = 0; i < 32; ++i) id.push_back("0123456789abcdef"[nibble(device)]);
    return id;
}

// Process-wide state; never destroyed, since the threads may still run at static destruction.
struct State {
    // Guards the fields below, except the atomic abort and the constant session. The two threads
    // also read log, address and settings without it: Start sets these before the threads exist,
    // and they stay unchanged until both are joined.
    std::mutex mutex;
    std::condition_variable writerWake;
    std::condition_variable senderWake;
    std::condition_variable progress;  // flushes and send rounds
    std::vector<QueuedEvent> queue;
    std::string user;
    std::uint64_t sequence = 0;
    // Running totals that are not reset by Stop, so they stay comparable after a restart. With 7
    // queued and 5 stored, two events are still on their way to the log.
    std::uint64_t queuedCount = 0;
    std::uint64_t storedCount = 0;
    // SendPending raises the first count and the sender brings the second up to it; a gap between
    // them forces a round at once.
    std::uint64_t roundsRequested = 0;
    std::uint64_t roundsDone = 0;
    bool started = false;
    bool stopping = false;
    bool atExitSet = false;
    AnalyticsService::Settings settings;
    std::string address;
    std::unique_ptr<AnalyticsEventLog> log;
    std::atomic<bool> abort{false};
    std::thread writer;
    std::thread sender;
    const std::string session = NewSessionId();
};

State& S() {
    static State* state = new State();
    return *state;
}

// Marks "no clock set", so this one value cannot itself be used as an event time.
constexpr std::int64_t kNoEventClock = INT64_MIN;
std::atomic<std::int64_t> g_eventClockMs{kNoEventClock};

std::int64_t NowMs() {
    const std::int64_t set = g_eventClockMs.load(std::memory_order_relaxed);
    if (set != kNoEventClock) return set;
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void WriterLoop() {
    State& s = S();
    std::unique_lock lock(s.mutex);
    while (true) {
        s.writerWake.wait(lock, [&] { return s.stopping || !s.queue.empty(); });
        // Stopping alone does not end the loop: the queue must be empty too, so events queued
        // before the stop are still written.
        if (s.queue.empty() && s.stopping) break;
        std::vector<QueuedEvent> events;
        // Takes the whole queue in one step, so callers can go on queueing while this batch is
        // formatted and written.
        events.swap(s.queue);
        // Reserves the batch's numbers under the lock. With sequence at 3 and two events, the ids
        // end in 4 and 5 and the next batch starts at 6. The count survives a restart, as the
        // session does, so ids do not repeat.
        std::uint64_t first = s.sequence;
        s.sequence += events.size();
        lock.unlock();
        std::string lines;
        for (std::size_t i = 0; i < events.size(); ++i) {
            const QueuedEvent& e = events[i];
            const std::string id = s.session + "-" + std::to_string(first + i + 1);
            lines += AnalyticsService::EventLine(id, e.name, e.parameters, e.timeMs, s.session, e.user);
            lines += '\n';
        }
        s.log->Append(lines);
        lock.lock();
        // Counted as handled even when the disk refused them, so a flush never hangs on a full disk.
        s.storedCount += events.size();
        s.progress.notify_all();
        s.senderWake.notify_one();
    }
}

void SenderLoop() {
    State& s = S();
    AnalyticsUploader::Options options;
    options.Address = s.address;
    options.ConnectTimeout = s.settings.ConnectTimeout;
    options.Timeout = s.settings.Timeout;
    options.Stop = &s.abort;
    auto retryDelay = s.settings.RetryDelay;
    SteadyClock::time_point nextTry = SteadyClock::now() + s.settings.SendInterval;
    std::uint64_t storedAtLastSend = 0;
    std::unique_lock lock(s.mutex);
    while (!s.stopping) {
        const bool forced = s.roundsRequested > s.roundsDone;
        // Counts events stored since the last round, not events unsent. With BatchEvents at 50 and
        // a round begun at 120, the next is due at 170. A failed round moves the base as well, so
        // it does not trigger itself again.
        const bool enough = s.storedCount - storedAtLastSend >= s.settings.BatchEvents;
        if (!forced && !enough && SteadyClock::now() < nextTry) {
            // A wake-up for any reason only leads back to the checks above, so early or spurious
            // ones do no harm.
            s.senderWake.wait_until(lock, nextTry);
            continue;
        }
        // Read before unlocking, so a request made during the sending is not taken as served. If 3
        // was read and a fourth request arrives, roundsDone becomes 3 and another round follows.
        const std::uint64_t round = s.roundsRequested;
        storedAtLastSend = s.storedCount;
        lock.unlock();
        bool failed = false;
        if (NetworkReachability::IsReachable()) {
            while (!s.abort.load()) {
                const AnalyticsUploader::Result r = AnalyticsUploader::SendNext(*s.log, options);
                if (r.State == AnalyticsUploader::Outcome::Nothing) break;
                // Both outcomes go straight on to another batch; the loop ends when nothing is
                // left, a batch fails or Stop sets abort.
                if (r.State == AnalyticsUploader::Outcome::Sent || r.State == AnalyticsUploader::Outcome::TooLarge)
                    continue;
                if (r.State != AnalyticsUploader::Outcome::Aborted)
                    Log::Warning("analytics: batch of " + std::to_string(r.Events) + " events not sent (" +
                                 r.Error + "); it goes with the next");
                failed = true;
                break;
            }
        } else {
            // Being offline counts as a failed try, so the retry delay grows here too.
            failed = true;
        }
        lock.lock();
        if (failed && !forced) {
            // Waits the current delay, then doubles it for the next failure: with the defaults 5,
            // 10, 20, 40, 80, 160 and then 300 seconds. A forced round that fails leaves the delay
            // as it was and waits the normal interval.
            nextTry = SteadyClock::now() + retryDelay;
            retryDelay = std::min(retryDelay * 2, s.settings.RetryDelayMax);
        } else {
            if (!failed) retryDelay = s.settings.RetryDelay;
            nextTry = SteadyClock::now() + s.settings.SendInterval;
        }
        s.roundsDone = std::max(s.roundsDone, round);
        s.progress.notify_all();
    }
    // Counts open requests as done, since no further round will run and SendPending would
    // otherwise go on waiting.
    s.roundsDone = s.roundsRequested;
    s.progress.notify_all();
}

}  // namespace

std::string AnalyticsService::EventLine(std::string_view id, std::string_view name,
                                        const std::vector<AnalyticsParameter>& parameters, std::int64_t timeMs,
                                        std::string_view session, std::string_view user) {
    JsonWriter w;
    w.BeginObject();
    w.Key("id");
    w.String(id);
    w.Key("name");
    w.String(name);
    w.Key("params");
    w.BeginObject();
    for (const auto& p : parameters) {
        w.Key(p.Name);
        if (p.IsInteger())
            w.Int(p.Integer());
        else
            w.String(p.Text());
    }
    w.EndObject();
    w.Key("time");
    w.Int(timeMs);
    w.Key("session");
    w.String(session);
    w.Key("user");
    w.String(user);
    w.EndObject();
    return w.Take();
}

// Gives the default folder whenever the service is not running, even if the last run used another
// one.
std::filesystem::path AnalyticsService::EventsFolder() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (s.started && !s.settings.Folder.empty()) return s.settings.Folder;
    return DataFolder::Path() / "analytics";
}

bool AnalyticsService::Start() {
    return Start(Settings{});
}

bool AnalyticsService::Start(const Settings& settings) {
    State& s = S();
    std::unique_lock lock(s.mutex);
    if (s.started) return true;
    s.settings = settings;
    // EventsFolder cannot be called here, because it locks the mutex this thread already holds.
    if (s.settings.Folder.empty()) s.settings.Folder = DataFolder::Path() / "analytics";
    std::string address = settings.Address.empty() ? StoredAddress() : settings.Address;
    if (address == "-") address.clear();
    s.address.clear();
    if (!address.empty()) {
        if (auto normal = AnalyticsUploader::NormalizeAddress(address))
            s.address = *normal;
        else
            Log::Error("analytics: the address \"" + address + "\" is not http or https; events are only stored");
    }
    s.log = std::make_unique<AnalyticsEventLog>(
        AnalyticsEventLog::Options{s.settings.Folder, std::max<std::size_t>(s.settings.RotateBytes, 1)});
    // Opening reads and may repair files, so the lock is released to keep LogEvent from waiting on
    // the disk. Events logged meanwhile simply queue up.
    lock.unlock();
    const bool opened = s.log->Open();
    lock.lock();
    if (!opened) {
        s.log.reset();
        return false;
    }
    s.stopping = false;
    s.abort = false;
    s.started = true;
    s.writer = std::thread(WriterLoop);
    // Without an address there is no sender: events are stored and SendPending returns false.
    if (!s.address.empty()) s.sender = std::thread(SenderLoop);
    // Registered once per process, however often the service is stopped and started.
    if (!s.atExitSet) {
        s.atExitSet = true;
        std::atexit([] { AnalyticsService::Stop(); });
    }
    return true;
}

bool AnalyticsService::IsStarted() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.started;
}

void AnalyticsService::Stop() {
    State& s = S();
    std::unique_lock lock(s.mutex);
    if (!s.started) return;
    s.stopping = true;
    s.abort = true;
    s.writerWake.notify_all();
    s.senderWake.notify_all();
    // Both loops need the mutex to finish, so joining while holding it would deadlock.
    lock.unlock();
    if (s.writer.joinable()) s.writer.join();
    if (s.sender.joinable()) s.sender.join();
    lock.lock();
    s.log.reset();
    s.started = false;
    s.stopping = false;
    s.progress.notify_all();
}

void AnalyticsService::LogEvent(std::string name, std::vector<AnalyticsParameter> parameters) {
    LogEvent(std::move(name), std::move(parameters), NowMs());
}

std::int64_t AnalyticsService::EventTime() {
    return NowMs();
}

void AnalyticsService::LogEvent(std::string name, std::vector<AnalyticsParameter> parameters, std::int64_t time) {
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        // The user is copied at queueing time, so a later SetUserId does not change events already
        // waiting.
        s.queue.push_back(QueuedEvent{std::move(name), std::move(parameters), time, s.user});
        ++s.queuedCount;
    }
    s.writerWake.notify_one();
}

void AnalyticsService::SetEventClock(std::optional<std::int64_t> timeMs) {
    g_eventClockMs.store(timeMs.value_or(kNoEventClock), std::memory_order_relaxed);
}

void AnalyticsService::SetCurrentScreen(std::string screenName) {
    LogEvent(kScreenViewEvent, {AnalyticsParameter("screen_name", std::move(screenName))});
}

void AnalyticsService::SetUserId(std::string userId) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.user = std::move(userId);
}

const std::string& AnalyticsService::SessionId() {
    return S().session;
}

bool AnalyticsService::SetAddress(const std::string& address) {
    if (address.empty()) {
        PreferenceStore::DeleteKey(kAddressKey);
        return true;
    }
    const auto normal = AnalyticsUploader::NormalizeAddress(address);
    if (!normal) {
        Log::Error("analytics: refused the address \"" + address + "\": only http and https are used");
        return false;
    }
    // Changes only the preference; a running service keeps its address until it is started again.
    PreferenceStore::SetString(kAddressKey, *normal);
    return true;
}

std::string AnalyticsService::StoredAddress() {
    return PreferenceStore::GetString(kAddressKey);
}

std::string AnalyticsService::Address() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.started ? s.address : std::string();
}

bool AnalyticsService::Flush(std::chrono::milliseconds timeout) {
    State& s = S();
    std::unique_lock lock(s.mutex);
    if (!s.started) return s.queue.empty();
    // Fixes the goal at the time of the call, so events logged by other threads later do not
    // prolong the wait.
    const std::uint64_t target = s.queuedCount;
    return s.progress.wait_for(lock, timeout, [&] { return !s.started || s.storedCount >= target; }) &&
           s.storedCount >= target;
}

bool AnalyticsService::SendPending(std::chrono::milliseconds timeout) {
    // One deadline covers both the flush and the round, so time spent on the first is taken from
    // the second.
    const auto deadline = SteadyClock::now() + timeout;
    if (!Flush(timeout)) return false;
    State& s = S();
    std::unique_lock lock(s.mutex);
    if (!s.started || s.address.empty()) return false;
    const std::uint64_t round = ++s.roundsRequested;
    s.senderWake.notify_one();
    if (!s.progress.wait_until(lock, deadline, [&] { return !s.started || s.roundsDone >= round; })) return false;
    if (!s.started) return false;
    AnalyticsEventLog* log = s.log.get();
    lock.unlock();
    // A round is also done when its sending failed, so success is judged by what the log still
    // holds.
    return log->UnsentCount() == 0;
}

std::size_t AnalyticsService::UnsentCount() {
    State& s = S();
    std::unique_lock lock(s.mutex);
    // Before Start the queue is all there is; once running, only stored events count, not those
    // still queued.
    if (!s.started) return s.queue.size();
    AnalyticsEventLog* log = s.log.get();
    lock.unlock();
    return log->UnsentCount();
}

}  // namespace Quillfen::Platform
