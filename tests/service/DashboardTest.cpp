// The team's dashboard: who may open it, and whether its figures are the events collected.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/json/JsonDocument.h"
#include "platform/services/AnalyticsService.h"
#include "platform/storage/DataFolder.h"
#include "service/WebFixture.h"
#include "support/ChartFixtures.h"

namespace QuillfenTest {
namespace {

using Quillfen::Platform::AnalyticsParameter;
using Quillfen::Platform::JsonDocument;
using Quillfen::Service::GameService;
using Quillfen::Service::TokenSigner;

// A name of its own lets this suite be instantiated with its own list of engines.
class DashboardTest : public WebFixture {};

// Walks through the sign-in and leaves out one thing at a time. A wrong password with a valid form
// is 401, a missing token or form cookie is 403, and only the complete form gets the operator's
// cookie.
TEST_P(DashboardTest, OnlyTheOperatorPasswordFromItsOwnFormOpensIt) {
    // A number, a list and a string with markup, so the page is checked for each kind of value,
    // the last one escaped.
    m_options.ConfigText = R"({"InterstitialTimeShow":60,"ListSongFree":[1,2],"Banner":"<b>on</b>"})";
    StartService();
    const Page away = Fetch("/dashboard");
    EXPECT_EQ(away.status, 303);
    EXPECT_EQ(away.Header("Location"), "/dashboard/login");
    // The page sends a visitor on to the login form, but the data address answers with a plain
    // 401.
    EXPECT_EQ(Fetch("/dashboard/data.json").status, 401);

    const Page form = Fetch("/dashboard/login");
    ASSERT_EQ(form.status, 200);
    // The form comes in two halves, a cookie and a hidden field, and a submit has to bring both.
    // The same pair serves all the attempts below.
    const std::string nonce = "qf_form=" + form.CookieValue("qf_form");
    const std::string csrf = form.Hidden("csrf");
    ASSERT_FALSE(csrf.empty());
    // The right password with one character more, so a check of the beginning alone would be
    // noticed.
    const Page wrong = Submit("/dashboard/login", {{"password", kOperatorPassword + "!"}, {"csrf", csrf}}, nonce);
    EXPECT_EQ(wrong.status, 401);
    EXPECT_NE(wrong.body.find("Wrong password."), std::string::npos);
    EXPECT_TRUE(wrong.SetCookie("qf_operator").empty());
    const Page noToken = Submit("/dashboard/login", {{"password", kOperatorPassword}}, nonce);
    EXPECT_EQ(noToken.status, 403);
    EXPECT_TRUE(noToken.SetCookie("qf_operator").empty());
    const Page noNonce = Submit("/dashboard/login", {{"password", kOperatorPassword}, {"csrf", csrf}}, "");
    EXPECT_EQ(noNonce.status, 403);

    // The earlier refusals do not use up the form: the same token and cookie still work.
    const Page good = Submit("/dashboard/login", {{"password", kOperatorPassword}, {"csrf", csrf}}, nonce);
    ASSERT_EQ(good.status, 303);
    EXPECT_EQ(good.Header("Location"), "/dashboard");
    // SetCookie gives the whole header line with its attributes, CookieValue further down only the
    // value to send back.
    const std::string cookie = good.SetCookie("qf_operator");
    // HttpOnly keeps the cookie from page scripts, SameSite=Strict from requests that other sites
    // start, and Path from the public pages.
    for (const char* attribute : {"HttpOnly", "SameSite=Strict", "Path=/dashboard"})
        EXPECT_NE(cookie.find(attribute), std::string::npos) << cookie;
    const std::string signedIn = "qf_operator=" + good.CookieValue("qf_operator");
    const Page dashboard = Fetch("/dashboard", signedIn);
    ASSERT_EQ(dashboard.status, 200);
    EXPECT_NE(dashboard.body.find("<script src=\"/static/chart.js\"></script><script src=\"/static/dashboard.js\">"),
              std::string::npos);
    // The remote values in force and their version, as the game is handed them.
    const auto config = JsonDocument::Parse(Get("/config").body);
    // The version is read from what the game receives, so the page must show that same version and
    // not just any.
    const std::string version(config.Root().Find("version").AsString());
    EXPECT_NE(dashboard.body.find("<span class=\"version\" id=\"config-version\">" + version + "</span>"), std::string::npos);
    EXPECT_NE(dashboard.body.find("<code>InterstitialTimeShow</code></td><td><code>60</code>"), std::string::npos);
    EXPECT_NE(dashboard.body.find("<code>[1,2]</code>"), std::string::npos);
    EXPECT_NE(dashboard.body.find("<code>&lt;b&gt;on&lt;/b&gt;</code>"), std::string::npos);
    EXPECT_EQ(Fetch("/dashboard/data.json", signedIn).status, 200);
    // Chart.js is the system's own copy.
    const Page chart = Fetch("/static/chart.js");
    EXPECT_EQ(chart.status, 200);
    EXPECT_NE(chart.body.find("Chart.js v"), std::string::npos);
    EXPECT_EQ(chart.Header("Content-Type"), "text/javascript; charset=utf-8");
}

// Starts from a valid cookie and shows what else a request needs, then tries cookies that are each
// wrong in one respect.
TEST_P(DashboardTest, ACookieFromAnotherOriginOrSignerOpensNothing) {
    StartService();
    const std::string cookie = SignInOperator();
    ASSERT_EQ(Fetch("/dashboard", cookie).status, 200);
    // The browser says another site started the request.
    EXPECT_EQ(Fetch("/dashboard", cookie, {{"Sec-Fetch-Site", "cross-site"}}).status, 303);
    // A request from the same site but another origin is refused as well. The cookie is valid in
    // both cases, so the header alone makes the service treat the visitor as signed out.
    EXPECT_EQ(Fetch("/dashboard/data.json", cookie, {{"Sec-Fetch-Site", "same-site"}}).status, 401);
    const std::string csrf = Fetch("/dashboard", cookie).Hidden("csrf");
    ASSERT_FALSE(csrf.empty());
    // Cookie and token are both right here and only the origin is foreign; the next line has the
    // cookie but no token.
    EXPECT_EQ(Submit("/dashboard/logout", {{"csrf", csrf}}, cookie, {{"Origin", "http://evil.example"}}).status, 403);
    EXPECT_EQ(Submit("/dashboard/logout", {}, cookie).status, 403);
    // Cookies that were not signed here for the operator.
    const TokenSigner other("another-deployment-secret-of-32-bytes-or-more");
    // In order: another secret, a player's token, a session token, one that ran out a second ago,
    // another subject, and text that is no token. The first five keep everything else as in a
    // valid cookie, so each shows that its own part is checked.
    const std::string forged[] = {
        "qf_operator=" + other.Issue(TokenSigner::Kind::Operator, "operator", m_now + 3600),
        "qf_operator=" + m_signer.Issue(TokenSigner::Kind::Player, "operator", m_now + 3600),
        "qf_operator=" + m_signer.Issue(TokenSigner::Kind::Session, "operator", m_now + 3600),
        "qf_operator=" + m_signer.Issue(TokenSigner::Kind::Operator, "operator", m_now - 1),
        "qf_operator=" + m_signer.Issue(TokenSigner::Kind::Operator, "1", m_now + 3600),
        "qf_operator=x"};
    for (const std::string& c : forged) {
        // The same pair of answers as for a visitor without a cookie.
        EXPECT_EQ(Fetch("/dashboard", c).status, 303) << c;
        EXPECT_EQ(Fetch("/dashboard/data.json", c).status, 401) << c;
    }
    // From its own page the form signs out.
    const Page out = Submit("/dashboard/logout", {{"csrf", csrf}}, cookie, {{"Origin", "http://" + std::string("127.0.0.1:") + std::to_string(m_service->Port())}});
    EXPECT_EQ(out.status, 303);
    // Max-Age=0 makes the browser drop the cookie.
    EXPECT_NE(out.SetCookie("qf_operator").find("Max-Age=0"), std::string::npos);
}

TEST_P(DashboardTest, WithoutAPasswordSettingThereIsNoDashboard) {
    // Cleared before StartService, because the service takes its options at the start.
    m_options.OperatorPasswordLine.clear();
    StartService();
    const Page page = Fetch("/dashboard");
    EXPECT_EQ(page.status, 404);
    // The page names the missing setting, so the 404 is not mistaken for a wrong address.
    EXPECT_NE(page.body.find("operator password is not set"), std::string::npos);
    EXPECT_EQ(Fetch("/dashboard/login").status, 404);
    // The chart library is served only together with the dashboard.
    EXPECT_EQ(Fetch("/static/chart.js").status, 404);
}

// Both settings are checked in the constructor of GameService, so a bad one stops the start
// instead of failing on the first request. Each case begins with a new copy of the working options
// and changes one of them.
TEST_P(DashboardTest, ASettingThatCannotServeIsRefusedAtStart) {
    const std::string address = StoreAddress();
    auto options = m_options;
    // The setting does not take the plain password, so a line holding one is refused.
    options.OperatorPasswordLine = "the password itself";
    EXPECT_THROW(GameService(Quillfen::Service::OpenStore(address), options), std::invalid_argument);
    options = m_options;
    options.ChartLibraryFile = "/nonexistent/chart.min.js";
    EXPECT_THROW(GameService(Quillfen::Service::OpenStore(address), options), std::invalid_argument);
}

// One scripted session: the events the game logs on a launch that plays some songs, as its
// analytics service stores them (one JSON line each), under a data folder of its own.
struct ScriptedSession {
    // Sent as the index of the location event; "global" is used like any other place.
    std::string country;
    std::vector<std::pair<std::string, int>> plays;  // song and the percent played; 100 completes
    // Milliseconds since 1970, the time of the first event.
    std::int64_t start = 0;
    // Time from the first event to the last. It has to cover the 80 seconds each play takes, or
    // the closing event would not be the latest.
    int minutes = 0;
};

// Parameters shared by song_start and song_completed. The numbers are made std::int64_t explicitly
// to match the integer type of a parameter.
std::vector<AnalyticsParameter> SongSet(const std::string& song, const char* playType, int count) {
    return {{"song_name", song}, {"song_unlock_type", "Free"}, {"song_play_type", playType},
            {"song_order", std::int64_t{0}}, {"connection", "online"}, {"accumulated_count", std::int64_t{count}}};
}

// Parameters of song_fail and song_end, which also carry how far the play came. The last note is
// simply three times the percentage, so 35 gives 105.
std::vector<AnalyticsParameter> ProgressSet(const std::string& song, int percent, int count) {
    return {{"song_name", song}, {"song_unlock_type", "Free"}, {"song_play_type", "home"},
            {"song_order", std::int64_t{0}}, {"song_progress", std::int64_t{percent}},
            {"song_last_note", std::int64_t{percent * 3}}, {"connection", "online"},
            {"accumulated_count", std::int64_t{count}}};
}

// Writes the session's events to a file and returns its data folder for the command line to send.
// The stream closes on return, so the file is complete before anyone reads it. A session makes
// four events plus three for each play.
std::filesystem::path WriteSession(const ScriptedSession& s, int index) {
    const auto folder = Quillfen::Platform::DataFolder::Path() / ("session" + std::to_string(index));
    std::filesystem::create_directories(folder / "analytics");
    // 32 characters that differ by one repeated letter: index 0 gives a, index 9 gives j. The
    // index has to stay below 26 to remain a letter.
    const std::string session = "5e55" + std::string(26, static_cast<char>('a' + index)) + "00";
    std::ofstream out(folder / "analytics" / "events-1.jsonl");
    int seq = 0;
    std::int64_t t = s.start;
    // Numbers the events within the session, so that each gets an id of its own that stays the
    // same when the file is sent again.
    auto log = [&](const std::string& name, const std::vector<AnalyticsParameter>& params) {
        out << Quillfen::Platform::AnalyticsService::EventLine(session + "-" + std::to_string(++seq), name, params, t,
                                                               session, "")
            << "\n";
    };
    log("screen_view", {{"screen_name", "SplashScreen"}});
    log("user_location_detected", {{"index", s.country}});
    log("check_user_eu_region", {{"index", "NotInEU"}});
    int count = 0;
    for (const auto& [song, percent] : s.plays) {
        t += 20000;
        log("song_start", SongSet(song, "home", count));
        t += 60000;
        // A play logs its start, its end and one of failed or completed, which makes three events
        // either way.
        if (percent < 100) log("song_fail", ProgressSet(song, percent, count));
        log("song_end", ProgressSet(song, percent, count));
        if (percent == 100) log("song_completed", SongSet(song, "home", count));
        ++count;
    }
    // Set from the start and not added to t, so the session lasts exactly the scripted minutes
    // whatever was played.
    t = s.start + s.minutes * 60000;
    log("screen_view", {{"screen_name", "MenuHome"}});
    return folder;
}

// Sends ten sessions through the real command line, counts the same scripts by hand, and compares
// both the data address and the page with that count.
TEST_P(DashboardTest, TenScriptedSessionsGiveTheCountsTheyMade) {
    StartService();
    const std::int64_t day1 = 1766620800000;  // 2025-12-25 UTC
    const std::int64_t day2 = day1 + 86400000;
    // Five sessions on each day with 14 plays in all: 10 * 4 + 14 * 3 = 82 events, 38 of them on
    // the first day. None runs past midnight, so a whole session can be counted on the day it
    // starts.
    const std::vector<ScriptedSession> sessions = {
        {"VN", {{"neon_drive", 100}, {"pixel_quest", 35}}, day1 + 3600000, 3},
        {"VN", {{"neon_drive", 12}}, day1 + 7200000, 2},
        {"US", {{"neon_drive", 100}, {"neon_drive", 100}}, day1 + 9000000, 4},
        {"DE", {{"pixel_quest", 91}}, day1 + 20000000, 20},
        {"global", {}, day1 + 30000000, 0},
        {"US", {{"pixel_quest", 100}, {"circuit_runner", 55}}, day2 + 1000000, 8},
        {"VN", {{"circuit_runner", 57}}, day2 + 2000000, 45},
        {"BR", {{"neon_drive", 100}}, day2 + 3000000, 90},
        {"US", {{"neon_drive", 3}}, day2 + 4000000, 2},
        {"VN", {{"pixel_quest", 100}, {"neon_drive", 100}, {"neon_drive", 70}}, day2 + 5000000, 12},
    };
    const std::string address = "http://127.0.0.1:" + std::to_string(m_service->Port());
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        const std::string folder = WriteSession(sessions[i], static_cast<int>(i)).string();
        // Each folder stands for a device of its own and has to be told the collector's address
        // before it can send.
        const CommandResult set = RunQuillfen("--data-dir " + folder + " analytics address " + address);
        ASSERT_EQ(set.exitCode, 0) << set.err;
        const CommandResult sent = RunQuillfen("--data-dir " + folder + " analytics send");
        ASSERT_EQ(sent.exitCode, 0) << sent.out << sent.err;
    }
    // A session's resend (the collector keeps each event once).
    ASSERT_EQ(RunQuillfen("--data-dir " + (Quillfen::Platform::DataFolder::Path() / "session0").string() +
                          " analytics send").exitCode,
              0);

    // What the sessions made, counted here from their scripts.
    std::map<std::string, std::array<std::int64_t, 3>> songs;  // started, completed, failed
    std::map<std::string, std::array<std::int64_t, 10>> fails;
    std::map<std::string, std::int64_t> countries;
    std::int64_t events = 0, perDay1 = 0;
    for (const ScriptedSession& s : sessions) {
        // A new map entry starts at 0, so the counters here need no setup.
        ++countries[s.country];
        std::int64_t made = 4;
        for (const auto& [song, percent] : s.plays) {
            ++songs[song][0];
            ++songs[song][percent == 100 ? 1 : 2];
            // Failures fall into ten groups by tens: 12 goes to group 1, 55 and 57 both to group
            // 5. Only values below 100 get here, so the index stays within 0 to 9.
            if (percent < 100) ++fails[song][static_cast<std::size_t>(percent / 10)];
            made += 3;
        }
        events += made;
        if (s.start < day2) perDay1 += made;
    }

    const Page data = Fetch("/dashboard/data.json", SignInOperator());
    ASSERT_EQ(data.status, 200);
    const auto doc = JsonDocument::Parse(data.body);
    ASSERT_TRUE(doc.Ok()) << data.body;
    const auto root = doc.Root();
    auto integer = [](Quillfen::Platform::JsonView v) {
        // Starts at -1, which no count can be.
        std::int64_t n = -1;
        v.GetInt64(n);
        return n;
    };
    EXPECT_EQ(integer(root.Find("events")), events);
    EXPECT_EQ(integer(root.Find("sessions")), 10);
    EXPECT_EQ(integer(root.Find("eventsPerDay").Find("2025-12-25")), perDay1);
    EXPECT_EQ(integer(root.Find("eventsPerDay").Find("2025-12-26")), events - perDay1);
    // One song_end for each of the 14 plays, whether failed or completed.
    EXPECT_EQ(integer(root.Find("eventsByName").Find("song_end")), 14);
    for (const auto& [where, n] : countries) EXPECT_EQ(integer(root.Find("locations").Find(where)), n) << where;
    const auto list = root.Find("songs");
    // With equal sizes and each listed song known from the scripts, an extra song on the list
    // would be noticed.
    ASSERT_EQ(list.Size(), songs.size());
    for (std::size_t i = 0; i < list.Size(); ++i) {
        const auto s = list.At(i);
        const std::string song(s.Find("song").AsString());
        // Checked first, because the lookups below would add an unknown song to the map with zero
        // counts.
        ASSERT_TRUE(songs.count(song)) << song;
        EXPECT_EQ(integer(s.Find("started")), songs[song][0]) << song;
        EXPECT_EQ(integer(s.Find("completed")), songs[song][1]) << song;
        EXPECT_EQ(integer(s.Find("failed")), songs[song][2]) << song;
        // A song without failures gets an array of zeros from the map and is compared like the
        // others.
        for (std::size_t b = 0; b < 10; ++b) EXPECT_EQ(integer(s.Find("failsByProgress").At(b)), fails[song][b]) << song << b;
    }
    // Session lengths: 3, 2, 4, 20, 0, 8, 45, 90, 2, 12 minutes.
    const auto lengths = root.Find("sessionLengths");
    // The session with no plays and 0 minutes lands here; the six groups add up to the ten
    // sessions.
    EXPECT_EQ(integer(lengths.Find("under 1 min")), 1);
    EXPECT_EQ(integer(lengths.Find("1-5 min")), 4);
    EXPECT_EQ(integer(lengths.Find("5-15 min")), 2);
    EXPECT_EQ(integer(lengths.Find("15-30 min")), 1);
    EXPECT_EQ(integer(lengths.Find("30-60 min")), 1);
    EXPECT_EQ(integer(lengths.Find("over 1 h")), 1);

    // The page shows the same figures.
    const Page page = Fetch("/dashboard", SignInOperator());
    EXPECT_NE(page.body.find("<section class=\"card figure\" id=\"figure-events\"><div class=\"value\">" +
                             std::to_string(events) + "</div>"),
              std::string::npos);
    // neon_drive was started 8 times, completed 5 times and failed at 12, 3 and 70 percent. 5 of 8
    // is 62.5 percent, shown rounded up as 63.
    EXPECT_NE(page.body.find("<tr><td>neon_drive</td><td class=\"num started\">8</td><td class=\"num completed\">5</td>"
                             "<td class=\"num rate\">63 %</td><td class=\"num failed hide-narrow\">3</td>"),
              std::string::npos);
}

// Every test above runs once on each engine, so both stores must give the same figures.
INSTANTIATE_TEST_SUITE_P(Engines, DashboardTest, ::testing::Values("sqlite", "redis"));

}  // namespace
}  // namespace QuillfenTest
