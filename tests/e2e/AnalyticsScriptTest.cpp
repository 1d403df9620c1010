// `quillfen analytics report` over what ten scripted sessions on one data folder stored. What the
// report counts is what the script runs printed they did.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/ScriptRun.h"
#include "e2e/TenSessions.h"
#include "platform/json/JsonDocument.h"
#include "platform/storage/DataFolder.h"

using Quillfen::Platform::JsonDocument;
using Quillfen::Platform::JsonView;
using QuillfenTest::CommandResult;
using QuillfenTest::RunQuillfen;
using QuillfenTest::RunTenSessions;
using QuillfenTest::TenSessionCounts;
namespace fs = std::filesystem;

namespace {

std::int64_t Int(const JsonView& view) {
    std::int64_t value = -1;
    EXPECT_TRUE(view.GetInt64(value));
    return value;
}

}  // namespace

TEST(AnalyticsScriptTest, TheReportOfTenScriptedSessionsCountsWhatTheyDid) {
    // Online, on the game's own in-process service: the analytics store events once it answered.
    unsetenv("QUILLFEN_OFFLINE");
    const std::string folder = Quillfen::Platform::DataFolder::Path().string();
    TenSessionCounts expected = RunTenSessions(folder);
    ASSERT_FALSE(HasFailure());
    RecordProperty("ten_sessions_wall_seconds", std::to_string(expected.wallSeconds));

    std::string files;
    std::size_t fileCount = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(folder) / "analytics")) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("events-") && name.ends_with(".jsonl")) {
            files += " " + entry.path().string();
            ++fileCount;
        }
    }
    ASSERT_GT(fileCount, 0u);
    const CommandResult json = RunQuillfen("analytics report" + files + " --json");
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const JsonDocument report = JsonDocument::Parse(json.out);
    ASSERT_TRUE(report.Ok()) << json.out;
    const JsonView root = report.Root();

    EXPECT_EQ(Int(root.Find("sessions")), 10);
    EXPECT_EQ(Int(root.Find("unreadable_lines")), 0);
    const JsonView perName = root.Find("events_per_name");
    for (const auto& [name, count] : expected.perName) EXPECT_EQ(Int(perName.Find(name)), count) << name;
    // What happens once per installation happened once, in the first session.
    for (const char* once : {"first_time_join_game", "first_time_die", "first_time_continue", "first_time_end_game",
                             "first_time_action_after_play_game"})
        EXPECT_EQ(Int(perName.Find(once)), 1) << once;
    std::int64_t total = 0;
    for (std::size_t i = 0; i < perName.Size(); ++i) total += Int(perName.At(i));
    EXPECT_EQ(Int(root.Find("events")), total);

    EXPECT_EQ(Int(root.Find("songs_started")), expected.perName["song_start"]);
    EXPECT_EQ(Int(root.Find("songs_completed")), expected.perName["song_completed"]);
    const JsonView songs = root.Find("songs");
    EXPECT_EQ(songs.Size(), expected.started.size());
    for (const auto& [song, started] : expected.started) {
        const JsonView counts = songs.Find(song);
        EXPECT_EQ(Int(counts.Find("started")), started) << song;
        EXPECT_EQ(Int(counts.Find("completed")), expected.completed[song]) << song;
        EXPECT_NEAR(counts.Find("completion_rate").AsDouble(),
                    static_cast<double>(expected.completed[song]) / static_cast<double>(started), 1e-9)
            << song;
    }
    // Events carry the game's time from the first frame on. The slack covers a frame, and a last
    // screen name dropped when the services answered late on a busy machine (the scene before it
    // comes a few frames earlier).
    EXPECT_NEAR(root.Find("median_session_seconds").AsDouble(), expected.MedianLength(), 0.2);

    // The table says the same.
    const CommandResult table = RunQuillfen("analytics report" + files);
    ASSERT_EQ(table.exitCode, 0) << table.err;
    EXPECT_NE(table.out.find("in 10 sessions"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("songs started: " + std::to_string(expected.perName["song_start"]) +
                             ", completed: " + std::to_string(expected.perName["song_completed"])),
              std::string::npos)
        << table.out;
}
