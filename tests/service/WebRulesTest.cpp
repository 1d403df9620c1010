// The web pages' rules, without a server: escaping, the operator password, form tokens, paths
// to go back to, and the dashboard's figures.
#include <gtest/gtest.h>

#include <httplib.h>

#include "platform/services/AnalyticsService.h"
#include "service/TokenSigner.h"
#include "service/web/AnalyticsSummary.h"
#include "service/web/FormGuard.h"
#include "service/web/HtmlEscaper.h"
#include "service/web/OperatorPassword.h"
#include "service/web/WebExchange.h"

namespace {

using namespace Quillfen::Service;
using Quillfen::Platform::AnalyticsParameter;
using Quillfen::Platform::AnalyticsService;

TEST(HtmlEscaperTest, TextStaysTextInElementsAndQuotedAttributes) {
    struct Case {
        std::string in;
        std::string out;
    };
    // An "&amp;" in the input is escaped again, so text must pass through Escape exactly once.
    // Malformed UTF-8 becomes one U+FFFD for each bad byte: the two bytes left of a cut character
    // give two. C0 BC is an overlong form of '<' and must not come out as one. The length 9 keeps
    // the NUL inside the string, and the literal is split before "bell" because 'b' and 'e' would
    // be read as hex digits of the escape.
    const Case cases[] = {
        {"plain name", "plain name"},
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"\" onmouseover=\"x", "&quot; onmouseover=&quot;x"},
        {"it's", "it&#39;s"},
        {"a & b &amp;", "a &amp; b &amp;amp;"},
        {"Ch\xC3\xA2u \xE2\x99\xAB \xF0\x9F\x8E\xB5", "Ch\xC3\xA2u \xE2\x99\xAB \xF0\x9F\x8E\xB5"},  // UTF-8 kept
        {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
        {"cut \xE2\x99", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong \xC0\xBC", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {std::string("nul\0bell\x07", 9), "nul\xEF\xBF\xBD" "bell\xEF\xBF\xBD"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(HtmlEscaper::Escape(c.in), c.out) << c.in;
}

TEST(OperatorPasswordTest, OnlyAHashLineIsTakenAndOnlyItsPasswordOpens) {
    // The line has four fields split by '$': the scheme, the rounds (1000 here, which keeps the
    // test quick), the salt and the hash.
    const std::string line = OperatorPassword::MakeLine("correct horse battery", 1000);
    EXPECT_EQ(line.find("correct horse"), std::string::npos);
    // A line read from a file ends in a newline, so Parse has to accept one.
    const auto password = OperatorPassword::Parse(line + "\n");
    ASSERT_TRUE(password.has_value());
    EXPECT_TRUE(password->Verify("correct horse battery"));
    EXPECT_FALSE(password->Verify("correct horse batter"));
    EXPECT_FALSE(password->Verify(""));
    // Two hashes of one password differ by their salt.
    EXPECT_NE(OperatorPassword::MakeLine("correct horse battery", 1000), line);

    // 32 and 64 hex digits are 16 and 32 bytes, the latter being the length of a SHA-256 hash.
    const std::string salt(32, 'a'), hash(64, 'b');
    // In turn: a bare password, a missing hash, another digest, too few rounds, rounds that are no
    // number, a salt that is not hex, a hash two digits short, and nothing at all. A bare password
    // is refused, not taken as the password itself.
    for (const std::string& bad : {std::string("correct horse battery"), "pbkdf2-sha256$1000$" + salt,
                                  "pbkdf2-sha1$1000$" + salt + "$" + hash, "pbkdf2-sha256$10$" + salt + "$" + hash,
                                  "pbkdf2-sha256$x$" + salt + "$" + hash, "pbkdf2-sha256$1000$zz$" + hash,
                                  "pbkdf2-sha256$1000$" + salt + "$" + hash.substr(2), std::string()})
        EXPECT_FALSE(OperatorPassword::Parse(bad).has_value()) << bad;
}

// The token is bound to the cookie's value, the signer's secret, the time and its own kind. The
// checks change one of these at a time, from a first call in which all of them fit.
TEST(FormGuardTest, ATokenServesOnlyWithItsCookieAndBeforeItExpires) {
    const TokenSigner signer("a-secret-of-at-least-thirty-two-bytes!!");
    const TokenSigner other("another-secret-of-thirty-two-bytes-or-more");
    const FormGuard guard(signer);
    const std::string token = guard.TokenFor("cookie-a", 1000);
    EXPECT_TRUE(guard.Check(token, "cookie-a", 1000));
    EXPECT_FALSE(guard.Check(token, "cookie-b", 1000));
    EXPECT_FALSE(guard.Check(token, "", 1000));
    EXPECT_FALSE(guard.Check("", "cookie-a", 1000));
    // The end is exclusive: a token made at 1000 is already refused at exactly 1000 +
    // TokenSeconds.
    EXPECT_FALSE(guard.Check(token, "cookie-a", 1000 + FormGuard::TokenSeconds));
    EXPECT_FALSE(FormGuard(other).Check(token, "cookie-a", 1000));
    // A sign-in token is not a form token, even for the same text.
    EXPECT_FALSE(guard.Check(signer.Issue(TokenSigner::Kind::Player, "cookie-a", 5000), "cookie-a", 1000));
}

TEST(FormGuardTest, RequestsFromAnotherSiteAreTold) {
    struct Case {
        const char* origin;
        const char* fetchSite;
        bool fromHere;
    };
    // Without either header the request counts as local, since some clients send neither. The host
    // and port must match but the scheme need not, so https passes and port 8481 does not. An
    // Origin of "null" names no site and is refused, and "same-site" is not enough, as it includes
    // sibling hosts. "none" is what a browser sends when the user opened the address directly.
    const Case cases[] = {
        {nullptr, nullptr, true},
        {"http://127.0.0.1:8480", nullptr, true},
        {"https://127.0.0.1:8480", "same-origin", true},
        {nullptr, "none", true},
        {"http://evil.example", nullptr, false},
        {"http://127.0.0.1:8481", nullptr, false},
        {"null", nullptr, false},
        {nullptr, "cross-site", false},
        {nullptr, "same-site", false},
    };
    for (const Case& c : cases) {
        httplib::Request req;
        req.headers.emplace("Host", "127.0.0.1:8480");
        // A null entry leaves the header out, which is a different case from sending it empty.
        if (c.origin) req.headers.emplace("Origin", c.origin);
        if (c.fetchSite) req.headers.emplace("Sec-Fetch-Site", c.fetchSite);
        EXPECT_EQ(FormGuard::FromThisSite(req), c.fromHere) << (c.origin ? c.origin : "-") << " " << (c.fetchSite ? c.fetchSite : "-");
    }
}

TEST(WebExchangeTest, OnlyPathsOfThisSiteAreGoneBackTo) {
    // Whatever is not a plain path of this site becomes "/". Browsers treat a backslash like a
    // slash, so "/\" at the start would lead to another host just as "//" does. Quotes, angle
    // brackets and spaces are refused as well.
    const std::pair<const char*, const char*> cases[] = {
        {"/song/3?page=2", "/song/3?page=2"}, {"/", "/"}, {"", "/"}, {"song/3", "/"},
        {"//evil.example/x", "/"}, {"/\\evil.example", "/"}, {"http://evil.example", "/"},
        {"/a\"><script>", "/"}, {"/a b", "/"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(WebExchange::LocalPath(in), out) << in;
}

// The line is built by AnalyticsService itself, so the summary is tested against the format that
// the service writes.
std::string Event(const std::string& id, const std::string& name, std::vector<AnalyticsParameter> params,
                  std::int64_t timeMs, const std::string& session) {
    return AnalyticsService::EventLine(id, name, params, timeMs, session, "");
}

// Three sessions on three days: a plays neon, fails and then completes it; b starts pixel once and
// fails twice; c is only located. Every expected figure below can be counted from these ten
// events.
TEST(AnalyticsSummaryTest, FiguresFollowTheEvents) {
    constexpr std::int64_t kDay = 86400000;
    const std::int64_t t0 = 1766620800000;  // 2025-12-25 00:00 UTC
    AnalyticsSummary s;
    s.Add(Event("1", "user_location_detected", {{"index", "VN"}}, t0, "a"));
    s.Add(Event("2", "song_start", {{"song_name", "neon"}, {"song_order", std::int64_t{0}}}, t0 + 1000, "a"));
    // A progress of 37 falls in the fourth tenth, index 3.
    s.Add(Event("3", "song_fail", {{"song_name", "neon"}, {"song_progress", std::int64_t{37}}}, t0 + 61000, "a"));
    s.Add(Event("4", "song_start", {{"song_name", "neon"}}, t0 + 62000, "a"));
    s.Add(Event("5", "song_completed", {{"song_name", "neon"}}, t0 + 10 * 60000, "a"));
    s.Add(Event("6", "user_location_detected", {{"index", "VN"}}, t0 + kDay, "b"));
    s.Add(Event("7", "song_start", {{"song_name", "pixel"}}, t0 + kDay + 5000, "b"));
    s.Add(Event("8", "song_fail", {{"song_name", "pixel"}, {"song_progress", std::int64_t{100}}}, t0 + kDay + 9000, "b"));
    s.Add(Event("9", "song_fail", {{"song_name", "pixel"}, {"song_progress", std::int64_t{0}}}, t0 + kDay + 9500, "b"));
    s.Add(Event("10", "user_location_detected", {{"index", "global"}}, t0 + 2 * kDay, "c"));
    // Neither of these two lines counts as an event: the first is no JSON, the second has no name
    // and no time. They only raise Unreadable.
    s.Add("not json");
    s.Add(R"({"id":"x","params":{}})");

    EXPECT_EQ(s.Events(), 10);
    EXPECT_EQ(s.Unreadable(), 2);
    // Events 1 to 5 fall on the first day, 6 to 9 on the second and 10 on the third.
    EXPECT_EQ(s.EventsPerDay(), (std::map<std::string, std::int64_t>{{"2025-12-25", 5}, {"2025-12-26", 4}, {"2025-12-27", 1}}));
    EXPECT_EQ(s.EventsByName().at("song_start"), 3);
    ASSERT_EQ(s.Songs().size(), 2u);
    const auto& neon = s.Songs().at("neon");
    EXPECT_EQ(neon.Started, 2);
    EXPECT_EQ(neon.Completed, 1);
    // One completion over two starts. The failure between them does not enter the rate.
    EXPECT_DOUBLE_EQ(neon.CompletionRate(), 0.5);
    EXPECT_EQ(neon.FailsByProgress[3], 1);
    const auto& pixel = s.Songs().at("pixel");
    // Failures are counted by themselves and may exceed the starts: pixel has one start and two
    // failures.
    EXPECT_EQ(pixel.Failed, 2);
    EXPECT_EQ(pixel.FailsByProgress[9], 1);  // the whole song played still falls in the last tenth
    EXPECT_EQ(pixel.FailsByProgress[0], 1);
    EXPECT_DOUBLE_EQ(pixel.CompletionRate(), 0.0);
    EXPECT_EQ(s.Locations(), (std::map<std::string, std::int64_t>{{"VN", 2}, {"global", 1}}));
    // Sessions a: 10 min, b: 9.5 s, c: a single event.
    EXPECT_EQ(s.Sessions(), 3u);
    // The sessions of 0 s and 9.5 s share the first group, and the one of 10 minutes is in the
    // third.
    EXPECT_EQ(s.SessionLengths(), (std::vector<std::int64_t>{2, 0, 1, 0, 0, 0}));
    // In order the lengths are 0, 9.5 and 600 seconds, and the middle one is the median.
    EXPECT_DOUBLE_EQ(s.MedianSessionSeconds(), 9.5);
}

}  // namespace
