#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "service/ServiceStore.h"

namespace Quillfen::Service {

// What a deployment sets. The secret has no default: it is the deployment's, never the code's.
struct GameServiceOptions {
    std::string Secret;                 // at least 32 bytes
    std::string ConfigText = "{}";      // the remote configuration values, a JSON object
    std::optional<std::filesystem::path> SongsFolder;  // the songs' storage, for score ceilings
    std::int64_t ScoreCeiling = 10000000;   // for songs without a chart
    std::size_t MaxBodyBytes = 256u << 10;
    double RatePerSecond = 20;          // requests per caller; 0: no limit
    double RateBurst = 60;
    std::int64_t SessionSeconds = 24 * 3600;
    std::int64_t SocialSeconds = 60 * 24 * 3600;
    std::int32_t PasswordIterations = 210000;
    int Threads = 128;                  // requests served at once (one per open connection)
    // Requests per kept-alive connection. 1 closes after each answer, so Stop() never waits for
    // an idle connection's time-out (the game's in-process service and tests).
    std::size_t KeepAliveRequests = 100000;
    std::string TlsCertFile;            // both set: HTTPS
    std::string TlsKeyFile;
    bool LogRequests = true;
    // The web pages' dashboard: its operator password as a hash line (empty: no dashboard) and
    // Chart.js (empty: the system's copy).
    std::string OperatorPasswordLine;
    std::string ChartLibraryFile;
    // Unix seconds; tests move it.
    std::function<std::int64_t()> Clock;
};

// quillfen-service: the game's online service over HTTP (HTTPS when given a certificate). It
// answers the dependency check, remote configuration, sign-in with a social credential, the
// realtime database (user records and song leaderboards), the analytics collector and the
// social-login provider's own endpoints. Every answer is JSON (the avatar is a PNG); errors are
// {"error":{"status":N,"message":"..."}}.
class GameService {
public:
    // Throws std::invalid_argument with a reason for options that cannot serve (short secret,
    // configuration that is not a JSON object, unreadable TLS files).
    GameService(std::unique_ptr<ServiceStore> store, GameServiceOptions options);
    ~GameService();
    GameService(const GameService&) = delete;
    GameService& operator=(const GameService&) = delete;

    // Binds the address; port 0 takes any free port. False with a reason.
    bool Bind(const std::string& host, int port, std::string& error);
    int Port() const;
    // Serves until Stop(); blocks.
    void Run();
    // Serves on a thread of its own (the game's in-process service, tests).
    void Start();
    void Stop();

    ServiceStore& Store();
    bool UsesTls() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Quillfen::Service
