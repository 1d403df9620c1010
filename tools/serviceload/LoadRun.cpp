/*
 * Drives an HTTP service with one thread per client and gathers counts and latencies. Run signs a
 * session for each client, holds the threads at a start gate until they are all ready, then lets
 * them send requests back to back until a shared deadline. Each thread keeps its own figures and
 * adds them to the total under a mutex once, when it is done. Percentile is applied to the
 * collected latencies afterwards.
 */
#include "LoadRun.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <random>
#include <thread>

#include "service/TokenSigner.h"

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

// An empty list gives 0. With 200 values and p = 99 the rank is ceil(198) = 198, so the result is
// the 198th smallest, at index 197.
double LoadRun::Percentile(std::vector<double>& values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(values.size())));
    // The clamp keeps the rank on an element: p = 0 gives rank 0, which becomes 1, the smallest
    // value.
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

LoadFigures LoadRun::Run(const LoadSettings& s) {
    const Quillfen::Service::TokenSigner signer(s.secret);
    // Unix seconds one hour ahead. This needs the system clock; the steady clock used for
    // latencies has no tie to calendar time.
    const std::int64_t expiry =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count() +
        3600;
    LoadFigures total;
    std::mutex mutex;
    std::atomic<bool> go{false};
    std::atomic<int> ready{0};
    // A plain variable shared by the threads: it is written before go is set and read only after
    // go is seen, and that order is what publishes it. Setting go first would be a data race.
    Clock::time_point end = Clock::time_point::max();
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(s.clients));
    for (int c = 0; c < s.clients; ++c) {
        // c is captured by value because the loop goes on changing it; the rest is captured by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([&, c] {
            const std::string user = "load-" + std::to_string(c);
            const httplib::Headers auth{
                {"Authorization", "Bearer " + signer.Issue(Quillfen::Service::TokenSigner::Kind::Session, user, expiry)}};
            const std::string entryPath = "/db/leaderboard_song/" + std::to_string(s.songID) + "/" + user;
            const std::string boardPath =
                !s.readPath.empty() ? s.readPath
                                    : "/db/leaderboard_song/" + std::to_string(s.songID) + "?orderBy=%22Score%22&limitToLast=20";
            httplib::Client client(s.host, s.port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_connection_timeout(5, 0);
            client.set_read_timeout(10, 0);
            // A fixed seed per client repeats its sequence of draws from run to run, while clients
            // differ: client 0 starts from 1, client 1 from 7920.
            std::mt19937_64 random(static_cast<std::uint64_t>(c) * 7919u + 1);
            std::uniform_real_distribution<double> share(0, 1);
            std::uniform_int_distribution<std::int64_t> score(0, s.maxScore);
            LoadFigures mine;
            ++ready;
            while (!go.load()) std::this_thread::yield();
            while (Clock::now() < end) {
                // The draw is at least 0 and below 1, so a share of 0 gives only reads and a share
                // of 1 only writes.
                const bool write = share(random) < s.writeShare;
                const auto t0 = Clock::now();
                bool ok = false;
                std::string failure;
                auto judge = [&](const httplib::Result& r) {
                    ok = r && r->status == 200;
                    if (!r)
                        failure = "transport: " + httplib::to_string(r.error());
                    else if (!ok)
                        failure = "status " + std::to_string(r->status);
                };
                if (write) {
                    // Built by hand without escaping, which works because user is just "load-" and
                    // digits.
                    std::string body = R"({"UserID":")";
                    body += user;
                    body += R"(","UserName":")";
                    body += user;
                    body += R"(","SongID":)";
                    body += std::to_string(s.songID);
                    body += R"(,"Score":)";
                    body += std::to_string(score(random));
                    body += "}";
                    judge(client.Put(entryPath.c_str(), auth, body, "application/json"));
                } else {
                    judge(client.Get(boardPath.c_str(), auth));
                }
                // Failed requests are timed too, so the two latency lists together hold one entry
                // per request.
                const double ms = Millis(Clock::now() - t0);
                ++mine.requests;
                if (!ok) {
                    ++mine.errors;
                    ++mine.errorKinds[failure];
                }
                (write ? mine.writeMillis : mine.readMillis).push_back(ms);
            }
            std::lock_guard lock(mutex);
            total.requests += mine.requests;
            total.errors += mine.errors;
            for (const auto& [kind, n] : mine.errorKinds) total.errorKinds[kind] += n;
            total.readMillis.insert(total.readMillis.end(), mine.readMillis.begin(), mine.readMillis.end());
            total.writeMillis.insert(total.writeMillis.end(), mine.writeMillis.begin(), mine.writeMillis.end());
        });
    }
    while (ready.load() < s.clients) std::this_thread::yield();
    // The clock starts once every thread stands at the gate, so starting threads and signing
    // sessions is not measured.
    const auto begun = Clock::now();
    end = begun + s.duration;
    go = true;
    for (std::thread& t : threads) t.join();
    // Taken after the joins: a request begun just before the deadline still finishes and counts,
    // so its time has to be in the divisor as well.
    total.seconds = std::chrono::duration<double>(Clock::now() - begun).count();
    return total;
}
