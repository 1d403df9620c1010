// `quillfen analytics report` over what ten scripted sessions on one data folder stored: songs
// failed, completed, replayed and continued, and visits of the home screen alone. What the
// report counts is what the script runs printed they did.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/ScriptRun.h"
#include "platform/json/JsonDocument.h"
#include "platform/storage/DataFolder.h"

using Quillfen::Platform::JsonDocument;
using Quillfen::Platform::JsonView;
using QuillfenTest::CommandResult;
using QuillfenTest::kQuickAds;
using QuillfenTest::RunQuillfen;
using QuillfenTest::RunScriptOn;
using QuillfenTest::ScriptRun;
namespace fs = std::filesystem;

namespace {

// Held unsteered, the level meets a glass box (Neon Drive about 6.5 s in, Rainy Tape 8.5 s) and
// the continue offer opens.
const std::string kDie = "drag 270 800 270 800 7\nwait popup UI_PopUp_Continue 5\n";
const std::string kClose = "tap OnButtonClose\nwait scene GameResult 1\n";
const std::string kHome = "tap OnButtonHome\nwait scene MenuHome 30\n";
const std::string kVideo = "tap OnButtonReviveAds\nsleep 3\n";
const std::string kToTheEnd = "autoplay on\ndrag 270 800 270 800 0.1\nwait scene GameResult 200\n";
const std::string kFromHome = "wait scene MenuHome 30\n";
// The home's first rows: Neon Drive, then Rainy Tape.
const std::string kNeon = "tap OnButtonPlay#1\nwait scene MainGame 30\n";
const std::string kRainy = "tap OnButtonPlay#2\nwait scene MainGame 30\n";
// The day's reward ladder, opened by hand: its show is the visit's last event.
const std::string kReward = "open Prefabs/UI_PopUp_DailyReward\nwait popup UI_PopUp_DailyReward 2\n";

struct Session {
    const char* what;
    std::string script;
    const char* song;  // the one song the session plays, if any
};

const Session kSessions[] = {
    // The first home screen of the day opens the day's reward by itself.
    {"first launch, failed", "wait scene MainGame 40\n" + kDie + kClose + kHome + "wait popup UI_PopUp_DailyReward 5\n",
     "neon_drive"},
    {"failed and replayed", kFromHome + kRainy + kDie + kClose + "tap OnButtonReplay\nwait scene MainGame 30\n" + kDie +
                                kClose + kHome,
     "rainy_tape"},
    {"continued and completed", kFromHome + kNeon + kDie + kVideo + kToTheEnd + kHome, "neon_drive"},
    {"completed", kFromHome + kRainy + kToTheEnd + kHome, "rainy_tape"},
    // A second and a half on the home screen: once the splash stopped waiting for the services
    // (5 s at most), they have answered well before the session ends.
    {"home only", kFromHome + "sleep 1.5\n" + kReward, nullptr},
    {"the offer runs out", kFromHome + kNeon + kDie + "wait scene GameResult 6\n" + kHome, "neon_drive"},
    {"failed twice", kFromHome + kNeon + kDie + kClose + "tap OnButtonReplay\nwait scene MainGame 30\n" + kDie + kClose +
                         kHome,
     "neon_drive"},
    {"home for a while", kFromHome + "sleep 4\n" + kReward, nullptr},
    {"failed", kFromHome + kRainy + kDie + kClose + kHome, "rainy_tape"},
    {"continued and failed again", kFromHome + kNeon + kDie + kVideo + "drag 270 800 270 800 5\n" +
                                       "wait popup UI_PopUp_Continue 1\n" + kClose + kHome,
     "neon_drive"},
};

struct Expected {
    std::map<std::string, std::int64_t> perName;
    std::map<std::string, std::int64_t> started, completed;
    std::vector<double> lengths;
};

// What one run printed it did, added to the totals.
void Add(const Session& session, const ScriptRun& run, Expected& expected) {
    const auto count = [&](const char* event, const char* name) {
        return static_cast<std::int64_t>(run.Times(event, name).size());
    };
    std::int64_t completed = 0;
    for (const JsonDocument& level : run.levels) {
        std::int64_t stars = 0;
        EXPECT_TRUE(level.Root().Find("report").Find("Star").GetInt64(stars)) << session.what;
        if (stars > 2) ++completed;
    }
    const std::int64_t starts = count("scene", "MainGame");
    expected.perName["song_start"] += starts;
    expected.perName["song_end"] += count("scene", "GameResult");
    expected.perName["song_completed"] += completed;
    // Every death opens the offer (the ads always fill), and each is a failure.
    expected.perName["song_fail"] += count("popup_opened", "UI_PopUp_Continue");
    expected.perName["view_ads_to_continue"] += count("button", "OnButtonReviveAds");
    expected.perName["view_ads_rewarded_video_success"] += count("button", "OnButtonReviveAds");
    expected.perName["popup_dailyreward_show"] += count("popup_opened", "UI_PopUp_DailyReward");
    expected.perName["user_location_detected"] += 1;
    if (session.song != nullptr) {
        expected.started[session.song] += starts;
        expected.completed[session.song] += completed;
    } else {
        EXPECT_EQ(starts, 0) << session.what;
    }
    // Every script ends on its last line: the session lasted from its start to that line's time.
    expected.lengths.push_back(run.lines.empty() ? 0 : run.lines.back().t);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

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
    const std::string ads = std::string(kQuickAds) + "}";
    Expected expected;
    const auto start = std::chrono::steady_clock::now();
    for (const Session& session : kSessions) {
        const ScriptRun run = RunScriptOn(folder, session.script, ads);
        ASSERT_EQ(run.result.exitCode, 0) << session.what << "\n" << run.result.out << run.result.err;
        Add(session, run, expected);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("ten sessions in %.1f s of wall time\n", wall);
    RecordProperty("ten_sessions_wall_seconds", std::to_string(wall));
    // The mix is the one planned: ten levels, ten deaths, two continues, two songs completed.
    EXPECT_EQ(expected.perName["song_start"], 10);
    EXPECT_EQ(expected.perName["song_fail"], 10);
    EXPECT_EQ(expected.perName["view_ads_to_continue"], 2);
    EXPECT_EQ(expected.perName["song_completed"], 2);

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
    EXPECT_NEAR(root.Find("median_session_seconds").AsDouble(), Median(expected.lengths), 0.2);

    // The table says the same.
    const CommandResult table = RunQuillfen("analytics report" + files);
    ASSERT_EQ(table.exitCode, 0) << table.err;
    EXPECT_NE(table.out.find("in 10 sessions"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("songs started: " + std::to_string(expected.perName["song_start"]) +
                             ", completed: " + std::to_string(expected.perName["song_completed"])),
              std::string::npos)
        << table.out;
}
