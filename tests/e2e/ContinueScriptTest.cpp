// The continue offer driven by `quillfen script --headless` on fresh data folders, as a player
// meets it: nobody steers, the gun meets a glass box about 6.5 s into the first song and the offer
// opens. Ads come from the house-ad service set by the tester's file (QUILLFEN_AD_SERVICE): every
// load fills at once and a rewarded ad rewards after 2 s, so a watched video is over in 2.2 s.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/GameDataFilePath.h"
#include "e2e/ScriptRun.h"
#include "platform/engine/Resources.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SaveFile.h"

using QuillfenTest::kQuickAds;
using QuillfenTest::RunScriptOn;
using QuillfenTest::ScriptRun;
namespace fs = std::filesystem;

namespace {

// Holding a finger without steering: the level runs until the glass box ends it.
constexpr const char* kDie = "wait scene MainGame 40\ndrag 640 800 640 800 7\nwait popup UI_PopUp_Continue 1\n";
// The video, then a finger held again: the level resumes and, unsteered, dies of misses.
constexpr const char* kWatchAndDieAgain =
    "tap OnButtonReviveAds\nsleep 3\ndrag 640 800 640 800 5\nwait popup UI_PopUp_Continue 1\n";
constexpr const char* kClose = "tap OnButtonClose\nwait scene GameResult 1\n";

struct Install {
    std::string ads = std::string(kQuickAds) + "}";
    bool playedBefore = false;  // not the installation's first level
    std::string remoteRecord;   // a cached remote configuration, when set
};

// A script run on a fresh installation: the test's own data folder, or a new folder called
// `folder` beside it when a test compares several first launches.
ScriptRun Play(const std::string& script, const Install& setup = {}, const std::string& folder = "") {
    const fs::path dir = folder.empty() ? Quillfen::Platform::DataFolder::Path()
                                        : Quillfen::Platform::DataFolder::Path() / folder;
    fs::create_directories(dir);
    if (setup.playedBefore) std::ofstream(dir / "preferences.json") << R"({"first_time_play_game":1})";
    if (!setup.remoteRecord.empty()) {
        EXPECT_TRUE(folder.empty()) << "the cached record is written to the test's own folder";
        EXPECT_TRUE(Quillfen::Platform::SaveFile::Save(Quillfen::GameDataFilePath::REMOTE_CONFIG_PATH,
                                                       setup.remoteRecord));
    }
    return RunScriptOn(dir.string(), script, setup.ads);
}

// The packaged remote configuration with one value changed, as a cached copy would hold it.
std::string RemoteRecordWith(const std::string& from, const std::string& to) {
    std::string text = Quillfen::Platform::Resources::LoadText(Quillfen::GameDataFilePath::REMOTE_CONFIG_PATH).value_or("");
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace

// Each death offers the continue; a watched video resumes the level. The first death is the glass
// box, the second comes of misses (the last heart gone), the third of the glass box again once the
// road went back.
TEST(ContinueScriptTest, EveryDeathOffersTheContinueAndAWatchedVideoResumesTheLevel) {
    const ScriptRun once = Play(std::string(kDie) + kWatchAndDieAgain + kClose, {}, "once");
    ASSERT_EQ(once.result.exitCode, 0) << once.result.out << once.result.err;
    const auto opened = once.Times("popup_opened", "UI_PopUp_Continue");
    const auto closed = once.Times("popup_closed", "UI_PopUp_Continue");
    ASSERT_EQ(opened.size(), 2u) << once.result.out;
    ASSERT_EQ(closed.size(), 2u) << once.result.out;
    // The video closed the first offer and the level went on: no result screen in between.
    const double watched = once.First("button", "OnButtonReviveAds");
    EXPECT_GT(closed[0], watched + 2.0) << "closed once the video had played";
    EXPECT_LT(closed[0], opened[1]);
    EXPECT_EQ(once.Times("scene", "GameResult").size(), 1u);
    EXPECT_GT(once.First("scene", "GameResult"), opened[1]);
    EXPECT_EQ(once.Count("wrongShots"), 1);
    EXPECT_EQ(once.Reason(), "empty_life");
    EXPECT_EQ(once.Counter("revive"), 1);

    const ScriptRun twice = Play(std::string(kDie) + kWatchAndDieAgain + kWatchAndDieAgain + kClose, {}, "twice");
    ASSERT_EQ(twice.result.exitCode, 0) << twice.result.out << twice.result.err;
    EXPECT_EQ(twice.Times("popup_opened", "UI_PopUp_Continue").size(), 3u) << twice.result.out;
    EXPECT_EQ(twice.Times("scene", "GameResult").size(), 1u);
    EXPECT_EQ(twice.Counter("revive"), 2);
}

// Declining the offer, in each of its ways, ends the level on the result screen, with no revive.
TEST(ContinueScriptTest, AnOfferThatRunsOutOrIsClosedGoesToTheResultScreen) {
    struct Case {
        const char* name;
        const char* answer;
        double earliest, latest;  // seconds from the offer to the result screen
    };
    const Case cases[] = {
        {"runs out", "wait scene GameResult 6\n", 5.0, 5.1},
        {"closed", kClose, 0, 1.0},
        // Each tap beside the panel takes a second off the five.
        {"tapped outside", "tap OnButtonOutside\ntap OnButtonOutside\ntap OnButtonOutside\nwait scene GameResult 3\n",
         2.0, 2.1},
    };
    int n = 0;
    for (const Case& c : cases) {
        const ScriptRun run = Play(std::string(kDie) + c.answer, {}, "case" + std::to_string(n++));
        ASSERT_EQ(run.result.exitCode, 0) << c.name << run.result.out << run.result.err;
        EXPECT_EQ(run.Times("popup_opened", "UI_PopUp_Continue").size(), 1u) << c.name;
        const double waited = run.First("scene", "GameResult") - run.First("popup_opened", "UI_PopUp_Continue");
        EXPECT_GE(waited, c.earliest) << c.name;
        EXPECT_LE(waited, c.latest) << c.name;
        EXPECT_EQ(run.Reason(), "wrong_shot") << c.name;
        EXPECT_EQ(run.Counter("revive"), 0) << c.name;
    }
}

TEST(ContinueScriptTest, WithoutAutoCloseTheOfferWaitsAtZeroForTheCloseButton) {
    Install setup;
    setup.remoteRecord = RemoteRecordWith(R"("IsAutoClosePopupContinue": true)", R"("IsAutoClosePopupContinue": false)");
    const ScriptRun run = Play(std::string(kDie) + "sleep 8\nwait scene MainGame 0.1\nexpect text \"0\"\n" + kClose, setup);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.out << run.result.err;
    EXPECT_GT(run.First("scene", "GameResult") - run.First("popup_opened", "UI_PopUp_Continue"), 8.0);
}

// A video that ends before its reward, or none to show, gives no continue and no revive: the
// offer's clock, stopped while the video ran, runs out and the level ends once.
TEST(ContinueScriptTest, AVideoWithoutItsRewardGivesNoContinue) {
    struct Case {
        const char* name;
        const char* ads;
        const char* seen;  // what the offer shows afterwards
        double atLeast;    // seconds from the offer to the result screen
    };
    const Case cases[] = {
        {"closed before the reward", R"(,"CloseBeforeRewardRate":1})", "Watch a video", 5.5},
        {"no fill", R"(,"FillRate":0})", "No video right now", 5.0},
    };
    int n = 0;
    for (const Case& c : cases) {
        Install setup;
        setup.ads = std::string(kQuickAds) + c.ads;
        const ScriptRun run = Play(std::string(kDie) + "tap OnButtonReviveAds\nsleep 1\nexpect text \"" + c.seen +
                                 "\"\nwait scene GameResult 15\n",
                             setup, "case" + std::to_string(n++));
        ASSERT_EQ(run.result.exitCode, 0) << c.name << run.result.out << run.result.err;
        EXPECT_EQ(run.Times("popup_opened", "UI_PopUp_Continue").size(), 1u) << c.name;
        EXPECT_EQ(run.Times("scene", "GameResult").size(), 1u) << c.name;
        // The clock stands still only while a video plays.
        EXPECT_GE(run.First("scene", "GameResult") - run.First("popup_opened", "UI_PopUp_Continue"), c.atLeast)
            << c.name;
        EXPECT_EQ(run.Reason(), "wrong_shot") << c.name;
        EXPECT_EQ(run.Counter("revive"), 0) << c.name;
    }
}

// The level's end shows where a continue put it back: the level ends when its road does, and the
// road follows the music. Outside the installation's first level the music resumes one second
// before the death, so the same run ends one second later than on the first level, where the
// music resumes where it stopped.
TEST(ContinueScriptTest, AContinueAfterTheFirstLevelPutsTheSongOneSecondBack) {
    const std::string script =
        std::string(kDie) + "tap OnButtonReviveAds\nsleep 3\nautoplay on\ndrag 640 800 640 800 0.1\n"
                            "wait scene GameResult 200\n";
    const ScriptRun first = Play(script, {}, "first");
    Install later;
    later.playedBefore = true;
    const ScriptRun again = Play(script, later, "again");
    ASSERT_EQ(first.result.exitCode, 0) << first.result.out << first.result.err;
    ASSERT_EQ(again.result.exitCode, 0) << again.result.out << again.result.err;
    for (const ScriptRun* run : {&first, &again}) {
        EXPECT_EQ(run->Times("popup_opened", "UI_PopUp_Continue").size(), 1u) << run->result.out;
        ASSERT_FALSE(run->levels.empty()) << run->result.out;
        EXPECT_EQ(run->levels.back().Root().Find("report").Find("result").AsString(), "GameEnded");
    }
    EXPECT_NEAR(again.First("scene", "GameResult") - first.First("scene", "GameResult"), 1.0, 0.05);
}
