#pragma once

#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace QuillfenTest {

// A collector on loopback that keeps every event once by id, as the real one does, and counts
// what it was sent, so a test sees both what was stored and what came twice.
class AnalyticsCollector {
public:
    enum class Mode {
        Accept,      // store the batch, answer with every id
        Refuse,      // answer 503, store nothing
        Stall,       // hold the request until Release() or the end (the client times out)
        AcceptHalf,  // store the first half of the batch, answer with those ids only
        Garbage,     // answer 200 with a body that is not the contract's
        StoreThenStall,  // store the batch, then hold the answer until Release() (the answer is lost)
    };
    struct Event {
        std::string name;
        std::map<std::string, std::string> text;   // text parameters
        std::map<std::string, long long> numbers;  // integer parameters
        long long time = 0;
        std::string session, user;
    };

    AnalyticsCollector();
    ~AnalyticsCollector();
    void SetMode(Mode mode);
    // Runs after a batch was stored and before the answer goes (to kill the sender, say).
    void OnStored(std::function<void()> action);
    // Bodies over this size get 413.
    void SetBodyLimit(std::size_t bytes);
    // Ends the waits of the requests held now.
    void Release();

    std::string Url() const;
    int Requests() const;
    // Events received over all requests, duplicates included.
    int Received() const;
    // Distinct events stored.
    int Stored() const;
    // Events that arrived again after being stored.
    int Duplicates() const;
    std::vector<Event> StoredEvents() const;  // in arrival order
    std::vector<std::string> StoredIds() const;

private:
    void Batch(const httplib::Request& req, httplib::Response& res);

    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    Mode m_mode = Mode::Accept;
    std::function<void()> m_onStored;
    std::size_t m_bodyLimit = 64u << 20;
    int m_releases = 0;
    bool m_stopping = false;
    int m_requests = 0;
    int m_received = 0;
    int m_duplicates = 0;
    std::set<std::string> m_ids;
    std::vector<std::string> m_order;
    std::vector<Event> m_events;
};

}  // namespace QuillfenTest
