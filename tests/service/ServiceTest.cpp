// The service's cases, run against both engines.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <mutex>
#include <span>
#include <thread>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/json/JsonDocument.h"
#include "platform/services/PngImage.h"
#include "platform/storage/DataFolder.h"
#include "service/ServiceFixture.h"

namespace QuillfenTest {
namespace {

using Quillfen::Platform::JsonDocument;
using Quillfen::Service::TokenSigner;

// "UserID:Score" of each row of a leaderboard answer, in the order given.
std::vector<std::string> Rows(const std::string& body) {
    const JsonDocument doc = JsonDocument::Parse(body);
    std::vector<std::string> rows;
    // A body that is not an array becomes a single row holding that body, so a failed comparison
    // prints what the service really answered.
    if (!doc.Ok() || !doc.Root().IsArray()) return {"not an array: " + body};
    for (std::size_t i = 0; i < doc.Root().Size(); ++i) {
        const auto e = doc.Root().At(i);
        std::int64_t score = -1;
        e.Find("Score").GetInt64(score);
        rows.push_back(std::string(e.Find("UserID").AsString()) + ":" + std::to_string(score));
    }
    return rows;
}

// The %22 is an encoded double quote, so the service receives orderBy as "Score" with its quotes.
// Board(7, 3) asks for /db/leaderboard_song/7 with limitToLast=3.
std::string Board(int song, int n = 20) {
    return "/db/leaderboard_song/" + std::to_string(song) + "?orderBy=%22Score%22&limitToLast=" + std::to_string(n);
}

// Adds nothing to the fixture. It gives these cases a suite name of their own, which the
// instantiation at the end of the file ties to the two engines.
class ServiceTest : public ServiceFixture {};

TEST_P(ServiceTest, TwoAccountsSeeEachOthersScoresThroughSocialSignIn) {
    StartService();
    // Session tokens by user id. Being a map, it is walked in the order of the ids, which decides
    // who gets which score below.
    std::map<std::string, std::string> sessions;
    for (const std::string name : {"alice", "bruno"}) {
        ASSERT_EQ(Post("/social/accounts", R"({"name":")" + name + R"(","password":"long enough"})").status, 201);
        const Answer login = Post("/social/login", R"({"name":")" + name + R"(","password":"long enough"})");
        ASSERT_EQ(login.status, 200) << login.body;
        const JsonDocument l = JsonDocument::Parse(login.body);
        // The access token from the social login is not used on the database. It is traded here
        // for a session token, and that one signs the board calls.
        const Answer signin =
            Post("/auth/signin", R"({"provider":"quillfen","access_token":")" +
                                     std::string(l.Root().Find("access_token").AsString()) + "\"}");
        ASSERT_EQ(signin.status, 200) << signin.body;
        const JsonDocument s = JsonDocument::Parse(signin.body);
        const std::string user(s.Root().Find("user_id").AsString());
        sessions[user] = std::string(s.Root().Find("token").AsString());
    }
    // Two entries prove that the accounts got different ids, since a shared id would have
    // overwritten the first session.
    ASSERT_EQ(sessions.size(), 2u);
    // Raised by 10 before each write, so user "1" posts 110 and user "2" posts 120. That gives the
    // rows expected below, lowest first.
    long long score = 100;
    for (const auto& [user, token] : sessions)
        ASSERT_EQ(Put("/db/leaderboard_song/3/" + user, Entry(user, 3, score += 10), token).status, 200);
    for (const auto& [user, token] : sessions) {
        const Answer board = Get(Board(3), token);
        ASSERT_EQ(board.status, 200);
        EXPECT_EQ(Rows(board.body), (std::vector<std::string>{"1:110", "2:120"})) << "as seen by " << user;
    }
}

TEST_P(ServiceTest, ASecondPostReplacesTheFirst) {
    StartService();
    ASSERT_EQ(PostScore("u", 7, 500).status, 200);
    ASSERT_EQ(PostScore("u", 7, 300).status, 200);
    // The second score is lower on purpose: 300 stands, so a write replaces the entry and does not
    // keep the better of the two.
    EXPECT_EQ(Rows(Get(Board(7), Session("v")).body), (std::vector<std::string>{"u:300"}));
    const Answer entry = Get("/db/leaderboard_song/7/u", Session("v"));
    // Compares the whole text, so the order of the members and the lack of spaces matter as well
    // as the values.
    EXPECT_EQ(entry.body, R"({"UserID":"u","UserName":"p","SongID":7,"Score":300})");
    // Another song's board is its own.
    EXPECT_EQ(Get(Board(8), Session("u")).body, "[]");
}

TEST_P(ServiceTest, TheLastTwentyByScoreLowestFirstWithTiesByUser) {
    StartService();
    // 25 players: a01..a25 with scores 10, 10, 20, 20, ... so every score but one is shared.
    for (int i = 1; i <= 25; ++i) {
        // The padding makes the ids sort as text in the same order as their numbers, which the
        // ties rely on: without it "a10" would come before "a6".
        const std::string user = (i < 10 ? "a0" : "a") + std::to_string(i);
        // Integer division pairs the players: 5 and 6 both give 3 and score 30, 7 and 8 both give
        // 4 and score 40, and 25 gives 13 and scores 130 alone.
        ASSERT_EQ(PostScore(user, 1, 10 * ((i + 1) / 2)).status, 200);
    }
    const Answer board = Get(Board(1), Session("a01"));
    ASSERT_EQ(board.status, 200);
    const std::vector<std::string> rows = Rows(board.body);
    ASSERT_EQ(rows.size(), 20u);
    // The five lowest (a01..a05: 10, 10, 20, 20, 30) are left out; a06 (30) stays as the larger
    // user id of the tie a05/a06.
    EXPECT_EQ(rows.front(), "a06:30");
    EXPECT_EQ(rows[1], "a07:40");
    EXPECT_EQ(rows[2], "a08:40");
    EXPECT_EQ(rows.back(), "a25:130");
    // A limit of 3 cuts from the low end too: a23 and a24 share 120, a25 has 130, and the answer
    // still runs lowest first.
    EXPECT_EQ(Rows(Get(Board(1, 3), Session("a01")).body), (std::vector<std::string>{"a23:120", "a24:120", "a25:130"}));
}

// One write that must be refused, with the status expected for it. The name is used only in
// failure messages.
struct Refusal {
    const char* name;
    const char* path;
    const char* body;
    const char* user;  // signed in as
    int status;
};

class ServiceRefusalTest : public ServiceFixture {};

TEST_P(ServiceRefusalTest, WritesOutsideTheRulesAreRefused) {
    // The statuses follow the kind of fault: 403 for a path the signed-in user may not write, 400
    // for a permitted path with a body that breaks a rule, 404 for a path that is not served. In
    // the second case the body names "v" just as the path does, so the entry agrees with itself
    // and only the signed-in user is wrong.
    const Refusal cases[] = {
        {"another's record", "/db/user_database/v", R"({"Coin":1})", "u", 403},
        {"a score for another user", "/db/leaderboard_song/7/v", R"({"UserID":"v","SongID":7,"Score":1})", "u", 403},
        {"a whole board", "/db/leaderboard_song/7", R"({"UserID":"u","SongID":7,"Score":1})", "u", 403},
        {"an entry naming another user", "/db/leaderboard_song/7/u", R"({"UserID":"v","SongID":7,"Score":1})", "u", 400},
        {"an entry of another song", "/db/leaderboard_song/7/u", R"({"UserID":"u","SongID":8,"Score":1})", "u", 400},
        {"a score above the ceiling", "/db/leaderboard_song/7/u", R"({"UserID":"u","SongID":7,"Score":1001})", "u", 400},
        {"a negative score", "/db/leaderboard_song/7/u", R"({"UserID":"u","SongID":7,"Score":-1})", "u", 400},
        {"a fractional score", "/db/leaderboard_song/7/u", R"({"UserID":"u","SongID":7,"Score":10.5})", "u", 400},
        {"a score as text", "/db/leaderboard_song/7/u", R"({"UserID":"u","SongID":7,"Score":"10"})", "u", 400},
        {"malformed JSON", "/db/leaderboard_song/7/u", R"({"UserID":"u",)", "u", 400},
        {"a record that is not JSON", "/db/user_database/u", "{Coin: 1}", "u", 400},
        {"a path outside the database", "/db/other/u", "{}", "u", 404},
        {"a path with a dot segment", "/db/user_database/..", "{}", "u", 404},
    };
    // Set before StartService, as in each test here that changes an option. With 1000 as the
    // ceiling, 1001 is the lowest score refused for its size, and the last check posts exactly
    // 1000.
    m_options.ScoreCeiling = 1000;
    StartService();
    for (const Refusal& c : cases) {
        const Answer a = Put(c.path, c.body, Session(c.user));
        EXPECT_EQ(a.status, c.status) << c.name << ": " << a.body;
        const JsonDocument doc = JsonDocument::Parse(a.body);
        // A refusal must also be JSON with a text at error.message, whatever its status, so a bare
        // or empty error body fails here.
        EXPECT_TRUE(doc.Ok() && doc.Root().Find("error").Find("message").IsString()) << c.name << ": " << a.body;
    }
    // Nothing refused reached the store.
    EXPECT_EQ(m_service->Store().ScoreCount(7), 0u);
    // The first case aimed at v's record and the one with unquoted JSON at u's. Either being
    // present would mean a write went through in spite of its status.
    EXPECT_FALSE(m_service->Store().ReadUserRecord("v").has_value());
    EXPECT_FALSE(m_service->Store().ReadUserRecord("u").has_value());
    // The ceiling itself is allowed.
    EXPECT_EQ(PostScore("u", 7, 1000).status, 200);
}

TEST_P(ServiceRefusalTest, AUserReadsAndWritesOnlyItsOwnRecord) {
    StartService();
    ASSERT_EQ(Put("/db/user_database/u", R"({"Coin":5})", Session("u")).status, 200);
    EXPECT_EQ(Get("/db/user_database/u", Session("u")).body, R"({"Coin":5})");
    EXPECT_EQ(Get("/db/user_database/u", Session("v")).status, 403);
    // A user's own record that was never written reads as the JSON value null, not as an error
    // object.
    EXPECT_EQ(Get("/db/user_database/w", Session("w")).body, "null");
}

TEST_P(ServiceRefusalTest, BadOrExpiredTokensAre401) {
    StartService();
    // Issues tokens of the right form, kind and expiry under a different secret, so the signature
    // is the only thing wrong with them.
    const TokenSigner other("another-deployment-secret-32-bytes-long");
    std::string changed = Session("u");
    // Picks whichever of the two digits is not there already. Always writing '0' would leave a
    // token that ends in '0' unchanged, and still good.
    changed.back() = changed.back() == '0' ? '1' : '0';
    // "expiring now" fixes the boundary: a token whose expiry equals the current time is already
    // refused. The social token is in date and signed with the fixture's own signer, so it is
    // refused for its kind alone.
    const std::pair<const char*, std::string> tokens[] = {
        {"none", ""},
        {"garbage", "not-a-token"},
        {"changed", changed},
        {"another secret", other.Issue(TokenSigner::Kind::Session, "u", m_now + 3600)},
        {"expired", Session("u", -1)},
        {"expiring now", Session("u", 0)},
        {"a social token", m_signer.Issue(TokenSigner::Kind::Social, "u", m_now + 3600)},
    };
    for (const auto& [name, token] : tokens) {
        EXPECT_EQ(Get("/db/user_database/u", token).status, 401) << name;
        // The path and the entry are what "u" may write, so the token is the only reason left for
        // a refusal.
        EXPECT_EQ(Put("/db/leaderboard_song/1/u", Entry("u", 1, 1), token).status, 401) << name;
    }
    // A token that was good stops working once its time is up.
    const std::string session = Session("u", 60);
    EXPECT_EQ(Get("/db/user_database/u", session).status, 200);
    // The fixture's clock is moved by hand, so the test need not wait. 61 seconds take it past the
    // 60 the token was given.
    m_now += 61;
    EXPECT_EQ(Get("/db/user_database/u", session).status, 401);
}

TEST_P(ServiceRefusalTest, OversizedBodiesAre413) {
    m_options.MaxBodyBytes = 4096;
    StartService();
    // 5011 bytes in all: 9 before the filler, 5000 of filler and 2 after, which is over the limit
    // of 4096.
    const std::string big = R"({"Coin":")" + std::string(5000, 'x') + "\"}";
    EXPECT_EQ(Put("/db/user_database/u", big, Session("u")).status, 413);
    // The limit also holds on a route called without a token, and it answers before the missing
    // events list could earn a 400.
    EXPECT_EQ(Post("/analytics/batch", big).status, 413);
    EXPECT_FALSE(m_service->Store().ReadUserRecord("u").has_value());
}

TEST_P(ServiceRefusalTest, ACallerOverItsRateIs429) {
    m_options.RatePerSecond = 0.001;  // no refill within the test
    m_options.RateBurst = 5;
    StartService();
    const std::string u = Session("u");
    // Uses up the burst of 5, so the sixth request is the first to be refused. At 0.001 a second,
    // the next one would be earned only after 1000 seconds.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(Get("/db/user_database/u", u).status, 200);
    EXPECT_EQ(Get("/db/user_database/u", u).status, 429);
    // Another caller has its own allowance.
    EXPECT_EQ(Get("/db/user_database/v", Session("v")).status, 200);
    // Callers without a token share their address's; a made-up token does not buy a new one.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(Get("/health").status, 200);
    EXPECT_EQ(Get("/health").status, 429);
    // The two /health loops above have spent the address's allowance. Were the made-up token
    // counted as a caller of its own, this would reach the login and get the 401 of an unknown
    // name.
    EXPECT_EQ(Post("/social/login", R"({"name":"a","password":"b"})", "made-up-token").status, 429);
}

TEST_P(ServiceTest, AccountsKeepNoPasswordInTheClear) {
    StartService();
    const std::string password = "correct horse battery";
    ASSERT_EQ(Post("/social/accounts", R"({"name":"carol","password":")" + password + "\"}").status, 201);
    // A taken name is refused even with a different password, and the login with the first
    // password further down shows that the account was left as it was.
    EXPECT_EQ(Post("/social/accounts", R"({"name":"carol","password":"another one"})").status, 409);
    // Each of these two breaks one rule only: here the name is too short while the password is one
    // accepted elsewhere, and in the next the password is too short.
    EXPECT_EQ(Post("/social/accounts", R"({"name":"x","password":"long enough"})").status, 400);
    EXPECT_EQ(Post("/social/accounts", R"({"name":"dave","password":"short"})").status, 400);
    EXPECT_EQ(Post("/social/login", R"({"name":"carol","password":"wrong password"})").status, 401);
    // An unknown name gets the same status as a wrong password, so the status does not tell which
    // names exist.
    EXPECT_EQ(Post("/social/login", R"({"name":"nobody","password":"wrong password"})").status, 401);
    EXPECT_EQ(Post("/social/login", R"({"name":"carol","password":")" + password + "\"}").status, 200);

    const auto account = m_service->Store().FindAccountByName("carol");
    ASSERT_TRUE(account.has_value());
    // Two hex digits a byte: 16 bytes of salt and 32 bytes of hash.
    EXPECT_EQ(account->SaltHex.size(), 32u);
    EXPECT_EQ(account->HashHex.size(), 64u);
    // Catches a hash that merely holds the password in hex. Its 21 bytes would take 42 digits and
    // so fit unnoticed within the 64.
    EXPECT_EQ(account->HashHex.find(TokenSigner::ToHex(password)), std::string::npos);
    // This engine keeps its data in a file the test can open, so the raw bytes are searched as
    // well, not just the fields the store hands back.
    if (GetParam() == "sqlite") {
        std::ifstream file(Quillfen::Platform::DataFolder::Path() / "service.sqlite", std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        EXPECT_EQ(bytes.str().find(password), std::string::npos);
    }
}

TEST_P(ServiceTest, TheCollectorIsIdempotentByEventId) {
    StartService();
    // e1 and e2 are complete, even with an empty user or empty params. e3 has no name and is
    // rejected by its id. The last event has no id to be listed by, so it appears in neither list.
    const std::string batch =
        R"({"events":[{"id":"e1","name":"song_start","params":{"song_name":"x","song_id":3},"time":1766000000123,"session":"s","user":""},)"
        R"({"id":"e2","name":"song_end","params":{},"time":1766000000124,"session":"s","user":"u"},)"
        R"({"id":"e3","params":{}},{"name":"no id"}]})";
    // Sends the same batch twice. The repeat must be answered as the first was, so that a client
    // which lost the answer can send again, and the count below must stay at 2, not 4.
    for (int i = 0; i < 2; ++i) {
        const Answer a = Post("/analytics/batch", batch);
        ASSERT_EQ(a.status, 200) << a.body;
        EXPECT_EQ(a.body, R"({"accepted":["e1","e2"],"rejected":["e3"]})");
    }
    EXPECT_EQ(m_service->Store().EventCount(), 2u);
    // A batch whose events are not an array, or which does not parse, is refused whole, unlike the
    // single bad event above, which leaves the answer at 200.
    EXPECT_EQ(Post("/analytics/batch", R"({"events":{}})").status, 400);
    EXPECT_EQ(Post("/analytics/batch", "[1,2").status, 400);
}

TEST_P(ServiceTest, RemoteConfigurationCarriesAVersion) {
    m_options.ConfigText = R"({"InterstitialTimeShow":60,"ABSegment":"b","URLStorages":["http://a/"]})";
    StartService();
    const Answer a = Get("/config");
    ASSERT_EQ(a.status, 200);
    const JsonDocument doc = JsonDocument::Parse(a.body);
    const std::string version(doc.Root().Find("version").AsString());
    EXPECT_EQ(version.size(), 16u);
    EXPECT_EQ(doc.Root().Find("values").Find("InterstitialTimeShow").AsDouble(), 60);
    // The list is configured as an array and is read here as a string holding the array's JSON
    // text.
    EXPECT_EQ(doc.Root().Find("values").Find("URLStorages").AsString(), R"(["http://a/"])");
    // HTTP wants an entity tag in double quotes, so the version is wrapped in them. A client that
    // already holds this version gets 304 and no new copy.
    httplib::Headers cached{{"If-None-Match", "\"" + version + "\""}};
    EXPECT_EQ(m_client->Get("/config", cached)->status, 304);
    // The engine named must be the one this run was given, which shows that the parameter reached
    // the service.
    EXPECT_EQ(Get("/health").body, std::string(R"({"status":"available","engine":")") + GetParam() + "\"}");
}

TEST_P(ServiceTest, ThePictureIsA128SquarePngOfItsUser) {
    StartService();
    auto picture = [&](const std::string& user, const std::string& query) {
        return Get("/social/me/picture" + query, m_signer.Issue(TokenSigner::Kind::Social, user, m_now + 60));
    };
    const Answer a = picture("42", "?type=square&height=128&width=128");
    ASSERT_EQ(a.status, 200);
    const auto image = Quillfen::Platform::PngImage::Decode(
        std::span(reinterpret_cast<const std::uint8_t*>(a.body.data()), a.body.size()));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->Width, 128);
    EXPECT_EQ(image->Height, 128);
    // With no query the answer is the same bytes, so 128 by 128 is the default size and the
    // picture of a user does not vary between requests.
    EXPECT_EQ(picture("42", "").body, a.body);
    EXPECT_NE(picture("43", "").body, a.body);
    EXPECT_EQ(picture("42", "?height=128&width=64").status, 400);
    // A session token is refused here, just as a social token is refused by the database routes:
    // the two kinds cannot stand in for each other.
    EXPECT_EQ(Get("/social/me/picture", Session("42")).status, 401);
}

TEST_P(ServiceTest, AnotherPlayersPictureIsTheirsAndOnlyForAnExistingPlayer) {
    StartService();
    const Answer created = Post("/social/accounts", R"({"name":"frida","password":"long enough"})");
    ASSERT_EQ(created.status, 201);
    const std::string frida(JsonDocument::Parse(created.body).Root().Find("user_id").AsString());
    // No account is made for 999. A valid social token is enough to look, and only the player
    // looked at has to exist.
    const std::string viewer = m_signer.Issue(TokenSigner::Kind::Social, "999", m_now + 60);
    const std::string query = "/picture?type=square&height=128&width=128";
    const Answer theirs = Get("/social/" + frida + query, viewer);
    ASSERT_EQ(theirs.status, 200);
    // The same picture she gets for herself.
    EXPECT_EQ(theirs.body, Get("/social/me" + query, m_signer.Issue(TokenSigner::Kind::Social, frida, m_now + 60)).body);
    EXPECT_EQ(Get("/social/12345" + query, viewer).status, 404);
    EXPECT_EQ(Get("/social/" + frida + query).status, 401);
    EXPECT_EQ(Get("/social/" + frida + "/picture?height=128&width=64", viewer).status, 400);
    // The encoded slash turns the id into "../" followed by a real one. It must be treated as an
    // unknown player and not resolved to frida's picture.
    EXPECT_EQ(Get("/social/..%2F" + frida + query, viewer).status, 404);
}

TEST_P(ServiceTest, NoLogLineHoldsATokenOrAPassword) {
    std::vector<std::string> lines;
    // The sink may be called from the service's own threads, so adding a line takes the lock.
    std::mutex mutex;
    // Debug level, together with the request log switched on below, sends more lines to the sink
    // and so gives a leak more places to show.
    Quillfen::Platform::Log::SetMinimumLevel(Quillfen::Platform::Log::Level::Debug);
    Quillfen::Platform::Log::SetSink([&](Quillfen::Platform::Log::Level, std::string_view line) {
        std::lock_guard lock(mutex);
        lines.emplace_back(line);
    });
    m_options.LogRequests = true;
    StartService();
    const std::string password = "do-not-log-this";
    Post("/social/accounts", R"({"name":"erin","password":")" + password + "\"}");
    const Answer login = Post("/social/login", R"({"name":"erin","password":")" + password + "\"}");
    const std::string social(JsonDocument::Parse(login.body).Root().Find("access_token").AsString());
    Post("/auth/signin", R"({"access_token":")" + social + "\"}");
    const std::string session = Session("1");
    Get("/db/user_database/1", session);
    // A refused token that still contains the real one, in case the refusal logs what it was sent.
    Get("/db/user_database/1", "wrong" + session);
    // The service is stopped first, so that its threads are done logging before the lines are read
    // without the lock. The sink refers to local variables and must be removed before they go.
    m_service->Stop();
    Quillfen::Platform::Log::SetSink({});
    // With no lines, the loop below would pass without checking anything.
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find(password), std::string::npos) << line;
        EXPECT_EQ(line.find(social), std::string::npos) << line;
        // Searches for the first 20 characters only, so a token that was cut short in the log is
        // found too.
        EXPECT_EQ(line.find(session.substr(0, 20)), std::string::npos) << line;
    }
}

TEST_P(ServiceTest, WritesFromManyThreadsAllLand) {
    StartService();
    Quillfen::Service::ServiceStore& store = m_service->Store();
    std::vector<std::thread> threads;
    // Eight threads write 25 users each, and no two share a user, so a count under 200 means a
    // lost write. The number t is captured by value because the loop goes on changing it while the
    // threads run.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                const std::string user = "t" + std::to_string(t) + "-" + std::to_string(i);
                store.WriteScore(4, user, t * 100 + i, Entry(user, 4, t * 100 + i));
                store.WriteUserRecord(user, "{\"n\":" + std::to_string(i) + "}");
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(store.ScoreCount(4), 200u);
    EXPECT_EQ(store.ReadUserRecord("t7-24").value_or(""), R"({"n":24})");
    // The highest score is 7 * 100 + 24 = 724, so a board limited to one row must show t7-24. This
    // reads over HTTP what was written directly to the store.
    EXPECT_EQ(Rows(Get(Board(4, 1), Session("x")).body), (std::vector<std::string>{"t7-24:724"}));
}

// Each value becomes GetParam() for a full run of the suite. A new suite needs a line like this,
// or its cases do not run.
INSTANTIATE_TEST_SUITE_P(Engines, ServiceTest, ::testing::Values("sqlite", "redis"));
INSTANTIATE_TEST_SUITE_P(Engines, ServiceRefusalTest, ::testing::Values("sqlite", "redis"));

}  // namespace
}  // namespace QuillfenTest
