/*
 * Signs a player in at the social-login provider over HTTP, keeps the access token in memory and
 * in a save file, and fetches pictures with it. Credentials are set first,
 * LogInWithReadPermissions() then sends them, and a complete answer becomes m_token, which
 * IsLoggedIn() and API() depend on. Requests use the shared HttpClient and are counted by
 * OnlineSuite, so its AwaitAnswers() waits for them too. Calls that cannot be sent report through
 * MainThreadQueue instead, so a callback does not run inside the call that was given it.
 */
#include "platform/services/SocialLoginService.h"

#include <chrono>
#include <span>

#include "platform/engine/Log.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/json/JsonDocument.h"
#include "platform/json/JsonWriter.h"
#include "platform/net/HttpClient.h"
#include "platform/services/OnlineSuite.h"
#include "platform/storage/SaveFile.h"

namespace Quillfen::Platform {
namespace {

constexpr const char* kTokenFile = "social_login";

std::int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Shared by Post() and API(), so a downloaded picture is held to the same 4 MiB and 10 seconds as
// a login answer.
HttpClient::Options RequestOptions() {
    HttpClient::Options options;
    options.ConnectTimeout = std::chrono::milliseconds(3000);
    options.Timeout = std::chrono::milliseconds(10000);
    options.MaxBodyBytes = 4u << 20;
    options.FollowRedirects = false;
    return options;
}

// Takes the most specific text there is: error.message from a JSON body, then the client's own
// error, then "no answer". A body of {"error":{"message":"name in use"}} gives "name in use".
std::string ErrorMessage(const HttpClient::Response& r) {
    const JsonDocument doc = JsonDocument::Parse(r.Body);
    const JsonView message = doc.Root().Find("error").Find("message");
    if (doc.Ok() && message.IsString()) return std::string(message.AsString());
    return r.Error.empty() ? "no answer" : r.Error;
}

}  // namespace

SocialLoginService& SocialLoginService::Instance() {
    static SocialLoginService service;
    return service;
}

SocialLoginService::SocialLoginService() {
    Restore();
}

// An expired token is loaded as well; IsLoggedIn() is what turns it away. The token is filled in a
// local and moved at the end, so an incomplete file leaves m_token empty.
void SocialLoginService::Restore() {
    if (!SaveFile::Exists(kTokenFile)) return;
    const JsonDocument doc = JsonDocument::Parse(SaveFile::Load(kTokenFile).value_or(""));
    const JsonView root = doc.Root();
    AccessToken token;
    if (!doc.Ok() || !root.Find("user").IsString() || !root.Find("token").IsString() ||
        !root.Find("expiry").GetInt64(token.ExpirationTime))
        return;
    token.UserId = std::string(root.Find("user").AsString());
    token.TokenString = std::string(root.Find("token").AsString());
    if (root.Find("name").IsString()) token.UserName = std::string(root.Find("name").AsString());
    m_token = std::move(token);
}

// Paths appended later start with '/', so the base must not end with one.
void SocialLoginService::SetAddress(std::string baseUrl) {
    while (!baseUrl.empty() && baseUrl.back() == '/') baseUrl.pop_back();
    m_address = std::move(baseUrl);
}

// The second callback is accepted but not called. m_initialized is still false when Init() returns
// and turns true just before onInitComplete runs.
void SocialLoginService::Init(std::function<void()> onInitComplete, std::function<void(bool)>) {
    // Starting reads nothing from the network; it completes with the next frame, as the
    // provider's start completes after the call.
    MainThreadQueue::Post([this, done = std::move(onInitComplete)] {
        m_initialized = true;
        if (done) done();
    });
}

void SocialLoginService::ActivateApp() {
    ++m_activations;
}

// The time is checked on each call, so a login ends by itself while m_token still holds the old
// token.
bool SocialLoginService::IsLoggedIn() const {
    return m_token.has_value() && m_token->ExpirationTime > NowSeconds();
}

std::optional<SocialLoginService::AccessToken> SocialLoginService::CurrentAccessToken() const {
    if (!IsLoggedIn()) return std::nullopt;
    // Returned as a copy, which stays usable after LogOut().
    return m_token;
}

// Must be called before the login, and again before a further one, since sending a login clears
// the password but keeps the name.
void SocialLoginService::SetLoginCredentials(std::string name, std::string password) {
    m_name = std::move(name);
    m_password = std::move(password);
}

// Does not check m_address; both callers do that first. The path must start with '/'.
void SocialLoginService::Post(const std::string& path, std::string body, HttpClient::Completion done) {
    OnlineSuite::EnsureHttpPolling();
    HttpClient::Call call;
    call.Method = "POST";
    call.Url = m_address + path;
    call.Headers.push_back("Content-Type: application/json");
    call.Body = std::move(body);
    ++m_requests;
    HttpClient::Instance().Send(call, RequestOptions(), OnlineSuite::CountedAnswer(std::move(done)));
}

void SocialLoginService::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                                  std::function<void(const LoginResult&)> done) {
    // Recorded before the early return, so it also shows the permissions of a login that was not
    // sent.
    m_lastPermissions = permissions;
    if (m_address.empty() || m_name.empty()) {
        // Nobody filled in the login page: the player backed out.
        const Failure reason = m_address.empty() ? Failure::Unavailable : Failure::Cancelled;
        // Both cases arrive with the first field true and the text "cancelled"; only reason tells
        // a missing service from a missing name.
        MainThreadQueue::Post([done = std::move(done), reason] { done(LoginResult{true, "cancelled", reason}); });
        return;
    }
    OnlineSuite::EnsureHttpPolling();
    JsonWriter w;
    w.BeginObject();
    w.Key("name");
    w.String(m_name);
    w.Key("password");
    w.String(m_password);
    w.Key("permissions");
    w.BeginArray();
    for (const std::string& p : permissions) w.String(p);
    w.EndArray();
    w.EndObject();
    // clear() by itself only sets the length to 0 and leaves the characters in the buffer, so they
    // are overwritten first. This has to follow the writing of the JSON above, which needs the
    // password.
    m_password.assign(m_password.size(), '\0');
    m_password.clear();
    Post("/social/login", w.Take(), [this, done = std::move(done)](const HttpClient::Response& r) {
        const JsonDocument doc = JsonDocument::Parse(r.Body);
        const JsonView root = doc.Root();
        std::int64_t expiresIn = 0;
        if (r.Result != HttpClient::State::Success || !doc.Ok() || !root.Find("access_token").IsString() ||
            !root.Find("user_id").IsString() || !root.Find("expires_in").GetInt64(expiresIn)) {
            Log::Warning("social login failed: " + ErrorMessage(r));
            // FailureOf() would return None for a successful request, yet the answer lacked a
            // required field, so this case is set to Unavailable by hand.
            const Failure reason = r.Result == HttpClient::State::Success ? Failure::Unavailable : FailureOf(r);
            done(LoginResult{false, ErrorMessage(r), reason});
            return;
        }
        AccessToken token;
        token.UserId = std::string(root.Find("user_id").AsString());
        token.TokenString = std::string(root.Find("access_token").AsString());
        // The duration from the answer becomes a point in time: 600 at second 1,000,000 gives
        // 1,000,600.
        token.ExpirationTime = NowSeconds() + expiresIn;
        if (root.Find("name").IsString()) token.UserName = std::string(root.Find("name").AsString());
        // The keys must match those in Restore(), which differ from the answer's "user_id",
        // "access_token" and "expires_in".
        JsonWriter saved;
        saved.BeginObject();
        saved.Key("user");
        saved.String(token.UserId);
        saved.Key("token");
        saved.String(token.TokenString);
        saved.Key("expiry");
        saved.Int(token.ExpirationTime);
        saved.Key("name");
        saved.String(token.UserName);
        saved.EndObject();
        SaveFile::Save(kTokenFile, saved.Text());
        // Moved only after the fields have been written to the file, and before done, so the
        // callback already finds IsLoggedIn() true for an unexpired token.
        m_token = std::move(token);
        done(LoginResult{});
    });
}

// Local only: the provider is not told. The file goes too, or the next start would restore the
// token.
void SocialLoginService::LogOut() {
    m_token.reset();
    SaveFile::Delete(kTokenFile);
}

// Fetches a picture. graphPath is appended unchanged after "/social", so it must start with '/'
// and be escaped already. The token is put into the header at the time of the call, so a later
// LogOut() does not alter a request already sent.
void SocialLoginService::API(const std::string& graphPath, std::function<void(const GraphResult&)> done) {
    if (m_address.empty() || !IsLoggedIn()) {
        // A missing address gives the same "not signed in" text as a missing or expired token.
        MainThreadQueue::Post([done = std::move(done)] { done(GraphResult{std::nullopt, "not signed in"}); });
        return;
    }
    OnlineSuite::EnsureHttpPolling();
    HttpClient::Call call;
    call.Url = m_address + "/social" + graphPath;
    call.Headers.push_back("Authorization: Bearer " + m_token->TokenString);
    ++m_requests;
    HttpClient::Instance().Send(call, RequestOptions(), OnlineSuite::CountedAnswer([done = std::move(done)](const HttpClient::Response& r) {
        GraphResult result;
        if (r.Result == HttpClient::State::Success)
            result.Texture =
                PngImage::Decode(std::span(reinterpret_cast<const std::uint8_t*>(r.Body.data()), r.Body.size()));
        // Covers a failed request as well as a successful one whose body is no picture, such as a
        // JSON error.
        if (!result.Texture) result.Error = ErrorMessage(r);
        done(result);
    }));
}

// Only creates the account: m_token and the stored credentials stay untouched, so the player still
// has to log in afterwards.
void SocialLoginService::CreateAccount(const std::string& name, const std::string& password,
                                       std::function<void(const LoginResult&)> done) {
    if (m_address.empty()) {
        MainThreadQueue::Post(
            [done = std::move(done)] { done(LoginResult{false, "no social-login service", Failure::Unavailable}); });
        return;
    }
    OnlineSuite::EnsureHttpPolling();
    JsonWriter w;
    w.BeginObject();
    w.Key("name");
    w.String(name);
    w.Key("password");
    w.String(password);
    w.EndObject();
    Post("/social/accounts", w.Take(), [done = std::move(done)](const HttpClient::Response& r) {
        const Failure reason = FailureOf(r);
        // Success is reason None with an empty text; the false says that nobody cancelled.
        done(LoginResult{false, reason == Failure::None ? std::string() : ErrorMessage(r), reason});
    });
}

// The transport result is judged first, and only an HttpError goes on to the status. So a 409
// gives NameTaken, while a timeout gives Unavailable whatever Status holds.
SocialLoginService::Failure SocialLoginService::FailureOf(const HttpClient::Response& r) {
    switch (r.Result) {
        case HttpClient::State::Success: return Failure::None;
        case HttpClient::State::Aborted: return Failure::Cancelled;
        case HttpClient::State::HttpError: break;
        default: return Failure::Unavailable;
    }
    switch (r.Status) {
        case 401: return Failure::WrongCredentials;
        case 409: return Failure::NameTaken;
        case 400:
        case 413: return Failure::Refused;
        default: return Failure::Unavailable;  // 429, 5xx, or an address that is no provider
    }
}

// Works on memory only: the saved token file stays, and so do m_requests and m_lastPermissions.
void SocialLoginService::Reset() {
    m_address.clear();
    m_initialized = false;
    m_activations = 0;
    m_token.reset();
    m_name.clear();
    m_password.clear();
}

}  // namespace Quillfen::Platform
