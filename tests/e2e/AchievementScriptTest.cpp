// The achievements as a player meets them, driven by `quillfen script --headless` on one data
// folder: a first song continued once after a video, then the achievements popup on the home
// screen, two claims, and a restart that still knows what was claimed and paid.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/ScriptRun.h"
#include "platform/json/JsonDocument.h"
#include "platform/storage/DataFolder.h"

using Quillfen::Platform::JsonDocument;
using Quillfen::Platform::JsonView;
using QuillfenTest::kQuickAds;
using QuillfenTest::ProfileOf;
using QuillfenTest::RunScriptOn;
using QuillfenTest::ScriptRun;
namespace fs = std::filesystem;

namespace {

// The first song: unsteered into the glass box, a video watched, then played to its end.
constexpr const char* kPlayAndContinue = R"(wait scene MainGame 40
drag 270 800 270 800 7
wait popup UI_PopUp_Continue 1
tap OnButtonReviveAds
sleep 3
autoplay on
drag 270 800 270 800 0.1
wait scene GameResult 200
tap OnButtonHome
wait scene MenuHome 30
wait popup UI_PopUp_DailyReward 5
key back
sleep 0.6
)";

constexpr const char* kOpenMilestones = R"(tap OnButtonAchievement
wait popup UI_PopUp_Achievement 2
tap OnButtonTabOnce
sleep 0.3
)";

std::int64_t Coins(const std::string& folder) {
    std::int64_t coins = -1;
    EXPECT_TRUE(ProfileOf(folder).Root().Find("Coin").GetInt64(coins));
    return coins;
}

// The claimed flag of an achievement as the profile keeps it.
bool Claimed(const std::string& folder, const std::string& id) {
    const JsonDocument profile = ProfileOf(folder);
    const JsonDocument saved = JsonDocument::Parse(std::string(profile.Root().Find("AchievementUserValue").AsString()));
    const JsonView list = saved.Root().Find("ListAchievements");
    for (std::size_t i = 0; i < list.Size(); ++i)
        if (list.At(i).Find("ID").AsString() == id) return list.At(i).Find("IsClaimed").AsBool();
    ADD_FAILURE() << "no saved state for " << id;
    return false;
}

}  // namespace

TEST(AchievementScriptTest, AContinueShowsInThePopupAndAClaimPaysOnceAndSurvivesARestart) {
    const std::string folder = (Quillfen::Platform::DataFolder::Path() / "player").string();
    const std::string ads = std::string(kQuickAds) + "}";

    const ScriptRun played = RunScriptOn(folder, kPlayAndContinue, ads);
    ASSERT_EQ(played.result.exitCode, 0) << played.result.out << played.result.err;
    ASSERT_EQ(played.Times("popup_opened", "UI_PopUp_Continue").size(), 1u) << played.result.out;
    EXPECT_EQ(played.Counter("revive"), 1);
    EXPECT_EQ(played.Counter("play_song"), 1);
    const std::int64_t before = Coins(folder);
    const std::string after = std::to_string(before + 100);

    // Ready to claim come first: "First beat" (a song played) and "Second wind" (a continue), 50
    // coins each; each claim moves its row last, so the first button is the next one's. The
    // lifetime counters' other goals show their progress: 1 of 50 songs, 1 of 10 continues.
    const std::string shot = (fs::path(folder).parent_path() / "achievements.png").string();
    const ScriptRun claimed = RunScriptOn(folder,
                                          "wait scene MenuHome 30\n" + std::string(kOpenMilestones) +
                                              "expect text \"Second wind\"\n"
                                              "expect text \"1/50\"\n"
                                              "expect text \"Continue songs 10 times\"\n"
                                              "tap OnButtonClaim\nsleep 0.7\n"
                                              "tap OnButtonClaim\nsleep 0.7\n"
                                              "expect text \"" + after + "\"\n"
                                              "screenshot " + shot + "\n",
                                          ads);
    ASSERT_EQ(claimed.result.exitCode, 0) << claimed.result.out << claimed.result.err;
    EXPECT_EQ(claimed.Times("button", "OnButtonClaim").size(), 2u);
    EXPECT_TRUE(fs::file_size(shot) > 0);
    EXPECT_EQ(Coins(folder), before + 100);
    EXPECT_TRUE(Claimed(folder, "first_song"));
    EXPECT_TRUE(Claimed(folder, "revive_1"));

    // After a restart the purse and the claimed rows are as they were; the daily "Perfect day"
    // (three stars today) still waits for its claim.
    const ScriptRun again = RunScriptOn(folder,
                                        "wait scene MenuHome 30\nexpect text \"" + after + "\"\n" +
                                            kOpenMilestones + "expect text \"Claimed\"\n",
                                        ads);
    ASSERT_EQ(again.result.exitCode, 0) << again.result.out << again.result.err;
    EXPECT_EQ(Coins(folder), before + 100);
    EXPECT_TRUE(Claimed(folder, "first_song"));
    EXPECT_TRUE(Claimed(folder, "revive_1"));
    EXPECT_FALSE(Claimed(folder, "daily_3_star_1"));
}
