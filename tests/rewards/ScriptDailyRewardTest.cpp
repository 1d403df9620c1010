// The daily reward through the whole game, driven by `quillfen script --headless` with the device
// clock set by --clock: the home screen opens it by itself on a new day, a take pays, a second
// launch the same day does not open it, the next day pays the next step.
#include <gtest/gtest.h>

#include <string>

#include "data/QFPlayerPrefsDefine.h"
#include "platform/json/JsonDocument.h"
#include "platform/storage/PreferenceStore.h"
#include "support/ChartFixtures.h"

using namespace Quillfen;
using Quillfen::Platform::JsonDocument;
using QuillfenTest::CommandResult;
using QuillfenTest::RunQuillfen;
using QuillfenTest::WriteTempFile;

namespace {

CommandResult Launch(const std::string& clock, const std::string& name, const std::string& script) {
    return RunQuillfen("--clock \"" + clock + "\" script " + WriteTempFile(name, script) + " --headless");
}

std::int64_t SavedCoins() {
    const CommandResult shown = RunQuillfen("profile show");
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    const JsonDocument doc = JsonDocument::Parse(shown.out);
    std::int64_t coins = -1;
    EXPECT_TRUE(doc.Ok() && doc.Root().Find("Coin").GetInt64(coins)) << shown.out;
    return coins;
}

const char* kTake = "wait scene MenuHome 15\nwait popup UI_PopUp_DailyReward 5\nsleep 0.5\n"
                    "tap OnButtonTake\nsleep 1.5\n";

// Needs the home screen's rule that opens the popup by itself at the first home screen of a day;
// enable once that home screen is on this branch.
TEST(ScriptDailyRewardTest, ANewDayOpensTheRewardOnceAndTheNextDayPaysTheNextStep) {
    // Not a first launch: the game opens the home screen instead of the first song.
    Platform::PreferenceStore::SetInt(QFPlayerPrefsDefine::FIRST_TIME_JOIN_GAME, 1);

    const CommandResult first = Launch("2026-12-31 10:00", "day1.txt", kTake);
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    EXPECT_EQ(SavedCoins(), 150);

    // The same day, later: home opens without the popup.
    const CommandResult again =
        Launch("2026-12-31 22:00", "again.txt", "wait scene MenuHome 15\nsleep 2\n");
    ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
    EXPECT_EQ(again.out.find("UI_PopUp_DailyReward"), std::string::npos) << again.out;
    EXPECT_EQ(SavedCoins(), 150);

    // The next day, across the year's end: the second step.
    const CommandResult next = Launch("2027-01-01 08:00", "day2.txt", kTake);
    ASSERT_EQ(next.exitCode, 0) << next.out << next.err;
    EXPECT_EQ(SavedCoins(), 220);
}

TEST(ScriptDailyRewardTest, ABadClockOptionIsRefusedWithAMessage) {
    const CommandResult run = RunQuillfen("--clock tomorrow profile show");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("--clock"), std::string::npos) << run.err;
}

}  // namespace
