/*
 * Exercises HttpClient against real httplib servers on the loopback interface. A test starts a
 * request with Get and then drives the client by polling, and the callbacks record what arrived.
 * The servers accept on a thread of their own, so handlers and test code share only the atomic hit
 * counters and the stop flag guarded by a mutex. The fixture registers handlers that answer,
 * redirect, break off, trickle or stall, and its teardown wakes the stalled ones before it joins
 * the server. A separate TLS test serves a self-signed certificate made in memory.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/net/NetworkReachability.h"
#include "support/LoopbackServer.h"

using namespace Quillfen::Platform;
using namespace std::chrono_literals;
using State = HttpClient::State;

namespace Quillfen::Platform {
// GoogleTest finds this overload by argument-dependent lookup, so it must sit in the namespace
// that encloses HttpClient. Failed comparisons then print the state's name.
void PrintTo(HttpClient::State state, std::ostream* os) {
    *os << HttpClient::StateName(state);
}
}  // namespace Quillfen::Platform

namespace {

// Polls the way the frame loop does until the completion arrives (or a generous deadline).
template <typename Predicate>
void PollUntil(HttpClient& client, Predicate done) {
    // Passing the deadline is not reported here: the function simply returns, so the caller has to
    // check its own condition afterwards.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        client.WaitForActivity(20ms);
        client.Poll();
    }
}

// Turns the callback interface into a plain call. If no completion arrives in time, the
// expectation fails and the caller gets a default-constructed Response, so later checks still have
// something to look at.
HttpClient::Response RunToCompletion(HttpClient& client, const std::string& url,
                                     HttpClient::Options options = {}, HttpClient::Progress progress = {}) {
    HttpClient::Response result;
    bool done = false;
    client.Get(
        url, options,
        [&](const HttpClient::Response& r) {
            result = r;
            done = true;
        },
        std::move(progress));
    PollUntil(client, [&] { return done; });
    EXPECT_TRUE(done) << "no completion for " << url;
    return result;
}

// Runs a server's accept loop on its own thread for the life of the object.
class ServerThread {
public:
    explicit ServerThread(httplib::Server& server) : m_server(server) {
        // The system picks a free port, so tests need no fixed one. If binding fails the port is
        // not positive; the wait below is then skipped instead of spinning forever, and the tests'
        // own check on Port() reports it.
        m_port = server.bind_to_any_port("127.0.0.1");
        // The socket already listens; early connections wait in its backlog.
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // stop() is ignored until the accept loop runs, so wait for it.
        while (m_port > 0 && !m_server.is_running()) std::this_thread::yield();
    }
    // stop() makes listen_after_bind return, which lets join() finish. Destroying a std::thread
    // that is still joinable would terminate the program.
    ~ServerThread() {
        m_server.stop();
        m_thread.join();
    }
    int Port() const { return m_port; }

private:
    // Not owned: the server must outlive this object, because both the accept thread and the
    // destructor use it.
    httplib::Server& m_server;
    int m_port = 0;
    std::thread m_thread;
};

// A loopback server for the client to talk to. Handlers that must stall wait on Stall(),
// which ends when the fixture tears down, so no test waits for a sleeping server.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The setting is static and outlasts a single test, and one test here clears it, so every
        // test using this fixture starts by forcing it to online.
        NetworkReachability::SetOffline(false);
        m_server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello world", "text/plain");
        });
        m_server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such file", "text/plain");
        });
        m_server.Get("/redirect",
                     [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        m_server.Get("/loop",
                     [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        // set_content announces the full length of 10000 up front, so an oversized body can be
        // recognised from the headers.
        m_server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(10000, 'b'), "application/octet-stream");
        });
        // No length announced: the limit must hold while the body streams in.
        m_server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [](size_t offset, httplib::DataSink& sink) {
                                                 // Chunks start at offsets 0 to 9000, ten in all. The
                                                 // call at offset 10000 ends the body with done().
                                                 if (offset >= 10000) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 std::string chunk(1000, 'c');
                                                 return sink.write(chunk.data(), chunk.size());
                                             });
        });
        // Announces 2000 bytes, sends half, then drops the connection.
        m_server.Get("/reset", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(2000, "application/octet-stream",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset >= 1000) return false;
                                         std::string half(1000, 'h');
                                         return sink.write(half.data(), half.size());
                                     });
        });
        // Announces 2000 bytes, sends half, then goes quiet with the connection open.
        m_server.Get("/half-then-quiet", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(2000, "application/octet-stream",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset >= 1000) {
                                             Stall(20s);
                                             return false;
                                         }
                                         std::string half(1000, 'q');
                                         return sink.write(half.data(), half.size());
                                     });
        });
        m_server.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            Stall(5s);
            res.set_content("late", "text/plain");
        });
        // 20 pieces of 500 bytes with a pause after each: progress arrives in steps.
        m_server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(10000, "application/octet-stream",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         // The first piece leaves at once and the other 19 wait 15
                                         // ms each, so a full transfer takes at least about 285
                                         // ms.
                                         if (offset > 0) Stall(15ms);
                                         std::string piece(500, 's');
                                         return sink.write(piece.data(), piece.size());
                                     });
        });
        // The logger runs on the server's worker threads, hence the atomic counter.
        m_server.set_logger([this](const httplib::Request&, const httplib::Response&) { ++m_hits; });
        // Handlers and logger are registered first, because the server begins to answer as soon as
        // this thread runs.
        m_serverThread = std::make_unique<ServerThread>(m_server);
        ASSERT_GT(m_serverThread->Port(), 0);
    }

    // The order matters. Stalled handlers are woken first, then the client closes its connections,
    // and only then is the server joined; joining earlier could wait for a handler's full stall,
    // up to 20 seconds.
    void TearDown() override {
        {
            // Setting the flag under the mutex prevents a lost wake-up: a handler cannot test the
            // old value and then begin waiting after the notification has passed.
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_stop.notify_all();
        // Closing the client's kept-alive connections lets the server's workers finish at once.
        m_client.reset();
        m_serverThread.reset();
    }

    // The predicate makes this return at once when teardown has already begun, and keeps a
    // spurious wake-up from ending the stall early.
    void Stall(std::chrono::milliseconds duration) {
        std::unique_lock lock(m_mutex);
        m_stop.wait_for(lock, duration, [this] { return m_stopping; });
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_serverThread->Port()) + path;
    }

    HttpClient::Response Run(const std::string& url, HttpClient::Options options = {},
                             HttpClient::Progress progress = {}) {
        return RunToCompletion(*m_client, url, options, std::move(progress));
    }

    // Held by pointer so that TearDown can destroy the client before the server.
    std::unique_ptr<HttpClient> m_client = std::make_unique<HttpClient>();
    httplib::Server m_server;
    std::unique_ptr<ServerThread> m_serverThread;
    std::atomic<int> m_hits{0};
    std::mutex m_mutex;
    std::condition_variable m_stop;
    bool m_stopping = false;
};

// A certificate for 127.0.0.1 that nobody vouches for.
struct SelfSignedCertificate {
    EVP_PKEY* Key = EVP_EC_gen("P-256");
    X509* Cert = X509_new();

    SelfSignedCertificate() {
        // The stored number is one less than the version: 2 means X.509 v3, which is needed for
        // the extension added below.
        X509_set_version(Cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(Cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(Cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(Cert), 3600);
        X509_set_pubkey(Cert, Key);
        X509_NAME* name = X509_get_subject_name(Cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name and the certificate is signed with its own key,
        // which makes it self-signed.
        X509_set_issuer_name(Cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, Cert, Cert, nullptr, nullptr, 0);
        // The address is listed as a subject alternative name so that the host matches. What
        // remains to object to is the missing trust, which is what the TLS test is after.
        X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
        // X509_add_ext stores a copy, so the extension made here still has to be freed.
        X509_add_ext(Cert, san, -1);
        X509_EXTENSION_free(san);
        // Signing comes last because the signature covers all the fields set above.
        X509_sign(Cert, Key, EVP_sha256());
    }
    ~SelfSignedCertificate() {
        X509_free(Cert);
        EVP_PKEY_free(Key);
    }
};

}  // namespace

TEST(HttpClientTlsTest, UntrustedCertificateIsRefused) {
    NetworkReachability::SetOffline(false);
    // Declaration order gives the teardown order: the client goes first, then the accept thread
    // stops, then the server and finally the certificate are destroyed.
    SelfSignedCertificate certificate;
    httplib::SSLServer server(certificate.Cert, certificate.Key);
    ASSERT_TRUE(server.is_valid());
    std::atomic<int> served{0};
    server.Get("/hello", [&](const httplib::Request&, httplib::Response& res) {
        ++served;
        res.set_content("should not arrive", "text/plain");
    });
    ServerThread thread(server);
    ASSERT_GT(thread.Port(), 0);
    HttpClient client;
    HttpClient::Response r =
        RunToCompletion(client, "https://127.0.0.1:" + std::to_string(thread.Port()) + "/hello");
    EXPECT_EQ(r.Result, State::TransferError);
    EXPECT_NE(r.Error.find("certificate"), std::string::npos) << r.Error;
    EXPECT_TRUE(r.Body.empty());
    // The handler never ran, so the connection was refused before any request was answered.
    EXPECT_EQ(served.load(), 0);
}

TEST_F(HttpClientTest, AnswersAndTheirStates) {
    HttpClient::Options small;
    small.MaxBodyBytes = 4000;
    HttpClient::Options noRedirects;
    noRedirects.FollowRedirects = false;
    struct Case {
        std::string url;
        HttpClient::Options options;
        State state;
        long status;
        std::string body;
    };
    // A status received before a failure is kept: a cut-off or oversized body still reports 200,
    // and the endless redirect 302. Status 0 means that no response came at all. Partial bodies
    // are discarded, so "/reset" ends with an empty body although 1000 bytes were sent. A redirect
    // that is not followed counts as an HttpError.
    const Case cases[] = {
        {Url("/hello"), {}, State::Success, 200, "hello world"},
        {Url("/missing"), {}, State::HttpError, 404, "no such file"},
        {Url("/redirect"), {}, State::Success, 200, "hello world"},
        {Url("/redirect"), noRedirects, State::HttpError, 302, ""},
        {Url("/loop"), {}, State::TransferError, 302, ""},
        {Url("/reset"), {}, State::TransferError, 200, ""},
        {Url("/big"), small, State::TransferError, 200, ""},
        {Url("/big-chunked"), small, State::TransferError, 200, ""},
        {"http://127.0.0.1:" + std::to_string(QuillfenTest::LoopbackServer::ClosedPort()) + "/hello",
         {},
         State::TransferError,
         0,
         ""},
        {"file:///etc/passwd", {}, State::TransferError, 0, ""},
        {"not a url", {}, State::TransferError, 0, ""},
    };
    for (const auto& c : cases) {
        HttpClient::Response r = Run(c.url, c.options);
        EXPECT_EQ(r.Result, c.state) << c.url << ": " << r.Error;
        EXPECT_EQ(r.Status, c.status) << c.url;
        EXPECT_EQ(r.Body, c.body) << c.url;
        // Error text is expected for every outcome but Success, including a 404 that arrived
        // intact.
        EXPECT_EQ(r.Error.empty(), c.state == State::Success) << c.url;
        // The search matches both "/big" and "/big-chunked", the two cases whose 10000 bytes
        // exceed the limit of 4000.
        EXPECT_EQ(r.BodyTooLarge, c.url.find("/big") != std::string::npos) << c.url;
    }
    EXPECT_EQ(m_client->PendingCount(), 0u);
}

TEST_F(HttpClientTest, StalledServerTimesOut) {
    HttpClient::Options options;
    options.Timeout = 300ms;
    const auto start = std::chrono::steady_clock::now();
    HttpClient::Response r = Run(Url("/stall"), options);
    EXPECT_EQ(r.Result, State::TimedOut) << r.Error;
    EXPECT_TRUE(r.Body.empty());
    // The handler stalls for 5 seconds, so finishing within 3 shows that the client gave up by
    // itself.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
}

// A transfer that stops moving has broken down (so a caller may try elsewhere), long before the
// time-out for the whole transfer.
TEST_F(HttpClientTest, ATransferThatStopsMovingIsATransferError) {
    HttpClient::Options options;
    options.Timeout = 10s;
    options.StallTimeout = 200ms;
    const auto start = std::chrono::steady_clock::now();
    HttpClient::Response r = Run(Url("/half-then-quiet"), options);
    EXPECT_EQ(r.Result, State::TransferError) << HttpClient::StateName(r.Result) << " " << r.Error;
    EXPECT_NE(r.Error.find("stalled"), std::string::npos) << r.Error;
    EXPECT_TRUE(r.Body.empty());
    // Five seconds lies below both the 10-second time-out and the server's 20-second silence, so
    // only the stall limit can have ended the transfer in time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    // Steady trickles are no stall: 15 ms pauses against a 200 ms limit.
    EXPECT_EQ(Run(Url("/slow"), options).Result, State::Success);
}

TEST_F(HttpClientTest, ProgressGrowsAndEndsAtTheTotal) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
    HttpClient::Response r = Run(Url("/slow"), {}, [&](std::uint64_t received, std::uint64_t total) {
        reports.emplace_back(received, total);
    });
    ASSERT_EQ(r.Result, State::Success) << r.Error;
    EXPECT_EQ(r.Body.size(), 10000u);
    // With fewer than two reports the loop below would compare nothing and pass.
    ASSERT_GE(reports.size(), 2u);
    for (std::size_t i = 1; i < reports.size(); ++i) EXPECT_GT(reports[i].first, reports[i - 1].first);
    for (const auto& [received, total] : reports) EXPECT_EQ(total, 10000u);
    EXPECT_EQ(reports.back().first, 10000u);
}

TEST_F(HttpClientTest, AbortFromProgressEndsAsAbortedWithoutBody) {
    // "/hello" usually finishes in the same poll as its only progress report: an abort there
    // must still win over the finished transfer.
    for (const char* path : {"/slow", "/hello"}) {
        HttpClient::Response result;
        int completions = 0;
        int progressAfterAbort = 0;
        bool aborted = false;
        HttpClient::RequestId id = 0;
        // The progress callback captures id by reference because the value is known only once Get
        // returns. It must therefore not run before then, or it would try to abort request 0.
        id = m_client->Get(
            Url(path), {},
            [&](const HttpClient::Response& r) {
                result = r;
                ++completions;
            },
            [&](std::uint64_t, std::uint64_t) {
                if (aborted) ++progressAfterAbort;
                aborted = m_client->Abort(id);
            });
        PollUntil(*m_client, [&] { return completions > 0; });
        // A few more frames must not bring anything else.
        for (int i = 0; i < 3; ++i) m_client->Poll();
        EXPECT_TRUE(aborted) << path;
        EXPECT_EQ(completions, 1) << path;
        EXPECT_EQ(progressAfterAbort, 0) << path;
        EXPECT_EQ(result.Result, State::Aborted) << path;
        EXPECT_TRUE(result.Body.empty()) << path;
        // Once the completion has been delivered the id no longer names a running request, so
        // Abort returns false.
        EXPECT_FALSE(m_client->Abort(id)) << path << ": already delivered";
    }
}

TEST_F(HttpClientTest, CompletionMayStartTheNextRequest) {
    // The download fallback starts the next address from inside a completion.
    std::vector<State> states;
    // The second Get is called while the client is still delivering the first completion, so the
    // client must accept new requests at that point.
    m_client->Get(Url("/missing"), {}, [&](const HttpClient::Response& first) {
        states.push_back(first.Result);
        m_client->Get(Url("/hello"), {},
                      [&](const HttpClient::Response& second) { states.push_back(second.Result); });
    });
    PollUntil(*m_client, [&] { return states.size() == 2; });
    EXPECT_EQ(states, (std::vector<State>{State::HttpError, State::Success}));
}

TEST_F(HttpClientTest, OfflineFailsWithoutTouchingTheNetwork) {
    NetworkReachability::ClearSetting();  // the test environment is offline
    // Without this guard, an environment that is online would make the checks below fail for a
    // misleading reason.
    ASSERT_FALSE(NetworkReachability::IsReachable());
    HttpClient::Response r = Run(Url("/hello"));
    EXPECT_EQ(r.Result, State::TransferError);
    EXPECT_EQ(r.Error, "offline");
    // The server is up and would have counted an answered request, so zero shows that the refusal
    // came from the client.
    EXPECT_EQ(m_hits.load(), 0);
}

TEST_F(HttpClientTest, BlockingHelperForTools) {
    HttpClient::Response ok = HttpClient::GetBlocking(Url("/hello"), {}, 5s);
    EXPECT_EQ(ok.Result, State::Success);
    EXPECT_EQ(ok.Body, "hello world");
    // The last argument limits the whole call. Here 200 ms runs out during the 5-second stall, and
    // the result is Aborted, not the TimedOut that the request's own time-out gives.
    HttpClient::Response late = HttpClient::GetBlocking(Url("/stall"), {}, 200ms);
    EXPECT_EQ(late.Result, State::Aborted);
}
