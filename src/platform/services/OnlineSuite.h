#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/net/HttpClient.h"
#include "platform/services/RemoteValues.h"

namespace Quillfen::Platform {

// The online service suite, over HTTP to quillfen-service (or the game's own in-process copy of
// it): the dependency check, remote configuration, sign-in with a social credential, the realtime
// database and the analytics service's screen names and user properties. Every answer is
// delivered on the main thread by the frame loop's HTTP polling. Database paths are the
// database's own ("user_database/42"); the suite adds the session's bearer token.
//
// The session survives a restart (it is kept in the encrypted save file "online_session" until
// it expires or the player signs out), as a phone's service keeps its signed-in user.
class OnlineSuite {
public:
    struct DatabaseAnswer {
        bool Ok = false;       // the service answered the read
        bool Exists = false;   // ... with a value (not null)
        std::string Json;      // the value's JSON text
        long Status = 0;       // HTTP status, 0 without an answer
        std::string Error;
    };
    using DatabaseDone = std::function<void(const DatabaseAnswer&)>;
    using Done = std::function<void(bool ok)>;

    static OnlineSuite& Instance();
    // Installs, once per process, the frame loop's polling of the process's HTTP client.
    static void EnsureHttpPolling();
    // Counts a request of the online services (the suite's and the social login's) until its
    // completion has run.
    static HttpClient::Completion CountedAnswer(HttpClient::Completion done);
    // Requests of the online services whose answers have not been handled yet.
    static int PendingAnswers();
    // Polls the process's HTTP client until no online-service answer is pending or maxWait has
    // passed. A headless run calls it before each frame, so its virtual clock never runs ahead
    // of the services (the in-process one answers within a millisecond, a frame of game time
    // would otherwise pass for every poll).
    static void AwaitAnswers(std::chrono::milliseconds maxWait);

    // "http://HOST:PORT" or "https://..."; empty: no service.
    void SetAddress(std::string baseUrl);
    const std::string& Address() const { return m_address; }
    // Whole-request time limit (default 10 s; the connection itself gets at most 3 s).
    void SetTimeout(std::chrono::milliseconds timeout);

    // True when the service answers that it and its store are available.
    void CheckDependencies(std::function<void(bool available)> done);
    // The current values; none when the fetch failed.
    void FetchRemoteConfig(std::function<void(std::optional<RemoteValues>)> done);

    void SignInWithCredential(const std::string& accessToken, Done done);
    void SignOut();
    bool IsSignedIn() const { return !m_userID.empty(); }
    const std::string& CurrentUserID() const { return m_userID; }
    const std::string& CurrentUserName() const { return m_userName; }

    void ReadOnce(const std::string& path, DatabaseDone done);
    void WriteRaw(const std::string& path, const std::string& json, Done done);
    // The last n children of the path ordered by a child key: a JSON array, lowest first.
    void QueryOrderedLast(const std::string& path, const std::string& childKey, int n, DatabaseDone done);

    // Analytics through the platform's analytics service: the screen name ("screen_view") and
    // user properties (the event "user_property"); the signed-in user goes with every event.
    void SetCurrentScreen(const std::string& screenName);
    void SetUserProperty(const std::string& name, const std::string& value);

    // Forgets the address and the session, in memory only (tests).
    void Reset();

private:
    OnlineSuite();
    void Request(const std::string& method, const std::string& path, const std::string& body, bool withToken,
                 std::function<void(bool ok, long status, const std::string& body)> done);
    void RestoreSession();

    std::string m_address;
    std::chrono::milliseconds m_timeout{10000};
    std::string m_token;
    std::string m_userID;
    std::string m_userName;
    std::int64_t m_expiry = 0;
};

}  // namespace Quillfen::Platform
