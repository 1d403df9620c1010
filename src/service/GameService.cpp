/*
 * Serves the game's HTTP interface: accounts and login, sign-in, player records, leaderboards,
 * analytics and the remote configuration, next to the web pages. The constructor checks the
 * settings and installs the routes, then Bind must succeed before Run or Start serves requests.
 * Each request passes the rate limiter first, then its handler checks the token, the path and the
 * body before it touches the store. Login gives a social token, which SignIn exchanges for the
 * session token that the database routes demand. Handlers let store failures escape as exceptions,
 * which one central handler turns into replies.
 */
#include "service/GameService.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include <thread>

#include "data/LeaderboardSongData.h"
#include "data/RemoteConfigDataModel.h"
#include "platform/engine/Log.h"
#include "platform/json/JsonDocument.h"
#include "platform/json/JsonRecord.h"
#include "platform/json/JsonWriter.h"
#include "service/AvatarPicture.h"
#include "service/DatabasePath.h"
#include "service/JsonCopy.h"
#include "service/PasswordHasher.h"
#include "service/RateLimiter.h"
#include "service/RemoteConfigValues.h"
#include "service/SongScoreCeiling.h"
#include "service/TokenSigner.h"
#include "service/web/WebExchange.h"
#include "service/web/WebSite.h"

namespace Quillfen::Service {
namespace {

using Platform::JsonDocument;
using Platform::JsonView;
using Platform::JsonWriter;

constexpr std::size_t kMaxLeaderboardRows = 100;
constexpr int kListenBacklog = 1024;
constexpr std::size_t kMaxEventsPerBatch = 1000;
constexpr std::size_t kMaxNameBytes = 32;
constexpr std::size_t kMinPasswordBytes = 8;
// An upper limit as well, because hashing costs work and a request could otherwise bring a very
// long password.
constexpr std::size_t kMaxPasswordBytes = 256;
constexpr std::size_t kMaxUserNameBytes = 64;

void SendJson(httplib::Response& res, int status, std::string body) {
    res.status = status;
    res.set_content(std::move(body), "application/json");
}

// The shape is {"error":{"status":404,"message":"no such path"}}, with the HTTP status repeated
// inside the body.
void SendError(httplib::Response& res, int status, std::string_view message) {
    JsonWriter w;
    w.BeginObject();
    w.Key("error");
    w.BeginObject();
    w.Key("status");
    w.Int(status);
    w.Key("message");
    w.String(message);
    w.EndObject();
    w.EndObject();
    SendJson(res, status, w.Take());
}

// Texts for replies that have a status but no body, such as a 413 set by the library.
const char* StatusMessage(int status) {
    switch (status) {
        case 400: return "bad request";
        case 401: return "not signed in";
        case 403: return "not allowed";
        case 404: return "no such endpoint";
        case 405: return "method not allowed";
        case 413: return "request body too large";
        case 429: return "too many requests";
        default: return "request failed";
    }
}

// Gives an empty string both for a missing header and for another scheme; the prefix must match
// exactly, including its case.
std::string BearerToken(const httplib::Request& req) {
    const std::string header = req.get_header_value("Authorization");
    constexpr std::string_view kPrefix = "Bearer ";
    return header.starts_with(kPrefix) ? header.substr(kPrefix.size()) : std::string();
}

bool IsValidAccountName(std::string_view name) {
    // Counted in bytes, which equals characters here because the loop accepts ASCII only.
    if (name.size() < 3 || name.size() > kMaxNameBytes) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// Parses a request body that must be a JSON object; answers 400 itself when it is not.
std::optional<JsonDocument> ObjectBody(const httplib::Request& req, httplib::Response& res) {
    JsonDocument doc = JsonDocument::Parse(req.body);
    if (!doc.Ok()) {
        SendError(res, 400, "body is not JSON: " + doc.Error().Describe());
        return std::nullopt;
    }
    if (!doc.Root().IsObject()) {
        SendError(res, 400, "body must be a JSON object");
        return std::nullopt;
    }
    return doc;
}

// A missing member and one of another type look the same to the caller.
std::optional<std::string> StringMember(JsonView object, std::string_view key) {
    const JsonView v = object.Find(key);
    if (!v.IsString()) return std::nullopt;
    return std::string(v.AsString());
}

// Whole seconds since the epoch, the unit in which token lifetimes are added.
std::int64_t SystemClock() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// "Score" or "\"Score\"" (the quoted form is how the query names a child in JSON).
std::string Unquote(std::string value) {
    // The length test keeps a single quote character from being taken as both the opening and the
    // closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

// The order of the members matters. The signer, the ceilings and the limiter are initialised from
// options, which must be declared before them. Destruction runs the other way, so the server goes
// before the web site, and the web site before the store, signer and configuration it was given.
struct GameService::Impl {
    std::unique_ptr<ServiceStore> store;
    GameServiceOptions options;
    TokenSigner signer;
    RemoteConfigValues config;
    SongScoreCeiling ceilings;
    RateLimiter limiter;
    std::unique_ptr<WebSite> web;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    // The raw descriptor of the listening socket, noted by the socket callback in Routes; it is -1
    // until a bind has created one.
    int listenSocket = -1;

    Impl(std::unique_ptr<ServiceStore> s, GameServiceOptions o, RemoteConfigValues values, std::int32_t perfectPoint)
        : store(std::move(s)),
          options(std::move(o)),
          signer(options.Secret),
          config(std::move(values)),
          ceilings(options.SongsFolder, options.ScoreCeiling, perfectPoint),
          limiter(options.RatePerSecond, options.RateBurst) {}

    // Token times go through here, so a clock supplied in the options governs both issue and
    // expiry.
    std::int64_t Now() const { return options.Clock ? options.Clock() : SystemClock(); }

    // The signed-in user of a request, or none after answering 401.
    std::optional<TokenSigner::Claims> Authenticate(const httplib::Request& req, httplib::Response& res,
                                                    TokenSigner::Kind kind) {
        const std::string token = BearerToken(req);
        if (token.empty()) {
            SendError(res, 401, "no bearer token");
            return std::nullopt;
        }
        // The kind is part of the check: a social token does not pass where a session token is
        // asked for, and the reverse. With no value returned the reply is already written, so the
        // caller just returns.
        std::optional<TokenSigner::Claims> claims = signer.Verify(token, kind, Now());
        if (!claims) SendError(res, 401, "token is not valid or has expired");
        return claims;
    }

    // {"<tokenKey>":"...","user_id":"...","name":"...","expires_in":N}
    void SendToken(httplib::Response& res, const char* tokenKey, TokenSigner::Kind kind, const AccountRecord& account,
                   std::int64_t lifetime) {
        JsonWriter w;
        w.BeginObject();
        w.Key(tokenKey);
        // The token holds the absolute end and the reply the remaining seconds: at time 1000 with
        // a lifetime of 3600, the token ends at 4600 while expires_in says 3600.
        w.String(signer.Issue(kind, account.UserID, Now() + lifetime));
        w.Key("user_id");
        w.String(account.UserID);
        w.Key("name");
        w.String(account.Name);
        w.Key("expires_in");
        w.Int(lifetime);
        w.EndObject();
        SendJson(res, 200, w.Take());
    }

    void Routes();
    void Health(httplib::Response& res);
    void Config(const httplib::Request& req, httplib::Response& res);
    void CreateAccount(const httplib::Request& req, httplib::Response& res);
    void Login(const httplib::Request& req, httplib::Response& res);
    void Me(const httplib::Request& req, httplib::Response& res);
    // The avatar of the caller ("me") or of another player (a leaderboard row).
    void Picture(const httplib::Request& req, httplib::Response& res, bool ofCaller);
    void SignIn(const httplib::Request& req, httplib::Response& res);
    void ReadDatabase(const httplib::Request& req, httplib::Response& res);
    void WriteDatabase(const httplib::Request& req, httplib::Response& res);
    void WriteEntry(const DatabasePath& path, const httplib::Request& req, httplib::Response& res);
    void AnalyticsBatch(const httplib::Request& req, httplib::Response& res);
};

// Throws std::invalid_argument for settings it cannot work with, before any socket is opened.
GameService::GameService(std::unique_ptr<ServiceStore> store, GameServiceOptions options) {
    if (!store) throw std::invalid_argument("no store");
    if (options.Secret.size() < TokenSigner::MinSecretBytes)
        throw std::invalid_argument("the session secret must be at least 32 bytes");
    RemoteConfigValues values;
    std::string error;
    if (!values.Load(options.ConfigText, error)) throw std::invalid_argument("remote configuration: " + error);
    // The ceiling follows the perfect points the service hands out, else the game's default.
    const std::int32_t perfectPoint =
        static_cast<std::int32_t>(values.IntegerValue("PerfectPoint", RemoteConfigDataModel{}.PerfectPoint));
    // The perfect points are read beforehand because values is moved away in this call. The
    // options are moved too, so the code below reads them from the Impl.
    m_impl = std::make_unique<Impl>(std::move(store), std::move(options), std::move(values), perfectPoint);
    {
        const GameServiceOptions& o = m_impl->options;
        WebSettings web;
        web.SongsFolder = o.SongsFolder;
        web.PlayerSessionSeconds = o.SessionSeconds;
        // Browsers return a cookie marked Secure only over HTTPS, so the mark depends on a
        // certificate being configured.
        web.SecureCookies = !o.TlsCertFile.empty();
        web.OperatorPasswordLine = o.OperatorPasswordLine;
        web.ChartLibraryFile = o.ChartLibraryFile;
        Impl* impl = m_impl.get();
        // The lambda keeps a plain pointer. That holds because the Impl lives on the heap at a
        // fixed address and owns the web site that uses the clock.
        web.Clock = [impl] { return impl->Now(); };
        m_impl->web = std::make_unique<WebSite>(*m_impl->store, m_impl->signer, m_impl->config, std::move(web));
    }

    const GameServiceOptions& o = m_impl->options;
    // One file without the other is refused, so a half-finished TLS setup does not quietly fall
    // back to plain HTTP.
    if (!o.TlsCertFile.empty() || !o.TlsKeyFile.empty()) {
        if (o.TlsCertFile.empty() || o.TlsKeyFile.empty())
            throw std::invalid_argument("TLS needs both a certificate and a key");
        auto tls = std::make_unique<httplib::SSLServer>(o.TlsCertFile.c_str(), o.TlsKeyFile.c_str());
        if (!tls->is_valid()) throw std::invalid_argument("cannot load the TLS certificate or key");
        m_impl->server = std::move(tls);
    } else {
        m_impl->server = std::make_unique<httplib::Server>();
    }
    // Comes last, since it installs its handlers on the server and registers the web site, and
    // both must exist by then.
    m_impl->Routes();
}

GameService::~GameService() {
    // The thread must be joined before it is destroyed; destroying a joinable std::thread ends the
    // process.
    Stop();
}

ServiceStore& GameService::Store() {
    return *m_impl->store;
}

bool GameService::UsesTls() const {
    return !m_impl->options.TlsCertFile.empty();
}

// Must succeed before Run or Start. On failure it returns false and puts the host, and the port if
// one was asked for, into error.
bool GameService::Bind(const std::string& host, int port, std::string& error) {
    httplib::Server& server = *m_impl->server;
    if (port == 0) {
        // Port 0 lets the system choose a free port, which Port then reports.
        m_impl->port = server.bind_to_any_port(host);
        if (m_impl->port <= 0) {
            error = "cannot listen on " + host;
            return false;
        }
    } else if (server.bind_to_port(host, port)) {
        m_impl->port = port;
    } else {
        error = "cannot listen on " + host + ":" + std::to_string(port);
        return false;
    }
    // The library listens with a backlog of 5; players arriving together would find the queue
    // full. Listening again on the bound socket only makes the queue longer.
    if (m_impl->listenSocket >= 0) ::listen(m_impl->listenSocket, kListenBacklog);
    return true;
}

int GameService::Port() const {
    return m_impl->port;
}

// Blocks the calling thread until the server stops; Start runs the same call on a thread of its
// own.
void GameService::Run() {
    m_impl->server->listen_after_bind();
}

void GameService::Start() {
    // Tells the wait below that Run has returned. Without it, a server that fails at once would
    // never count as running and the loop would not end. It is shared so that the thread can still
    // set it after Start has returned.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    m_impl->thread = std::thread([this, finished] {
        Run();
        *finished = true;
    });
    // Stop() only reaches a server that is listening; until then the socket's backlog holds
    // early connections.
    while (!m_impl->server->is_running() && !*finished) std::this_thread::yield();
}

// May be called again, as the destructor does after an explicit stop: the thread is then no longer
// joinable and the join is skipped.
void GameService::Stop() {
    if (!m_impl) return;
    m_impl->server->stop();
    if (m_impl->thread.joinable()) m_impl->thread.join();
}

void GameService::Impl::Routes() {
    httplib::Server& s = *server;
    // The library refuses a larger body with status 413, and the error handler below supplies the
    // text.
    s.set_payload_max_length(options.MaxBodyBytes);
    // This callback replaces the library's own default socket options. Reusing the address lets a
    // restarted service bind its port while old connections are still winding down.
    s.set_socket_options([this](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listenSocket = sock;
    });
    // At least one worker, whatever the options say, since a pool without threads would accept
    // connections and answer none.
    const int threads = std::max(1, options.Threads);
    s.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    // A kept-alive connection holds a worker even while idle, so both the number of requests and
    // the idle seconds are limited to free it for others.
    s.set_keep_alive_max_count(std::max<std::size_t>(1, options.KeepAliveRequests));
    s.set_keep_alive_timeout(5);
    // Headers and body go out in separate writes; Nagle would hold the second for the peer's delayed ACK.
    s.set_tcp_nodelay(true);
    // Limits how long a slow or silent peer can hold a worker in one read or write.
    s.set_read_timeout(10, 0);
    s.set_write_timeout(10, 0);

    s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        // Only a token we signed names a caller: a made-up one would get a fresh allowance with
        // every request.
        const std::string token = BearerToken(req);
        // Verify accepts one kind at a time, so both are tried. An expired token fails both, and
        // its sender is counted by address again.
        const bool signedByUs = !token.empty() && (signer.Verify(token, TokenSigner::Kind::Session, Now()) ||
                                                   signer.Verify(token, TokenSigner::Kind::Social, Now()));
        // The prefixes keep the two sorts of key apart in the limiter. The allowance belongs to
        // the token, so two tokens of the same user are counted separately.
        const std::string caller = signedByUs ? "token " + token : "address " + req.remote_addr;
        // Unhandled means that the request goes on to its route; Handled below ends it with the
        // reply just written.
        if (limiter.Allow(caller)) return httplib::Server::HandlerResponse::Unhandled;
        res.set_header("Retry-After", "1");
        if (WebSite::IsPagePath(req.path))
            WebExchange::SendErrorPage(res, 429, "Too many requests from your address; wait a moment and reload.");
        else
            SendError(res, 429, "too many requests; slow down");
        return httplib::Server::HandlerResponse::Handled;
    });
    s.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
        // The library also calls this for error replies that a handler has already filled in, and
        // those must keep their own message.
        if (!res.body.empty()) return;
        if (WebSite::IsPagePath(req.path))
            WebExchange::SendErrorPage(res, res.status, res.status == 404 ? "There is no such page." : StatusMessage(res.status));
        else
            SendError(res, res.status, StatusMessage(res.status));
    });
    s.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        const bool page = WebSite::IsPagePath(req.path);
        try {
            // Throwing the exception again is how its type is found. A store failure becomes a
            // 503, which tells clients to try later, and other standard exceptions become a 500.
            std::rethrow_exception(ep);
        } catch (const StoreError& e) {
            // The detail goes to the log; the client gets a general text.
            Platform::Log::Error(std::string("store: ") + e.what());
            if (page) return WebExchange::SendErrorPage(res, 503, "The leaderboards are not available just now.");
            SendError(res, 503, "the store is not available");
        } catch (const std::exception& e) {
            Platform::Log::Error(std::string("request failed: ") + e.what());
            if (page) return WebExchange::SendErrorPage(res, 500, "Something went wrong on our side.");
            SendError(res, 500, "internal error");
        }
    });
    if (options.LogRequests) {
        // Method, path and status only: headers hold tokens and bodies hold passwords.
        s.set_logger([](const httplib::Request& req, const httplib::Response& res) {
            Platform::Log::Info(req.method + " " + req.path + " " + std::to_string(res.status));
        });
    }

    s.Get("/health", [this](const httplib::Request&, httplib::Response& res) { Health(res); });
    s.Get("/config", [this](const httplib::Request& req, httplib::Response& res) { Config(req, res); });
    s.Post("/social/accounts", [this](const httplib::Request& req, httplib::Response& res) { CreateAccount(req, res); });
    s.Post("/social/login", [this](const httplib::Request& req, httplib::Response& res) { Login(req, res); });
    s.Get("/social/me", [this](const httplib::Request& req, httplib::Response& res) { Me(req, res); });
    // Registered before the pattern below, which "me" would also match: the library takes the
    // first route that fits.
    s.Get("/social/me/picture", [this](const httplib::Request& req, httplib::Response& res) { Picture(req, res, true); });
    s.Get(R"(/social/([A-Za-z0-9_-]{1,64})/picture)",
          [this](const httplib::Request& req, httplib::Response& res) { Picture(req, res, false); });
    s.Post("/auth/signin", [this](const httplib::Request& req, httplib::Response& res) { SignIn(req, res); });
    // The group takes the whole rest of the path, slashes included, and leaves the judgement of
    // its shape to DatabasePath::Parse.
    s.Get(R"(/db/(.+))", [this](const httplib::Request& req, httplib::Response& res) { ReadDatabase(req, res); });
    s.Put(R"(/db/(.+))", [this](const httplib::Request& req, httplib::Response& res) { WriteDatabase(req, res); });
    s.Post("/analytics/batch", [this](const httplib::Request& req, httplib::Response& res) { AnalyticsBatch(req, res); });
    web->Register(s);
}

void GameService::Impl::Health(httplib::Response& res) {
    // The outcome is in the HTTP status as well as in the body, so a monitor can go by the 200 or
    // 503 alone.
    const bool up = store->Ping();
    JsonWriter w;
    w.BeginObject();
    w.Key("status");
    w.String(up ? "available" : "unavailable");
    w.Key("engine");
    w.String(store->EngineName());
    w.EndObject();
    SendJson(res, up ? 200 : 503, w.Take());
}

void GameService::Impl::Config(const httplib::Request& req, httplib::Response& res) {
    const std::string etag = "\"" + config.Version() + "\"";
    res.set_header("ETag", etag);
    // A client that already has this version gets an empty 304. The comparison is with the exact
    // quoted text; a header with a list of tags gets the full body.
    if (req.get_header_value("If-None-Match") == etag) {
        res.status = 304;
        return;
    }
    SendJson(res, 200, config.Body());
}

void GameService::Impl::CreateAccount(const httplib::Request& req, httplib::Response& res) {
    std::optional<JsonDocument> body = ObjectBody(req, res);
    if (!body) return;
    const std::optional<std::string> name = StringMember(body->Root(), "name");
    const std::optional<std::string> password = StringMember(body->Root(), "password");
    if (!name || !IsValidAccountName(*name))
        return SendError(res, 400, "name: 3 to 32 letters, digits, '_', '-' or '.'");
    // The limits count bytes, so a letter that takes two bytes in UTF-8 counts twice.
    if (!password || password->size() < kMinPasswordBytes || password->size() > kMaxPasswordBytes)
        return SendError(res, 400, "password: 8 to 256 bytes");
    AccountRecord account;
    account.Name = *name;
    PasswordHasher::Hash(*password, options.PasswordIterations, account);
    // There is no lookup for the name beforehand: an empty result from the store is the sign that
    // it is taken.
    const std::optional<std::string> id = store->CreateAccount(account);
    if (!id) return SendError(res, 409, "that name is taken");
    JsonWriter w;
    w.BeginObject();
    w.Key("user_id");
    w.String(*id);
    w.Key("name");
    w.String(*name);
    w.EndObject();
    SendJson(res, 201, w.Take());
}

void GameService::Impl::Login(const httplib::Request& req, httplib::Response& res) {
    std::optional<JsonDocument> body = ObjectBody(req, res);
    if (!body) return;
    const std::optional<std::string> name = StringMember(body->Root(), "name");
    const std::optional<std::string> password = StringMember(body->Root(), "password");
    if (!name || !password) return SendError(res, 400, "name and password are needed");
    const std::optional<AccountRecord> account = store->FindAccountByName(*name);
    // The conditions run from left to right, so an overlong password is turned away before it is
    // hashed. An unknown name and a wrong password get the same reply.
    if (!account || password->size() > kMaxPasswordBytes || !PasswordHasher::Verify(*password, *account))
        return SendError(res, 401, "wrong name or password");
    // This token opens the /social routes; for /db it must first be exchanged at /auth/signin.
    SendToken(res, "access_token", TokenSigner::Kind::Social, *account, options.SocialSeconds);
}

void GameService::Impl::Me(const httplib::Request& req, httplib::Response& res) {
    const auto claims = Authenticate(req, res, TokenSigner::Kind::Social);
    if (!claims) return;
    // A token can outlive its account, so a valid signature is not enough and the account is
    // looked up as well.
    const std::optional<AccountRecord> account = store->FindAccountById(claims->UserID);
    if (!account) return SendError(res, 401, "the account is gone");
    JsonWriter w;
    w.BeginObject();
    w.Key("id");
    w.String(account->UserID);
    w.Key("name");
    w.String(account->Name);
    w.EndObject();
    SendJson(res, 200, w.Take());
}

void GameService::Impl::Picture(const httplib::Request& req, httplib::Response& res, bool ofCaller) {
    const auto claims = Authenticate(req, res, TokenSigner::Kind::Social);
    if (!claims) return;
    // The match group exists only on the pattern route, so it must not be read when the caller
    // asks for their own picture.
    const std::string userID = ofCaller ? claims->UserID : req.matches[1].str();
    if (!ofCaller && !store->FindAccountById(userID)) return SendError(res, 404, "no such player");
    // An absent parameter means the default of 128, an unusable one gives no value. "64" is
    // accepted, "64px" fails because the parse stops early, and "8" is below the minimum.
    auto dimension = [&](const char* key) -> std::optional<int> {
        if (!req.has_param(key)) return AvatarPicture::DefaultSize;
        const std::string text = req.get_param_value(key);
        int value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size() || value < 16 || value > AvatarPicture::MaxSize)
            return std::nullopt;
        return value;
    };
    const std::optional<int> width = dimension("width");
    const std::optional<int> height = dimension("height");
    // Giving one side alone works only if it equals the default: width=256 without a height
    // compares 256 with 128 and is refused.
    if (!width || !height || *width != *height)
        return SendError(res, 400, "the picture is square, 16 to 512 pixels");
    const auto png = AvatarPicture::Generate(userID, *width).EncodePng();
    if (!png) return SendError(res, 500, "cannot draw the picture");
    res.status = 200;
    res.set_content(std::string(png->begin(), png->end()), "image/png");
}

void GameService::Impl::SignIn(const httplib::Request& req, httplib::Response& res) {
    std::optional<JsonDocument> body = ObjectBody(req, res);
    if (!body) return;
    const std::optional<std::string> provider = StringMember(body->Root(), "provider");
    const std::optional<std::string> accessToken = StringMember(body->Root(), "access_token");
    // The provider may be left out; only a different name is refused.
    if (provider && *provider != "quillfen") return SendError(res, 400, "unknown provider");
    if (!accessToken) return SendError(res, 400, "access_token is needed");
    const auto social = signer.Verify(*accessToken, TokenSigner::Kind::Social, Now());
    if (!social) return SendError(res, 401, "the social credential is not valid or has expired");
    // The account is read again, so the session reply has its stored name and a removed account
    // gets no session.
    const std::optional<AccountRecord> account = store->FindAccountById(social->UserID);
    if (!account) return SendError(res, 401, "the account is gone");
    SendToken(res, "token", TokenSigner::Kind::Session, *account, options.SessionSeconds);
}

void GameService::Impl::ReadDatabase(const httplib::Request& req, httplib::Response& res) {
    const auto claims = Authenticate(req, res, TokenSigner::Kind::Session);
    if (!claims) return;
    const std::optional<DatabasePath> path = DatabasePath::Parse(req.matches[1].str());
    if (!path) return SendError(res, 404, "no such path");
    // Authentication comes first, because MayRead compares the path only with a user who is known
    // to be signed in.
    if (!path->MayRead(claims->UserID)) return SendError(res, 403, "that record is not yours");

    switch (path->kind) {
        case DatabasePath::Kind::UserRecord:
            // A record that does not exist is answered with the JSON value null and status 200,
            // not with a 404.
            return SendJson(res, 200, store->ReadUserRecord(path->UserID).value_or("null"));
        case DatabasePath::Kind::SongEntry:
            return SendJson(res, 200, store->ReadScore(path->SongID, path->UserID).value_or("null"));
        case DatabasePath::Kind::SongBoard: break;
    }
    if (!req.has_param("orderBy") || Unquote(req.get_param_value("orderBy")) != "Score")
        return SendError(res, 400, "a leaderboard is read ordered by \"Score\"");
    std::size_t n = 0;
    const std::string limit = req.get_param_value("limitToLast");
    const auto [end, ec] = std::from_chars(limit.data(), limit.data() + limit.size(), n);
    // This also covers a missing limit, since parsing an empty text fails. A minus sign fails too,
    // because n is unsigned.
    if (ec != std::errc() || end != limit.data() + limit.size() || n == 0 || n > kMaxLeaderboardRows)
        return SendError(res, 400, "limitToLast: 1 to 100");
    // The store is expected to return the best scores first. With n = 3, rows of 900, 700 and 500
    // are sent as 500, 700, 900.
    std::vector<std::string> highest = store->HighestScores(path->SongID, n);
    // The last n in the order of the child: the lowest of them first.
    JsonWriter w;
    w.BeginArray();
    // The rows are JSON texts already; writing them as strings would quote them a second time.
    for (auto it = highest.rbegin(); it != highest.rend(); ++it) w.Raw(*it);
    w.EndArray();
    SendJson(res, 200, w.Take());
}

void GameService::Impl::WriteDatabase(const httplib::Request& req, httplib::Response& res) {
    const auto claims = Authenticate(req, res, TokenSigner::Kind::Session);
    if (!claims) return;
    const std::optional<DatabasePath> path = DatabasePath::Parse(req.matches[1].str());
    if (!path) return SendError(res, 404, "no such path");
    // A whole leaderboard is refused here too, so below this line the path is the caller's own
    // entry or user record.
    if (!path->MayWrite(claims->UserID)) return SendError(res, 403, "only your own records can be written");
    if (path->kind == DatabasePath::Kind::SongEntry) return WriteEntry(*path, req, res);

    // A user record may be any JSON value, not just an object, so ObjectBody is not used.
    const JsonDocument doc = JsonDocument::Parse(req.body);
    if (!doc.Ok()) return SendError(res, 400, "body is not JSON: " + doc.Error().Describe());
    // The store gets the body exactly as it was sent, and the reply returns the same text.
    store->WriteUserRecord(path->UserID, req.body);
    SendJson(res, 200, req.body);
}

void GameService::Impl::WriteEntry(const DatabasePath& path, const httplib::Request& req, httplib::Response& res) {
    std::optional<JsonDocument> body = ObjectBody(req, res);
    if (!body) return;
    const JsonView root = body->Root();
    LeaderboardSongData entry;
    std::int64_t songID = 0, score = 0;
    const std::optional<std::string> userID = StringMember(root, "UserID");
    // The ids in the body must agree with the path, because the access check was made on the path
    // alone.
    if (!userID || *userID != path.UserID) return SendError(res, 400, "\"UserID\" must be the user of the path");
    if (!root.Find("SongID").GetInt64(songID) || songID != path.SongID)
        return SendError(res, 400, "\"SongID\" must be the song of the path");
    const std::int64_t ceiling = ceilings.For(path.SongID);
    // Checked on the 64-bit value, before the cast to 32 bits below could cut a large score down
    // to a harmless-looking one.
    if (!root.Find("Score").GetInt64(score) || score < 0 || score > ceiling)
        return SendError(res, 400, "\"Score\" must be a whole number from 0 to " + std::to_string(ceiling));
    const JsonView name = root.Find("UserName");
    // The name may be missing, and is then stored as an empty text; a name of another type is an
    // error.
    if (name.IsValid() && (!name.IsString() || name.AsString().size() > kMaxUserNameBytes))
        return SendError(res, 400, "\"UserName\" must be a text of at most 64 bytes");
    entry.UserID = *userID;
    entry.UserName = name.IsString() ? std::string(name.AsString()) : std::string();
    entry.SongID = static_cast<std::int32_t>(songID);
    entry.Score = static_cast<std::int32_t>(score);
    // The stored text is built anew from the checked fields, so extra members in the request do
    // not reach the leaderboard.
    const std::string text = Platform::JsonRecord::ToText(entry);
    store->WriteScore(entry.SongID, entry.UserID, score, text);
    SendJson(res, 200, text);
}

void GameService::Impl::AnalyticsBatch(const httplib::Request& req, httplib::Response& res) {
    std::optional<JsonDocument> body = ObjectBody(req, res);
    if (!body) return;
    const JsonView events = body->Root().Find("events");
    if (!events.IsArray()) return SendError(res, 400, "\"events\" must be an array");
    // A batch that is too large is refused as a whole, before any event is stored.
    if (events.Size() > kMaxEventsPerBatch) return SendError(res, 413, "at most 1000 events per batch");

    std::vector<StoredEvent> valid;
    std::vector<std::string> rejected;
    // Events are judged one by one, so a bad one does not hold back the rest of its batch.
    for (std::size_t i = 0; i < events.Size(); ++i) {
        const JsonView e = events.At(i);
        const JsonView id = e.Find("id");
        const JsonView name = e.Find("name");
        const bool idOk = id.IsString() && !id.AsString().empty() && id.AsString().size() <= 128;
        const bool nameOk = name.IsString() && !name.AsString().empty() && name.AsString().size() <= 64;
        const JsonView params = e.Find("params");
        const bool paramsOk = !params.IsValid() || params.IsObject();
        // An event without a usable id cannot be named in the reply and appears in neither list.
        if (!e.IsObject() || !idOk || !nameOk || !paramsOk) {
            // An event that can never be stored is named so the client can drop it.
            if (idOk) rejected.emplace_back(id.AsString());
            continue;
        }
        StoredEvent stored;
        stored.Id = std::string(id.AsString());
        // The result is not checked, so a missing time is no reason to reject an event.
        e.Find("time").GetInt64(stored.Time);
        stored.Json = JsonCopy::ToText(e);
        valid.push_back(std::move(stored));
    }
    // Stored before the reply is built: if the store throws, the client gets an error and no
    // accepted ids, and can send the batch again.
    store->StoreEvents(valid);
    JsonWriter w;
    w.BeginObject();
    w.Key("accepted");
    w.BeginArray();
    for (const StoredEvent& e : valid) w.String(e.Id);
    w.EndArray();
    w.Key("rejected");
    w.BeginArray();
    for (const std::string& id : rejected) w.String(id);
    w.EndArray();
    w.EndObject();
    SendJson(res, 200, w.Take());
}

}  // namespace Quillfen::Service
