#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/services/PngImage.h"

namespace Quillfen::Platform {

// The social-login provider, served by quillfen-service under "/social". A phone shows the
// provider's own login page; here the game (or the account command) hands the name and password
// to SetLoginCredentials before LogInWithReadPermissions, and the password is dropped as soon as
// the request is sent. The access token survives a restart in the encrypted save file
// "social_login". Answers arrive on the main thread.
class SocialLoginService {
public:
    struct AccessToken {
        std::string UserId;
        std::string TokenString;
        std::int64_t ExpirationTime = 0;  // Unix seconds
        std::string UserName;
    };
    // Why a login or an account creation did not succeed, as a player is told.
    enum class Failure {
        None,
        Cancelled,         // nobody filled in the login page
        NotStarted,        // the service had not started yet: try again
        WrongCredentials,  // no such name, or the password does not match
        NameTaken,         // an account of that name exists
        Refused,           // the name or password does not meet the provider's rules
        Unavailable,       // no provider, no answer, a busy or broken one
    };
    struct LoginResult {
        bool Cancelled = false;
        std::string Error;  // empty on success
        Failure Reason = Failure::None;
        bool Ok() const { return Reason == Failure::None; }
    };
    struct GraphResult {
        std::optional<PngImage> Texture;  // the picture, when the answer was one
        std::string Error;
    };

    static SocialLoginService& Instance();

    void SetAddress(std::string baseUrl);
    const std::string& Address() const { return m_address; }

    // Starts the service; onInitComplete runs on the main thread once it has started.
    // onHideUnity is the phone's visibility callback; it is never called here.
    void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideUnity = {});
    bool IsInitialized() const { return m_initialized; }
    void ActivateApp();
    int Activations() const { return m_activations; }

    // A token that has not expired.
    bool IsLoggedIn() const;
    std::optional<AccessToken> CurrentAccessToken() const;

    void SetLoginCredentials(std::string name, std::string password);
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const LoginResult&)> done);
    void LogOut();
    // GET of a graph path ("/me/picture?type=square&height=128&width=128") with the token.
    void API(const std::string& graphPath, std::function<void(const GraphResult&)> done);
    // The provider's sign-up page.
    void CreateAccount(const std::string& name, const std::string& password,
                       std::function<void(const LoginResult&)> done);
    // What a provider's answer means for the player.
    static Failure FailureOf(const HttpClient::Response& response);

    // Forgets the address, the start and the token, in memory only (tests).
    void Reset();
    // Requests sent to the provider so far (tests look at what went where).
    int RequestCount() const { return m_requests; }
    std::vector<std::string> LastPermissions() const { return m_lastPermissions; }

private:
    SocialLoginService();
    void Restore();
    void Post(const std::string& path, std::string body, HttpClient::Completion done);

    std::string m_address;
    bool m_initialized = false;
    int m_activations = 0;
    int m_requests = 0;
    std::optional<AccessToken> m_token;
    std::string m_name;
    std::string m_password;
    std::vector<std::string> m_lastPermissions;
};

}  // namespace Quillfen::Platform
