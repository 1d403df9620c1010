// quillfen-service as a program: its settings, and two processes sharing one Redis.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>

#include "platform/json/JsonDocument.h"
#include "platform/storage/DataFolder.h"
#include "support/RedisProcess.h"
#include "support/ServiceProcess.h"

namespace QuillfenTest {
namespace {

namespace fs = std::filesystem;
using Quillfen::Platform::JsonDocument;

// The temporary stream is closed at the end of its statement, so the text is on file before a
// service process is started to read it. A second call with the same name replaces the content.
fs::path WriteFile(const std::string& name, const std::string& text) {
    const fs::path path = Quillfen::Platform::DataFolder::Path() / name;
    std::ofstream(path) << text;
    return path;
}

// Gives an empty string when the body does not parse or the member is missing or not a string, so
// a bad answer fails a later check instead of the parsing here.
std::string Member(const std::string& body, const char* key) {
    const JsonDocument doc = JsonDocument::Parse(body);
    return doc.Ok() && doc.Root().Find(key).IsString() ? std::string(doc.Root().Find(key).AsString()) : "";
}

// The exit code tells the cases apart: 2 for a secret that is missing, unreadable or too short, 1
// for a bad configuration or store address.
TEST(ServiceProcessTest, RefusesToStartWithoutAGoodSecret) {
    const std::string db = "sqlite:" + (Quillfen::Platform::DataFolder::Path() / "s.sqlite").string();
    EXPECT_EQ(RunServiceToEnd({"--db", db, "--listen", "127.0.0.1:0"}), 2);
    EXPECT_EQ(RunServiceToEnd({"--db", db, "--listen", "127.0.0.1:0", "--secret-file", "/nonexistent/secret"}), 2);
    // The file holds 32 bytes, but the newline must not count towards the secret's length, which
    // leaves 31, one too few.
    const fs::path shortSecret = WriteFile("short", std::string(31, 'k') + "\n");
    EXPECT_EQ(RunServiceToEnd({"--db", db, "--listen", "127.0.0.1:0", "--secret-file", shortSecret.string()}), 2);
    // Exactly 32 bytes, the shortest length accepted, so the failures that follow come from the
    // other settings.
    const fs::path secret = WriteFile("secret", std::string(32, 'k'));
    // Well-formed JSON, but an array where settings need an object.
    const fs::path badConfig = WriteFile("config", "[1, 2]");
    EXPECT_EQ(RunServiceToEnd({"--db", db, "--listen", "127.0.0.1:0", "--secret-file", secret.string(), "--config",
                        badConfig.string()}),
              1);
    // The address has a scheme that the service has no store for.
    EXPECT_EQ(RunServiceToEnd({"--db", "postgres://x", "--listen", "127.0.0.1:0", "--secret-file", secret.string()}), 1);
}

TEST(ServiceProcessTest, WithACertificateItSpeaksHttpsOnly) {
    const fs::path dir = Quillfen::Platform::DataFolder::Path();
    const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
    // Makes a self-signed certificate valid for one day. The -nodes option leaves the key
    // unencrypted, so nothing asks for a passphrase.
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -days 1 -keyout " + key +
                             " -out " + cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const fs::path secret = WriteFile("secret", std::string(40, 's'));
    const std::string db = "sqlite:" + (dir / "tls.sqlite").string();
    // Started() must hold before the plain request, or a service that never ran would pass for one
    // that refuses HTTP.
    ServiceProcess service(db, secret.string(), {"--tls-cert", cert, "--tls-key", key});
    ASSERT_TRUE(service.Started());
    httplib::Client plain("127.0.0.1", service.Port());
    // Keeps the test short if the TLS side just waits for more bytes instead of closing the
    // connection.
    plain.set_read_timeout(3, 0);
    EXPECT_FALSE(static_cast<bool>(plain.Get("/health")));
    // A key that does not go with the certificate is refused at start.
    const fs::path otherKey = dir / "other.pem";
    ASSERT_EQ(std::system(("openssl genrsa -out " + otherKey.string() + " 2048 >/dev/null 2>&1").c_str()), 0);
    EXPECT_EQ(RunServiceToEnd({"--db", db, "--listen", "127.0.0.1:0", "--secret-file", secret.string(), "--tls-cert", cert,
                        "--tls-key", otherKey.string()}),
              1);
    // A certificate without its key must stop the start as well, not fall back to plain HTTP.
    EXPECT_EQ(RunServiceToEnd({"--db", db, "--listen", "127.0.0.1:0", "--secret-file", secret.string(), "--tls-cert", cert}), 1);
}

// Requests alternate between the two processes, so each step depends on something the other one
// stored or signed.
TEST(ServiceProcessTest, TwoProcessesOnOneRedisShareTokensAndScores) {
    RedisProcess redis;
    ASSERT_TRUE(redis.Started());
    // Both processes read the same secret file; with different secrets, a token signed by one
    // would fail verification on the other.
    const fs::path secret = WriteFile("secret", "a-deployment-secret-shared-by-every-process");
    ServiceProcess first(redis.Address(), secret.string());
    ServiceProcess second(redis.Address(), secret.string());
    ASSERT_TRUE(first.Started() && second.Started());
    httplib::Client a = first.Client();
    httplib::Client b = second.Client();

    // An account made on one process signs in on the other.
    ASSERT_EQ(a.Post("/social/accounts", R"({"name":"alice","password":"long enough"})", "application/json")->status, 201);
    const auto login = b.Post("/social/login", R"({"name":"alice","password":"long enough"})", "application/json");
    ASSERT_EQ(login->status, 200);
    // Sign-in takes two steps: the login's access token, issued by the second process, is
    // exchanged at the first for the session token used on the database paths.
    const auto signin = a.Post("/auth/signin", R"({"access_token":")" + Member(login->body, "access_token") + "\"}",
                               "application/json");
    ASSERT_EQ(signin->status, 200);
    const std::string token = Member(signin->body, "token");
    const std::string user = Member(signin->body, "user_id");
    const httplib::Headers auth{{"Authorization", "Bearer " + token}};

    // The token issued by the first is good on the second; a score posted to the second is
    // read from the first.
    const std::string entry = R"({"UserID":")" + user + R"(","UserName":"alice","SongID":5,"Score":77})";
    ASSERT_EQ(b.Put(("/db/leaderboard_song/5/" + user).c_str(), auth, entry, "application/json")->status, 200);
    // The encoded quotes are part of the query: orderBy carries a JSON string, "Score" with its
    // quotes.
    const auto board = a.Get("/db/leaderboard_song/5?orderBy=%22Score%22&limitToLast=20", auth);
    ASSERT_EQ(board->status, 200);
    // Compares the exact text, so the stored entry must come back with its members in the same
    // order and no added spaces.
    EXPECT_EQ(board->body, "[" + entry + "]");
}

}  // namespace
}  // namespace QuillfenTest
