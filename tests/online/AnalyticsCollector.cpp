/*
 * Runs an HTTP server on its own thread that takes batches of analytics events and answers as the
 * chosen mode demands. The handler runs on the server's threads while a test changes the mode and
 * reads the counters, so they share one mutex. Held requests sleep on a condition variable until a
 * release or the destructor wakes them. Events are stored before the answer goes out, which lets a
 * test lose the answer and watch the same ids come again.
 */
#include "online/AnalyticsCollector.h"

#include "platform/json/JsonDocument.h"
#include "platform/json/JsonWriter.h"

namespace QuillfenTest {

using Quillfen::Platform::JsonDocument;
using Quillfen::Platform::JsonView;
using Quillfen::Platform::JsonWriter;

AnalyticsCollector::AnalyticsCollector() {
    m_server.set_keep_alive_max_count(1);
    // Set well above the default body limit of 64 MiB, so oversized batches reach the handler,
    // which counts them and answers 413 itself.
    m_server.set_payload_max_length(256u << 20);
    m_server.Post("/analytics/batch", [this](const httplib::Request& req, httplib::Response& res) { Batch(req, res); });
    // The port is bound before the thread starts, so the address is known once construction ends.
    // A failed bind gives no positive port, and the loop below then does not wait.
    m_port = m_server.bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    while (m_port > 0 && !m_server.is_running()) std::this_thread::yield();
}

AnalyticsCollector::~AnalyticsCollector() {
    {
        // The held handlers must be woken before the server is stopped and joined, or the join
        // would wait for them. Setting the flag under the lock keeps a handler from missing it
        // just before it sleeps.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_server.stop();
    if (m_thread.joinable()) m_thread.join();
}

void AnalyticsCollector::SetMode(Mode mode) {
    std::lock_guard lock(m_mutex);
    m_mode = mode;
}

void AnalyticsCollector::OnStored(std::function<void()> action) {
    std::lock_guard lock(m_mutex);
    m_onStored = std::move(action);
}

void AnalyticsCollector::SetBodyLimit(std::size_t bytes) {
    std::lock_guard lock(m_mutex);
    m_bodyLimit = bytes;
}

void AnalyticsCollector::Release() {
    {
        std::lock_guard lock(m_mutex);
        // A counter and not a flag: each held request compares it with the value at its arrival,
        // so a later request waits for a release of its own.
        ++m_releases;
    }
    m_wake.notify_all();
}

std::string AnalyticsCollector::Url() const {
    return "http://127.0.0.1:" + std::to_string(m_port);
}

void AnalyticsCollector::Batch(const httplib::Request& req, httplib::Response& res) {
    std::unique_lock lock(m_mutex);
    // Counts every request that reaches the handler, including those turned away below, while the
    // received events are counted only for a valid batch.
    ++m_requests;
    if (req.body.size() > m_bodyLimit) {
        res.status = 413;
        return;
    }
    const JsonDocument doc = JsonDocument::Parse(req.body);
    const JsonView events = doc.Ok() && doc.Root().IsObject() ? doc.Root().Find("events") : JsonView();
    if (req.get_header_value("Content-Type") != "application/json" || !events.IsArray()) {
        res.status = 400;
        return;
    }
    m_received += static_cast<int>(events.Size());
    const int releases = m_releases;
    switch (m_mode) {
        case Mode::Refuse:
            res.status = 503;
            return;
        case Mode::Stall:
            // Waiting gives up the mutex, so other requests and the test's own calls go on
            // meanwhile.
            m_wake.wait(lock, [&] { return m_releases != releases || m_stopping; });
            res.status = 503;
            return;
        case Mode::Garbage:
            res.set_content("<html>ok</html>", "text/html");
            return;
        default:
            break;
    }
    // The division rounds down: of five events two are kept, and of a single event none.
    const std::size_t keep = m_mode == Mode::AcceptHalf ? events.Size() / 2 : events.Size();
    JsonWriter answer;
    answer.BeginObject();
    answer.Key("accepted");
    answer.BeginArray();
    std::vector<std::string> rejected;
    for (std::size_t i = 0; i < keep; ++i) {
        const JsonView e = events.At(i);
        const std::string id(e.Find("id").AsString());
        // Like the real collector: a name over 64 bytes can never be stored.
        if (e.Find("name").AsString().size() > 64) {
            rejected.push_back(id);
            continue;
        }
        // The id is confirmed before the duplicate check, so a sender repeating a stored event is
        // told it was accepted and can stop sending it.
        answer.String(id);
        if (!m_ids.insert(id).second) {
            ++m_duplicates;
            continue;
        }
        m_order.push_back(id);
        Event stored;
        stored.name = std::string(e.Find("name").AsString());
        const JsonView params = e.Find("params");
        for (std::size_t p = 0; p < params.Size(); ++p) {
            std::int64_t n = 0;
            // A parameter that is neither text nor a 64-bit integer is left out of the stored
            // event.
            if (params.At(p).IsString())
                stored.text[std::string(params.KeyAt(p))] = std::string(params.At(p).AsString());
            else if (params.At(p).GetInt64(n))
                stored.numbers[std::string(params.KeyAt(p))] = n;
        }
        std::int64_t time = 0;
        e.Find("time").GetInt64(time);
        stored.time = time;
        stored.session = std::string(e.Find("session").AsString());
        stored.user = std::string(e.Find("user").AsString());
        m_events.push_back(std::move(stored));
    }
    answer.EndArray();
    answer.Key("rejected");
    answer.BeginArray();
    for (const auto& id : rejected) answer.String(id);
    answer.EndArray();
    answer.EndObject();
    // Copied under the lock and run after unlocking, so the action may call the collector without
    // deadlocking. In the mode that stalls after storing it does not run.
    auto onStored = m_onStored;
    if (m_mode == Mode::StoreThenStall) {
        m_wake.wait(lock, [&] { return m_releases != releases || m_stopping; });
        res.status = 503;
        return;
    }
    lock.unlock();
    if (onStored) onStored();
    res.set_content(answer.Text(), "application/json");
}

int AnalyticsCollector::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

int AnalyticsCollector::Received() const {
    std::lock_guard lock(m_mutex);
    return m_received;
}

int AnalyticsCollector::Stored() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_ids.size());
}

int AnalyticsCollector::Duplicates() const {
    std::lock_guard lock(m_mutex);
    return m_duplicates;
}

std::vector<AnalyticsCollector::Event> AnalyticsCollector::StoredEvents() const {
    std::lock_guard lock(m_mutex);
    return m_events;
}

std::vector<std::string> AnalyticsCollector::StoredIds() const {
    std::lock_guard lock(m_mutex);
    return m_order;
}

}  // namespace QuillfenTest
