/*
 * Runs an HTTP server on its own thread for tests, and steps the game's frames while they wait for
 * results. A request is first recorded, then offered to the prefix handlers, then looked up among
 * the files, and ends as a 404 if nothing matches. One mutex guards the recorded targets and the
 * two flags that blocked handlers wait on.
 */
#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/engine/Runtime.h"
#include "platform/net/HttpClient.h"

namespace QuillfenTest {

LoopbackServer::LoopbackServer() {
    // One request per connection, so stopping never waits on an idle kept-alive connection.
    m_server.set_keep_alive_max_count(1);
}

void LoopbackServer::Serve(const std::string& path, std::string body) {
    m_files[path] = std::move(body);
}

void LoopbackServer::Handle(const std::string& prefix, httplib::Server::Handler handler) {
    m_handlers.emplace_back(prefix, std::move(handler));
}

// Files and handlers are read without the lock while requests run, so both must be complete before
// this call.
void LoopbackServer::Start() {
    auto serve = [this](const httplib::Request& req, httplib::Response& res) {
        std::string target = req.target;
        {
            std::lock_guard lock(m_mutex);
            // Recorded before a handler runs, so a request that is still stalled already counts in
            // Hits().
            m_targets.push_back(target);
        }
        for (const auto& [prefix, handler] : m_handlers) {
            // The first registered match wins: "/a" placed before "/a/b" also takes "/a/b".
            if (target.rfind(prefix, 0) == 0) {
                handler(req, res);
                return;
            }
        }
        // The raw target includes any query string, so a file asked for with "?alt=media" must be
        // registered with it.
        auto it = m_files.find(target);
        if (it == m_files.end()) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        res.set_content(it->second, "application/octet-stream");
    };
    m_server.Get(".*", serve);
    // Handlers see posts too (an online service's sign-in).
    m_server.Post(".*", serve);
    // Binding here, before the thread starts, makes the port known to Url(). A failed bind gives a
    // negative port, which skips the wait below.
    m_port = m_server.bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    while (m_port > 0 && !m_server.is_running()) std::this_thread::yield();
}

LoopbackServer::~LoopbackServer() {
    {
        // The flag is set and the waiters woken before the stop, because a handler still blocked
        // would hold up the join.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_server.stop();
    if (m_thread.joinable()) m_thread.join();
}

std::string LoopbackServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<std::string> LoopbackServer::Targets() const {
    std::lock_guard lock(m_mutex);
    return m_targets;
}

void LoopbackServer::WaitForRelease() {
    std::unique_lock lock(m_mutex);
    // A release is never taken back, so later calls pass straight through.
    m_wake.wait(lock, [this] { return m_released || m_stopping; });
}

void LoopbackServer::Release() {
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
    }
    m_wake.notify_all();
}

void LoopbackServer::Stall(std::chrono::milliseconds duration) {
    std::unique_lock lock(m_mutex);
    // Release() wakes this wait too, but only the time limit or the server's end finishes it.
    m_wake.wait_for(lock, duration, [this] { return m_stopping; });
}

int LoopbackServer::ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    // The system picked this port for the bind above, and closing the socket leaves it without a
    // listener.
    return ntohs(addr.sin_port);
}

bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done() && std::chrono::steady_clock::now() < end) {
        Quillfen::Platform::HttpClient::Instance().WaitForActivity(std::chrono::milliseconds(20));
        Quillfen::Platform::Runtime::Step(1.0f / 60.0f);
    }
    // Asked once more after the loop, so a result from the last frame still counts; done() must
    // therefore bear repeated calls.
    return done();
}

}  // namespace QuillfenTest
