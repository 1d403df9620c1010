/*
 * Sends the calls of the online services over HTTP and holds the signed-in session. A service call
 * passes through Request(), which builds it, counts it with CountedAnswer() and hands it to the
 * shared HttpClient; the answer is handled when that client is polled, by the frame hook or by
 * AwaitAnswers(). The lambda given to Request() then checks the JSON and turns it into the
 * caller's result. The session is read from the save file at construction, replaced by a sign-in
 * and dropped by SignOut(); database calls send its token. SetAddress() has to come first, since
 * without an address a request fails at once.
 */
#include "platform/services/OnlineSuite.h"

#include <chrono>

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/json/JsonDocument.h"
#include "platform/json/JsonWriter.h"
#include "platform/net/HttpClient.h"
#include "platform/services/AnalyticsService.h"
#include "platform/storage/SaveFile.h"

namespace Quillfen::Platform {
namespace {

// Written by SignInWithCredential() and read by RestoreSession(), so both must agree on its keys:
// token, user, name, expiry.
constexpr const char* kSessionFile = "online_session";
// The analytics event that carries a user property.
constexpr const char* kUserPropertyEvent = "user_property";
// 4 << 20 is 4,194,304 bytes, the cap on one answer's body.
constexpr std::size_t kMaxAnswerBytes = 4u << 20;

// Wall-clock time, not the steady clock, because the result is saved as an expiry and compared
// again after a restart.
std::int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}
// Each path segment is escaped, so no text of a caller can reach another endpoint.
std::string EscapePath(const std::string& path) {
    // A byte outside the plain set becomes '%' and two hex digits, high half first: a space, 0x20,
    // gives "%20". The loop takes bytes as unsigned char; with a signed char, a UTF-8 byte such as
    // 0xC3 would be negative and c >> 4 would index before kDigits. A '/' stays as it is, so a
    // path keeps its levels.
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == '~' || c == '/';
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kDigits[c >> 4]);
            out.push_back(kDigits[c & 15]);
        }
    }
    return out;
}

}  // namespace

void OnlineSuite::EnsureHttpPolling() {
    // Answers come with the frame loop's polling of the process's client.
    static const int hook = Runtime::AddHook(Runtime::Stage::Poll, [] { HttpClient::Instance().Poll(); });
    (void)hook;
}

namespace {
// A plain int without a lock: it is raised where a request is made and lowered where its
// completion runs, and both are expected on the main thread.
int g_pendingAnswers = 0;
}

// The count rises here, when the completion is wrapped, not when the request is sent. A wrapped
// completion that is never run would therefore keep PendingAnswers() above zero, and
// AwaitAnswers() would use its full wait each time.
HttpClient::Completion OnlineSuite::CountedAnswer(HttpClient::Completion done) {
    ++g_pendingAnswers;
    return [done = std::move(done)](const HttpClient::Response& r) {
        // Lowered before done runs, so a callback that asks for PendingAnswers() or starts a
        // follow-up request does not find its own finished request still counted.
        --g_pendingAnswers;
        if (done) done(r);
    };
}

int OnlineSuite::PendingAnswers() {
    return g_pendingAnswers;
}

// The deadline is on the steady clock, so a change of the system time neither shortens nor
// stretches the wait. Requests started by callbacks during the wait are waited for too, within the
// same deadline.
void OnlineSuite::AwaitAnswers(std::chrono::milliseconds maxWait) {
    const auto deadline = std::chrono::steady_clock::now() + maxWait;
    HttpClient& client = HttpClient::Instance();
    while (g_pendingAnswers > 0) {
        // The cast cuts to whole milliseconds, so with 0.4 ms left the value is 0 and the loop
        // ends. A maxWait of 0 returns without polling.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        client.WaitForActivity(left);
        client.Poll();
    }
}

OnlineSuite& OnlineSuite::Instance() {
    static OnlineSuite suite;
    return suite;
}

// The order matters: analytics gets the restored user ID, or an empty one when no usable session
// was saved.
OnlineSuite::OnlineSuite() {
    RestoreSession();
    AnalyticsService::SetUserId(m_userID);
}

// Members are assigned only after the whole file has passed the check, so a damaged file leaves
// the session empty rather than half filled.
void OnlineSuite::RestoreSession() {
    if (!SaveFile::Exists(kSessionFile)) return;
    const std::optional<std::string> text = SaveFile::Load(kSessionFile);
    // A failed load becomes empty text and meets the same check as a damaged file.
    const JsonDocument doc = JsonDocument::Parse(text.value_or(""));
    const JsonView root = doc.Root();
    std::int64_t expiry = 0;
    // Token, user and expiry are required, and the expiry must lie in the future: one equal to the
    // current second already counts as over. A file that fails is deleted, so the next start does
    // not read it again. The name is optional and is not checked here.
    if (!doc.Ok() || !root.IsObject() || !root.Find("token").IsString() || !root.Find("user").IsString() ||
        !root.Find("expiry").GetInt64(expiry) || expiry <= NowSeconds()) {
        SaveFile::Delete(kSessionFile);
        return;
    }
    m_token = std::string(root.Find("token").AsString());
    m_userID = std::string(root.Find("user").AsString());
    if (root.Find("name").IsString()) m_userName = std::string(root.Find("name").AsString());
    m_expiry = expiry;
}

// Trailing slashes go because Request() appends paths that start with one; a base ending in "/"
// plus "/health" would otherwise contain "//health".
void OnlineSuite::SetAddress(std::string baseUrl) {
    while (!baseUrl.empty() && baseUrl.back() == '/') baseUrl.pop_back();
    m_address = std::move(baseUrl);
}

void OnlineSuite::SetTimeout(std::chrono::milliseconds timeout) {
    m_timeout = timeout;
}

// The save file, the time limit and the count of pending answers stay as they are, and analytics
// is not told.
void OnlineSuite::Reset() {
    m_address.clear();
    m_token.clear();
    m_userID.clear();
    m_userName.clear();
    m_expiry = 0;
}

// The one place where the suite sends a call. The path must start with '/' and be escaped already,
// as it is appended unchanged. Here done must be callable; the callers pass their own lambda,
// which wraps the user's callback.
void OnlineSuite::Request(const std::string& method, const std::string& path, const std::string& body,
                          bool withToken, std::function<void(bool ok, long status, const std::string& body)> done) {
    if (m_address.empty()) {
        // This runs inside the call, before Request() returns, with status 0. Callers must be
        // ready for their callback to run that early.
        done(false, 0, {});
        return;
    }
    EnsureHttpPolling();
    HttpClient::Call call;
    call.Method = method;
    call.Url = m_address + path;
    call.Body = body;
    // A GET without a body gets no content type; a PUT or POST gets it even when its body is
    // empty.
    if (!body.empty() || method != "GET") call.Headers.push_back("Content-Type: application/json");
    // Without a session the call still goes out, only without the header, and the service decides
    // on it.
    if (withToken && !m_token.empty()) call.Headers.push_back("Authorization: Bearer " + m_token);
    HttpClient::Options options;
    // A total limit below 3 s also bounds the connection: with 1000 ms both limits are 1000 ms,
    // with the default 10000 ms connecting gets 3000 ms.
    options.ConnectTimeout = std::min(m_timeout, std::chrono::milliseconds(3000));
    options.Timeout = m_timeout;
    options.MaxBodyBytes = kMaxAnswerBytes;
    options.FollowRedirects = false;
    HttpClient::Instance().Send(call, options, CountedAnswer([done = std::move(done)](const HttpClient::Response& r) {
        done(r.Result == HttpClient::State::Success, r.Status, r.Body);
    }));
}

// A successful HTTP status is not enough: the body must be JSON whose "status" is exactly the text
// "available".
void OnlineSuite::CheckDependencies(std::function<void(bool available)> done) {
    Request("GET", "/health", {}, false, [done = std::move(done)](bool ok, long, const std::string& body) {
        const JsonDocument doc = JsonDocument::Parse(body);
        const JsonView status = doc.Root().Find("status");
        done(ok && doc.Ok() && status.IsString() && status.AsString() == "available");
    });
}

void OnlineSuite::FetchRemoteConfig(std::function<void(std::optional<RemoteValues>)> done) {
    Request("GET", "/config", {}, false, [done = std::move(done)](bool ok, long, const std::string& body) {
        // A failed request and a body that FromAnswer() cannot use look the same to the caller: no
        // values.
        done(ok ? RemoteValues::FromAnswer(body) : std::nullopt);
    });
}

// Trades the social login's access token for a session of this service. The session changes only
// when the answer is complete, so a failed attempt leaves an earlier session in place. done must
// be callable.
void OnlineSuite::SignInWithCredential(const std::string& accessToken, Done done) {
    JsonWriter w;
    w.BeginObject();
    w.Key("provider");
    w.String("quillfen");
    w.Key("access_token");
    w.String(accessToken);
    w.EndObject();
    Request("POST", "/auth/signin", w.Take(), false, [this, done = std::move(done)](bool ok, long status, const std::string& body) {
        const JsonDocument doc = JsonDocument::Parse(body);
        const JsonView root = doc.Root();
        std::int64_t expiresIn = 0;
        if (!ok || !doc.Ok() || !root.Find("token").IsString() || !root.Find("user_id").IsString() ||
            !root.Find("expires_in").GetInt64(expiresIn)) {
            Log::Warning("online sign-in failed (status " + std::to_string(status) + ")");
            done(false);
            return;
        }
        m_token = std::string(root.Find("token").AsString());
        m_userID = std::string(root.Find("user_id").AsString());
        // Reset to empty when the answer has no name, so the name of an earlier user cannot stay
        // beside the new ID.
        m_userName = root.Find("name").IsString() ? std::string(root.Find("name").AsString()) : std::string();
        // The answer gives a duration, the file needs a point in time: 3600 received at second
        // 1,000,000 is stored as 1,003,600.
        m_expiry = NowSeconds() + expiresIn;
        JsonWriter saved;
        saved.BeginObject();
        saved.Key("token");
        saved.String(m_token);
        saved.Key("user");
        saved.String(m_userID);
        saved.Key("name");
        saved.String(m_userName);
        saved.Key("expiry");
        saved.Int(m_expiry);
        saved.EndObject();
        SaveFile::Save(kSessionFile, saved.Text());
        // Set before done(true), so events logged from the callback already carry the new user.
        AnalyticsService::SetUserId(m_userID);
        done(true);
    });
}

// Local only: no request tells the service. Memory, save file and analytics are cleared together;
// if the file stayed, the next start would restore the session.
void OnlineSuite::SignOut() {
    m_token.clear();
    m_userID.clear();
    m_userName.clear();
    m_expiry = 0;
    SaveFile::Delete(kSessionFile);
    AnalyticsService::SetUserId({});
}

// A stored JSON null is a good answer without a value: the body "null" gives Ok true, Exists false
// and an empty Json. A failed request or unreadable JSON gives Ok false and an Error with the
// status.
void OnlineSuite::ReadOnce(const std::string& path, DatabaseDone done) {
    Request("GET", "/db/" + EscapePath(path), {}, true, [done = std::move(done)](bool ok, long status, const std::string& body) {
        DatabaseAnswer answer;
        answer.Status = status;
        const JsonDocument doc = JsonDocument::Parse(body);
        answer.Ok = ok && doc.Ok();
        answer.Exists = answer.Ok && !doc.Root().IsNull();
        if (answer.Exists) answer.Json = body;
        if (!answer.Ok) answer.Error = "read failed (status " + std::to_string(status) + ")";
        done(answer);
    });
}

// The json text is sent as given, without a check here, so the caller must pass a valid JSON
// value. done may be empty when the outcome does not matter.
void OnlineSuite::WriteRaw(const std::string& path, const std::string& json, Done done) {
    Request("PUT", "/db/" + EscapePath(path), json, true, [done = std::move(done)](bool ok, long status, const std::string&) {
        if (!ok) Log::Warning("online write refused (status " + std::to_string(status) + ")");
        if (done) done(ok);
    });
}

void OnlineSuite::QueryOrderedLast(const std::string& path, const std::string& childKey, int n, DatabaseDone done) {
    // The key has to arrive in quotes, written as %22. They are added outside EscapePath(), which
    // would turn their '%' into "%25". For "score" and 10 the query is
    // ?orderBy=%22score%22&limitToLast=10.
    const std::string query = "?orderBy=%22" + EscapePath(childKey) + "%22&limitToLast=" + std::to_string(n);
    Request("GET", "/db/" + EscapePath(path) + query, {}, true,
            [done = std::move(done)](bool ok, long status, const std::string& body) {
                DatabaseAnswer answer;
                answer.Status = status;
                const JsonDocument doc = JsonDocument::Parse(body);
                // Unlike ReadOnce(), only an array counts as an answer. An empty array still sets
                // Exists, so callers must look at the array itself to see whether there are
                // children.
                answer.Ok = ok && doc.Ok() && doc.Root().IsArray();
                answer.Exists = answer.Ok;
                if (answer.Ok) answer.Json = body;
                done(answer);
            });
}

void OnlineSuite::SetCurrentScreen(const std::string& screenName) {
    AnalyticsService::SetCurrentScreen(screenName);
}

void OnlineSuite::SetUserProperty(const std::string& name, const std::string& value) {
    // The property's name becomes the parameter's name, so each call logs one event with one
    // parameter.
    AnalyticsService::LogEvent(kUserPropertyEvent, {AnalyticsParameter(name, value)});
}

}  // namespace Quillfen::Platform
