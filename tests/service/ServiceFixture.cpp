/*
 * Runs a GameService inside the test process and talks to it over loopback HTTP. SetUp() fills the
 * options and, for the "redis" parameter, starts a Redis process; the test then calls
 * StartService(), which must come before any request because it creates the client. Tokens are
 * signed here with the same secret the service is given, so tests can act as any user without
 * signing in.
 */
#include "service/ServiceFixture.h"

#include "platform/storage/DataFolder.h"

namespace QuillfenTest {

void ServiceFixture::SetUp() {
    m_options.Secret = kTestSecret;
    m_options.PasswordIterations = 1000;  // the hash's cost is not what these tests look at
    m_options.RateBurst = 100000;
    m_options.Threads = 8;
    m_options.KeepAliveRequests = 1;
    m_options.LogRequests = false;
    // The service's time is the test's m_now, an atomic because it is read from the service while
    // the test moves it.
    m_options.Clock = [this] { return m_now.load(); };
    if (GetParam() == "redis") {
        m_redis = std::make_unique<RedisProcess>();
        ASSERT_TRUE(m_redis->Started()) << "redis-server could not be started (scripts/install-deps installs it)";
    }
}

// Takes things down against the order of their start: the service is stopped and destroyed while
// its Redis is still running.
void ServiceFixture::TearDown() {
    m_client.reset();
    if (m_service) m_service->Stop();
    m_service.reset();
    m_redis.reset();
}

// Whether m_redis exists decides the engine, so this is only right after SetUp().
std::string ServiceFixture::StoreAddress() {
    if (m_redis) return m_redis->Address();
    return "sqlite:" + (Quillfen::Platform::DataFolder::Path() / "service.sqlite").string();
}

void ServiceFixture::StartService() {
    m_service = std::make_unique<Quillfen::Service::GameService>(Quillfen::Service::OpenStore(StoreAddress()),
                                                                  m_options);
    std::string error;
    // Port 0 lets the system pick a free port, which Port() then tells the client.
    ASSERT_TRUE(m_service->Bind("127.0.0.1", 0, error)) << error;
    m_service->Start();
    m_client = std::make_unique<httplib::Client>("127.0.0.1", m_service->Port());
    m_client->set_read_timeout(10, 0);
}

// Expiry counts from the test's clock: at 1766000000 the default lifetime gives 1766003600. A
// negative lifetime makes a token that has already expired.
std::string ServiceFixture::Session(const std::string& userID, std::int64_t lifetime) const {
    return m_signer.Issue(Quillfen::Service::TokenSigner::Kind::Session, userID, m_now.load() + lifetime);
}

namespace {

httplib::Headers Auth(const std::string& token) {
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    return headers;
}

Answer From(const httplib::Result& r) {
    // A request that got no response becomes status 0, which no HTTP answer has.
    if (!r) return {};
    return {r->status, r->body};
}

}  // namespace

Answer ServiceFixture::Get(const std::string& path, const std::string& token) {
    return From(m_client->Get(path.c_str(), Auth(token)));
}

Answer ServiceFixture::Put(const std::string& path, const std::string& body, const std::string& token) {
    return From(m_client->Put(path.c_str(), Auth(token), body, "application/json"));
}

Answer ServiceFixture::Post(const std::string& path, const std::string& body, const std::string& token) {
    return From(m_client->Post(path.c_str(), Auth(token), body, "application/json"));
}

// The texts are inserted unescaped, so they must not contain quotes or backslashes.
std::string ServiceFixture::Entry(const std::string& user, int song, long long score, const std::string& name) {
    return "{\"UserID\":\"" + user + "\",\"UserName\":\"" + name + "\",\"SongID\":" + std::to_string(song) +
           ",\"Score\":" + std::to_string(score) + "}";
}

// Path, entry and token all name the same user, as for a player posting their own score.
Answer ServiceFixture::PostScore(const std::string& user, int song, long long score) {
    return Put("/db/leaderboard_song/" + std::to_string(song) + "/" + user, Entry(user, song, score), Session(user));
}

}  // namespace QuillfenTest
