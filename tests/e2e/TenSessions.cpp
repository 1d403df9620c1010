#include "e2e/TenSessions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "e2e/ScriptRun.h"

namespace QuillfenTest {

using Quillfen::Platform::JsonDocument;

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

// What one run printed it did, added to the totals.
void Add(const Session& session, const ScriptRun& run, TenSessionCounts& expected) {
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
        expected.failed[session.song] += count("popup_opened", "UI_PopUp_Continue");
    } else {
        EXPECT_EQ(starts, 0) << session.what;
    }
    // Every script ends on its last line: the session lasted from its start to that line's time.
    expected.lengths.push_back(run.lines.empty() ? 0 : run.lines.back().t);
}

}  // namespace

double TenSessionCounts::MedianLength() const {
    std::vector<double> values = lengths;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

TenSessionCounts RunTenSessions(const std::string& folder, const std::string& options) {
    const std::string ads = std::string(kQuickAds) + "}";
    TenSessionCounts expected;
    const auto start = std::chrono::steady_clock::now();
    for (const Session& session : kSessions) {
        const ScriptRun run = RunScriptOn(folder, session.script, ads, options);
        EXPECT_EQ(run.result.exitCode, 0) << session.what << "\n" << run.result.out << run.result.err;
        if (run.result.exitCode != 0) break;
        Add(session, run, expected);
    }
    expected.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("ten sessions in %.1f s of wall time\n", expected.wallSeconds);
    // The mix is the one planned: ten levels, ten deaths, two continues, two songs completed.
    EXPECT_EQ(expected.perName["song_start"], 10);
    EXPECT_EQ(expected.perName["song_fail"], 10);
    EXPECT_EQ(expected.perName["view_ads_to_continue"], 2);
    EXPECT_EQ(expected.perName["song_completed"], 2);
    return expected;
}

}  // namespace QuillfenTest
