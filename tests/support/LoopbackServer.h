#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace QuillfenTest {

// A storage server on loopback for download tests: serves a tree of files by path and records
// every request target. Handlers that must stall wait on Stall()/Gate, which end when the server
// is destroyed, so no test waits for a sleeping server.
class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Serves body at path (as the client asks for it, before any escaping is undone).
    void Serve(const std::string& path, std::string body);
    // Registers a handler for requests (GET or POST) whose path starts with prefix (taken before files).
    void Handle(const std::string& prefix, httplib::Server::Handler handler);
    // Starts listening; call after Serve/Handle.
    void Start();

    int Port() const { return m_port; }
    // "http://127.0.0.1:PORT" + path.
    std::string Url(const std::string& path = "") const;
    // Raw request targets received so far ("/main/Music/abc.ogg", "/o/Music%2Fabc.ogg?alt=media").
    std::vector<std::string> Targets() const;
    int Hits() const { return static_cast<int>(Targets().size()); }

    // Blocks a handler until Release() or the server's end.
    void WaitForRelease();
    void Release();
    void Stall(std::chrono::milliseconds duration);

    // A loopback port with nobody listening: connections are refused at once.
    static int ClosedPort();

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::map<std::string, std::string> m_files;
    std::vector<std::pair<std::string, httplib::Server::Handler>> m_handlers;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<std::string> m_targets;
    bool m_released = false;
    bool m_stopping = false;
};

// Runs frames (1/60 s each) the way the game does, waiting for network activity between them,
// until done() holds or a generous deadline passes. Returns done().
bool StepUntil(const std::function<bool()>& done,
               std::chrono::milliseconds deadline = std::chrono::seconds(10));

}  // namespace QuillfenTest
