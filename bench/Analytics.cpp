// Analytics costs: one event as the frame loop pays for it (queued, stored by the writer thread),
// and one batch of 200 stored events sent to a collector on loopback and marked sent.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <filesystem>
#include <string>
#include <thread>

#include "core/EventDispatcher.h"
#include "online/TrackingManager.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/json/JsonDocument.h"
#include "platform/json/JsonWriter.h"
#include "platform/net/NetworkReachability.h"
#include "platform/services/AnalyticsEventLog.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/AnalyticsUploader.h"
#include "platform/storage/DataFolder.h"
#include "TemporaryDataFolder.h"

using namespace Quillfen::Platform;

namespace {

// Builds the six parameters both event benchmarks share. Only accumulated_count follows n, so
// events differ by little more than the digits of that number and their sizes stay comparable.
std::vector<AnalyticsParameter> SongSet(std::int64_t n) {
    return {{"song_name", "pixel_quest"}, {"song_unlock_type", "Coin"}, {"song_play_type", "home"},
            {"song_order", std::int64_t{0}}, {"connection", "online"},  {"accumulated_count", n}};
}

// The caller's side of LogEvent: what the main thread spends per event.
void BM_LogEventOnTheCallingThread(benchmark::State& state) {
    QuillfenBench::UseTemporaryDataFolder();
    AnalyticsService::Settings settings;
    settings.Address = "-";
    AnalyticsService::Start(settings);
    std::int64_t n = 0;
    // Building the parameter vector is part of the measured cost, because a caller of LogEvent has
    // to make one too.
    for (auto _ : state) AnalyticsService::LogEvent("song_start", SongSet(++n));
    // Outside the timed loop: the writer thread stores what was queued.
    AnalyticsService::Flush(std::chrono::seconds(60));
    AnalyticsService::Stop();
}
BENCHMARK(BM_LogEventOnTheCallingThread)->Unit(benchmark::kMicrosecond);

// The game's door: TrackingManager::LogEvent with one text parameter, the service ready.
void BM_TrackingLogEvent(benchmark::State& state) {
    QuillfenBench::UseTemporaryDataFolder();
    auto& tracking = Quillfen::TrackingManager::Instance();
    // Order matters: the event is posted first, then RunPending runs what waits for the main
    // thread, since no frame loop does it here. Only then is readiness asked. If it is missing,
    // skipping before the loop means the loop runs no iterations.
    Quillfen::EventDispatcher::Instance().PostEvent(Quillfen::QFEventID::OnlineInitSuccess);
    MainThreadQueue::RunPending();
    if (!tracking.IsServiceReady()) state.SkipWithError("the tracking manager is not ready");
    for (auto _ : state)
        tracking.LogEvent(Quillfen::TrackingEventName::DOWNLOAD_FILE_CANCEL, "Music/pixel_quest.ogg");
    AnalyticsService::Flush(std::chrono::seconds(60));
}
BENCHMARK(BM_TrackingLogEvent)->Unit(benchmark::kMicrosecond);

// A collector that accepts every event, answering with the ids it was sent.
class Collector {
public:
    // The server must be ready when the constructor returns. The port is bound before the thread
    // starts, so m_port is set once and Url() can read it without a lock, and the wait ends only
    // when the server is running.
    Collector() {
        m_server.set_payload_max_length(64u << 20);
        // Runs on the server's side, not on the benchmark's thread. It touches only its own
        // request and response, so it needs no lock.
        m_server.Post("/analytics/batch", [](const httplib::Request& req, httplib::Response& res) {
            const JsonDocument doc = JsonDocument::Parse(req.body);
            const JsonView events = doc.Root().Find("events");
            JsonWriter w;
            w.BeginObject();
            w.Key("accepted");
            w.BeginArray();
            for (std::size_t i = 0; i < events.Size(); ++i) w.String(events.At(i).Find("id").AsString());
            w.EndArray();
            w.EndObject();
            res.set_content(w.Text(), "application/json");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::yield();
    }
    // stop() makes listen_after_bind return, which lets join() finish. A thread still joinable at
    // destruction would end the program.
    ~Collector() {
        m_server.stop();
        m_thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
};

void BM_SendOneBatchOf200(benchmark::State& state) {
    QuillfenBench::UseTemporaryDataFolder();
    NetworkReachability::SetOffline(false);
    Collector collector;
    const auto folder = DataFolder::Path() / "bench-analytics";
    // Ids start again at bench-1 whenever this function is called, so events left from an earlier
    // call would mix with new ones of the same id.
    std::filesystem::remove_all(folder);
    AnalyticsEventLog log({folder, 1u << 20});
    log.Open();
    AnalyticsUploader::Options options;
    options.Address = collector.Url();
    options.MaxEvents = 200;
    // Counts on across iterations, so no id repeats within a call: the first batch is bench-1 to
    // bench-200, the second bench-201 to bench-400.
    std::int64_t n = 0;
    for (auto _ : state) {
        // Making and appending the 200 lines is kept out of the timing; only SendNext is measured.
        state.PauseTiming();
        std::string lines;
        for (int i = 0; i < 200; ++i) {
            ++n;
            lines += AnalyticsService::EventLine("bench-" + std::to_string(n), "song_start", SongSet(n),
                                                 1766000000000 + n, "bench", "") + "\n";
        }
        log.Append(lines);
        state.ResumeTiming();
        const auto result = AnalyticsUploader::SendNext(log, options);
        // The collector echoes each id it gets, so a count other than 200 means that the batch was
        // cut, mixed with others or not sent.
        if (result.Accepted != 200) state.SkipWithError("the batch was not accepted whole");
    }
    state.counters["events_per_batch"] = 200;
}
BENCHMARK(BM_SendOneBatchOf200)->Unit(benchmark::kMillisecond);

}  // namespace
