// The team's dashboard of a quillfen-service process after ten scripted sessions of the game
// played against it: its figures are what the sessions printed they did.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "e2e/TenSessions.h"
#include "platform/engine/Resources.h"
#include "platform/json/JsonDocument.h"
#include "platform/storage/DataFolder.h"
#include "service/web/OperatorPassword.h"
#include "support/ChartFixtures.h"
#include "support/RedisProcess.h"
#include "support/ServiceProcess.h"

using Quillfen::Platform::JsonDocument;
using Quillfen::Platform::JsonView;
using QuillfenTest::CommandResult;
using QuillfenTest::RedisProcess;
using QuillfenTest::RunQuillfen;
using QuillfenTest::RunTenSessions;
using QuillfenTest::ServiceProcess;
using QuillfenTest::TenSessionCounts;
namespace fs = std::filesystem;

namespace {

// The same plain text goes into the service's password file, through MakeLine, and into the
// sign-in form, so both ends must use this constant.
const std::string kOperatorPassword = "the operator's dashboard password";

// A member that cannot be read as an integer fails the test here, besides whatever comparison the
// caller makes with the result.
std::int64_t Int(const JsonView& view) {
    std::int64_t value = -1;
    EXPECT_TRUE(view.GetInt64(value));
    return value;
}

// A response may set several cookies, each in its own Set-Cookie header, so all of them are
// searched. For "qf_form=abc; Path=/" the value starts at 8 and the semicolon is at 11, which
// gives 11 - 7 - 1 = 3 characters, "abc". Without a semicolon the value runs to the end of the
// header; without the cookie the result is empty.
std::string CookieValue(const httplib::Response& r, const std::string& name) {
    const auto range = r.headers.equal_range("Set-Cookie");
    for (auto it = range.first; it != range.second; ++it)
        if (it->second.starts_with(name + "=")) return it->second.substr(name.size() + 1, it->second.find(';') - name.size() - 1);
    return {};
}

// Through the dashboard's sign-in form, as a browser: the Cookie header value that opens it.
std::string SignInOperator(httplib::Client& client) {
    // The form has to be fetched first: its page carries the csrf token and its response sets the
    // qf_form cookie, and the post below sends both back.
    const auto form = client.Get("/dashboard/login");
    if (!form || form->status != 200) return {};
    const std::string marker = "name=\"csrf\" value=\"";
    const std::size_t at = form->body.find(marker);
    if (at == std::string::npos) return {};
    const std::size_t start = at + marker.size();
    const httplib::Params fields{{"password", kOperatorPassword},
                                 {"csrf", form->body.substr(start, form->body.find('"', start) - start)}};
    const auto done =
        client.Post("/dashboard/login", {{"Cookie", "qf_form=" + CookieValue(*form, "qf_form")}}, fields);
    // The session cookie is read from the 303 response itself. A request that got no response
    // returns an empty string, which the caller asserts against.
    EXPECT_TRUE(done && done->status == 303);
    return done ? "qf_operator=" + CookieValue(*done, "qf_operator") : "";
}

// The parameter names the store engine the service runs on.
class DashboardScriptTest : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(DashboardScriptTest, TenScriptedSessionsOnTheServiceGiveTheCountsTheyMade) {
    const auto begun = std::chrono::steady_clock::now();
    unsetenv("QUILLFEN_OFFLINE");
    const fs::path dir = Quillfen::Platform::DataFolder::Path();
    const fs::path secret = dir / "service.secret", password = dir / "dashboard-password";
    // The unnamed stream closes at the end of its statement, so the contents are in the file
    // before the service process starts. The same holds for the password file below.
    std::ofstream(secret) << "the-service-secret-of-thirty-two-bytes-or-more";
    std::ofstream(password) << Quillfen::Service::OperatorPassword::MakeLine(kOperatorPassword, 1000) << "\n";
    // Declared before the service and so destroyed after it: the store outlives the process that
    // uses it. It stays null for SQLite.
    std::unique_ptr<RedisProcess> redis;
    std::string store = "sqlite:" + (dir / "service.sqlite").string();
    // The parameter is a const char*, so it is made a string to compare the characters and not the
    // pointers.
    if (std::string(GetParam()) == "redis") {
        redis = std::make_unique<RedisProcess>();
        ASSERT_TRUE(redis->Started());
        store = redis->Address();
    }
    ServiceProcess service(store, secret.string(),
                           {"--dashboard-password-file", password.string(), "--songs",
                            Quillfen::Platform::Resources::Root().string()});
    ASSERT_TRUE(service.Started());

    // One player's device: its data folder sends its events to the service it plays on.
    const std::string folder = (dir / "device").string();
    // The device gets a folder of its own, apart from the service's database and secrets in the
    // parent folder.
    fs::create_directories(folder);
    ASSERT_EQ(RunQuillfen("--data-dir " + folder + " analytics address " + service.Url()).exitCode, 0);
    TenSessionCounts expected = RunTenSessions(folder, "--online " + service.Url());
    // A failure recorded inside the helper does not end this test by itself; stopping here avoids
    // comparing incomplete counts.
    ASSERT_FALSE(HasFailure());
    // What the game's uploader had not sent when a session ended.
    const CommandResult sent = RunQuillfen("--data-dir " + folder + " analytics send --timeout 20");
    // The figures are read only after this send has succeeded; otherwise the last events could be
    // missing from them.
    ASSERT_EQ(sent.exitCode, 0) << sent.out << sent.err;
    std::printf("after the sessions: %s", sent.out.c_str());

    httplib::Client client = service.Client();
    const std::string cookie = SignInOperator(client);
    ASSERT_FALSE(cookie.empty());
    // The client keeps no cookies between requests, so the operator's cookie goes along by hand
    // each time.
    const auto data = client.Get("/dashboard/data.json", {{"Cookie", cookie}});
    ASSERT_TRUE(data && data->status == 200);
    const JsonDocument doc = JsonDocument::Parse(data->body);
    ASSERT_TRUE(doc.Ok()) << data->body;
    const JsonView root = doc.Root();

    EXPECT_EQ(Int(root.Find("sessions")), 10);
    EXPECT_EQ(Int(root.Find("unreadable")), 0);
    const JsonView byName = root.Find("eventsByName");
    for (const auto& [name, count] : expected.perName) EXPECT_EQ(Int(byName.Find(name)), count) << name;
    for (const char* once : {"first_time_join_game", "first_time_die", "first_time_continue", "first_time_end_game"})
        EXPECT_EQ(Int(byName.Find(once)), 1) << once;
    // The loop above checks only the names the sessions printed. These sums take in every name and
    // every day the dashboard lists, so an event counted in one breakdown but not in the other
    // shows up.
    std::int64_t total = 0, perDay = 0;
    for (std::size_t i = 0; i < byName.Size(); ++i) total += Int(byName.At(i));
    EXPECT_EQ(Int(root.Find("events")), total);
    for (std::size_t i = 0; i < root.Find("eventsPerDay").Size(); ++i) perDay += Int(root.Find("eventsPerDay").At(i));
    EXPECT_EQ(perDay, total);

    const JsonView songs = root.Find("songs");
    ASSERT_EQ(songs.Size(), expected.started.size());
    for (std::size_t i = 0; i < songs.Size(); ++i) {
        const JsonView s = songs.At(i);
        const std::string song(s.Find("song").AsString());
        // Looked up with count because operator[] would add an unknown song with 0 starts, and the
        // completion rate below divides by that number.
        ASSERT_TRUE(expected.started.count(song)) << song;
        EXPECT_EQ(Int(s.Find("started")), expected.started[song]) << song;
        // A song that was never completed has no entry of its own; operator[] then gives 0, which
        // is the count wanted.
        EXPECT_EQ(Int(s.Find("completed")), expected.completed[song]) << song;
        EXPECT_EQ(Int(s.Find("failed")), expected.failed[song]) << song;
        EXPECT_NEAR(s.Find("completionRate").AsDouble(),
                    static_cast<double>(expected.completed[song]) / static_cast<double>(expected.started[song]), 1e-9)
            << song;
        // The progress buckets must add up to the failed count, so no failure is left out or
        // placed twice.
        std::int64_t placed = 0;
        for (std::size_t b = 0; b < s.Find("failsByProgress").Size(); ++b) placed += Int(s.Find("failsByProgress").At(b));
        EXPECT_EQ(placed, expected.failed[song]) << song;
    }
    // The slack: a frame, and a last screen name dropped when the services answered late.
    EXPECT_NEAR(root.Find("medianSessionSeconds").AsDouble(), expected.MedianLength(), 0.2);

    // The page shows the same total.
    const auto page = client.Get("/dashboard", {{"Cookie", cookie}});
    ASSERT_TRUE(page && page->status == 200);
    // The closing tag is part of the search so that the whole number has to match: a total of 120
    // is not found in a page showing 1204.
    EXPECT_NE(page->body.find("id=\"figure-events\"><div class=\"value\">" + std::to_string(total) + "</div>"),
              std::string::npos);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    std::printf("sessions %.1f s, whole test %.1f s of wall time\n", expected.wallSeconds, wall);
    RecordProperty("wall_seconds", std::to_string(wall));
}

// The whole test runs once per engine, each with its own service. A new engine also needs a branch
// where the store address is chosen, since any value but "redis" runs on SQLite.
INSTANTIATE_TEST_SUITE_P(Engines, DashboardScriptTest, ::testing::Values("sqlite", "redis"));
