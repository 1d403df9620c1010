/*
 * Checks the analytics report and tail commands end to end, and the report class behind them
 * directly. Event lines are built with the service's own EventLine, written to temporary files or
 * the events folder, and read back through the tool's exit code, output and error text. The
 * expected figures are worked out by hand from a fixed set of sessions, so a change to that set
 * changes the numbers in the first test too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/AnalyticsReport.h"
#include "platform/json/JsonDocument.h"
#include "platform/services/AnalyticsService.h"
#include "support/ChartFixtures.h"

namespace {

using Quillfen::App::AnalyticsReport;
using Quillfen::Platform::AnalyticsService;
using Quillfen::Platform::JsonDocument;
using QuillfenTest::RunQuillfen;
using QuillfenTest::WriteTempFile;

// Ten sessions: session i lasts (i + 1) minutes, starts "alpha" i % 3 + 1 times and completes it
// when i is even, starts "beta" once and never completes it.
struct TenSessions {
    std::string first, second;  // sessions 0-4 and 5-9; the second repeats the first's last line
    TenSessions() {
        int id = 0;
        for (int i = 0; i < 10; ++i) {
            std::string& out = i < 5 ? first : second;
            const std::string session = "session-" + std::to_string(i);
            // Sessions start an hour apart and the longest lasts ten minutes, so no two overlap.
            const std::int64_t t0 = 1766000000000 + i * 3600000;
            auto add = [&](const char* name, std::vector<Quillfen::Platform::AnalyticsParameter> params,
                           std::int64_t t) {
                // The counter runs on across sessions, so each event made here has its own id; the
                // one repeated id comes from the line copied at the end.
                out += AnalyticsService::EventLine(session + "-" + std::to_string(++id), name, params, t, session, "") +
                       "\n";
            };
            add("screen_view", {{"screen_name", "MenuHome"}}, t0);
            for (int n = 0; n < i % 3 + 1; ++n) add("song_start", {{"song_name", "alpha"}, {"song_order", 0}}, t0 + 1000);
            if (i % 2 == 0) add("song_completed", {{"song_name", "alpha"}}, t0 + 2000);
            add("song_start", {{"song_name", "beta"}}, t0 + 3000);
            // The closing event sets the length of the session: it comes at least 60 s after the
            // start, later than the song events at 1 to 3 s.
            add("popup_chest_close", {}, t0 + (i + 1) * 60000);
        }
        // The search starts one character before the final newline, so it stops at the newline
        // ahead of the last line, and the whole line with its ending is copied.
        second += first.substr(first.rfind('\n', first.size() - 2) + 1);
    }
};

TEST(AnalyticsReportTest, TheReportOfTenSessionsGivesTheCountsTheyMade) {
    const TenSessions sessions;
    const std::string a = WriteTempFile("events-1.jsonl", sessions.first);
    const std::string b = WriteTempFile("events-2.jsonl", sessions.second);
    const auto json = RunQuillfen("analytics report " + a + " " + b + " --json");
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const JsonDocument doc = JsonDocument::Parse(json.out);
    ASSERT_TRUE(doc.Ok()) << json.out;
    const auto root = doc.Root();
    // The result starts at -1, which matches none of the expected counts.
    auto integer = [](Quillfen::Platform::JsonView v) {
        std::int64_t n = -1;
        v.GetInt64(n);
        return n;
    };
    // 10 screen views, 19 starts and 5 completions of alpha, 10 starts of beta and 10 closings
    // make 54. The starts of alpha follow 1, 2, 3, 1, 2, 3, 1, 2, 3, 1.
    EXPECT_EQ(integer(root.Find("events")), 54) << "the repeated line counts once";
    EXPECT_EQ(integer(root.Find("sessions")), 10);
    // The lengths are 1 to 10 minutes. With an even count the median is the mean of the middle
    // two, 5 and 6 minutes: 5.5 × 60 = 330 s.
    EXPECT_DOUBLE_EQ(root.Find("median_session_seconds").AsDouble(), 330.0);
    EXPECT_EQ(integer(root.Find("songs_started")), 29);
    EXPECT_EQ(integer(root.Find("songs_completed")), 5);
    const auto perName = root.Find("events_per_name");
    EXPECT_EQ(integer(perName.Find("song_start")), 29);
    EXPECT_EQ(integer(perName.Find("screen_view")), 10);
    EXPECT_EQ(integer(perName.Find("popup_chest_close")), 10);
    const auto alpha = root.Find("songs").Find("alpha");
    EXPECT_EQ(integer(alpha.Find("started")), 19);
    EXPECT_EQ(integer(alpha.Find("completed")), 5);
    EXPECT_NEAR(alpha.Find("completion_rate").AsDouble(), 5.0 / 19.0, 1e-12);
    EXPECT_EQ(root.Find("songs").Find("beta").Find("completion_rate").AsDouble(), 0.0);

    const auto table = RunQuillfen("analytics report " + a + " " + b);
    ASSERT_EQ(table.exitCode, 0) << table.err;
    EXPECT_NE(table.out.find("events: 54 in 10 sessions, median session 330.0 s"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("songs started: 29, completed: 5"), std::string::npos);
    // The completion rate of alpha, 5 / 19 = 0.2632, as a percentage with one decimal.
    EXPECT_NE(table.out.find("26.3%"), std::string::npos) << table.out;
}

// Three lines count as unreadable: the plain text, the object that has a name but no id, and the
// last line, cut off in the middle of its object. The blank line is skipped without being counted.
// One event makes a session of zero length, and a report with no events also gives a median of 0.
TEST(AnalyticsReportTest, UnreadableLinesAreLeftOutAndCounted) {
    AnalyticsReport report;
    report.AddText("not json\n{\"name\":\"x\"}\n\n" +
                   AnalyticsService::EventLine("i", "song_start", {{"song_name", "s"}}, 5, "p", "") + "\n{\"id\":\"j\",");
    EXPECT_EQ(report.Events(), 1);
    EXPECT_EQ(report.UnreadableLines(), 3);
    EXPECT_EQ(report.Sessions(), 1u);
    EXPECT_EQ(report.MedianSessionSeconds(), 0.0);
    EXPECT_EQ(AnalyticsReport().MedianSessionSeconds(), 0.0);
}

// A song name with a newline and a terminal escape (a catalogue can hold anything) stays on its
// row, escaped, in the table and in the tail.
TEST(AnalyticsReportTest, HostileNamesAreShownEscapedOnOneLine) {
    const std::string hostile = "evil\n\x1b[2Jsong";
    const std::string events =
        AnalyticsService::EventLine("h-1", "song_start", {{"song_name", hostile}, {"x\ry", 1}}, 5, "h", "") + "\n";
    AnalyticsReport report;
    report.AddText(events);
    const std::string table = report.Table();
    EXPECT_EQ(table.find('\x1b'), std::string::npos) << table;
    // The leading newline in the search text ties the name to the start of a row; the escapes are
    // looked for as visible characters, a backslash followed by x0a or x1b.
    EXPECT_NE(table.find("\nevil\\x0a\\x1b[2Jsong "), std::string::npos) << table;

    std::filesystem::create_directories(AnalyticsService::EventsFolder());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the tool reads it.
    std::ofstream(AnalyticsService::EventsFolder() / "events-1.jsonl") << events;
    const auto tail = RunQuillfen("analytics tail -n 1");
    ASSERT_EQ(tail.exitCode, 0) << tail.err;
    EXPECT_EQ(std::count(tail.out.begin(), tail.out.end(), '\n'), 1) << tail.out;
    EXPECT_EQ(tail.out.find('\x1b'), std::string::npos) << tail.out;
    EXPECT_EQ(tail.out.find('\r'), std::string::npos) << tail.out;
    EXPECT_NE(tail.out.find("x\\x0dy=1"), std::string::npos) << tail.out;
}

// A file that cannot be read gives exit code 1; a missing argument, a refused address or a missing
// setting gives 2.
TEST(AnalyticsReportTest, BadInputExitsWithAClearMessage) {
    const auto missing = RunQuillfen("analytics report /nonexistent/events-1.jsonl");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("/nonexistent/events-1.jsonl"), std::string::npos);
    EXPECT_EQ(RunQuillfen("analytics report").exitCode, 2) << "a file is required";
    const auto address = RunQuillfen("analytics address ftp://collector.example.org");
    EXPECT_EQ(address.exitCode, 2);
    EXPECT_NE(address.err.find("not an http or https address"), std::string::npos);
    EXPECT_EQ(RunQuillfen("analytics send").exitCode, 2) << "no address set";
}

TEST(AnalyticsReportTest, TailPrintsTheMostRecentStoredEvents) {
    {
        AnalyticsService::Settings settings;
        ASSERT_TRUE(AnalyticsService::Start(settings));
        // The text value holds a space, which tail must put in quotes to keep the parameters on a
        // row apart.
        for (int n = 0; n < 30; ++n) AnalyticsService::LogEvent("e" + std::to_string(n), {{"n", n}, {"t", "a b"}});
        AnalyticsService::Stop();
    }
    const auto tail = RunQuillfen("analytics tail -n 3");
    ASSERT_EQ(tail.exitCode, 0) << tail.err;
    EXPECT_EQ(std::count(tail.out.begin(), tail.out.end(), '\n'), 3);
    EXPECT_NE(tail.out.find("e27 n=27 t=\"a b\"\n"), std::string::npos) << tail.out;
    EXPECT_NE(tail.out.find("e29 n=29"), std::string::npos);
    // Of e0 to e29 the last three are e27, e28 and e29; the space after the name keeps the search
    // to the name column.
    EXPECT_EQ(tail.out.find("e26 "), std::string::npos);
    const auto json = RunQuillfen("analytics tail -n 1 --json");
    // A search backwards from position 0 can match only at the start, so this tests the prefix:
    // with --json the stored line comes out as JSON.
    EXPECT_EQ(json.out.rfind("{\"id\":", 0), 0u) << json.out;
}

}  // namespace
