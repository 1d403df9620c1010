/*
 * Tests the achievement engine through whole starts of the game. The fixture replaces the clock
 * and the packaged definitions, and its Start method closes the scene, reloads the preferences and
 * loads the profile, which in turn starts the engine. What the profile and preferences have saved
 * carries over from one Start to the next, so a test plays a restart or a new day by moving the
 * clock and calling Start again. A separate test at the end checks the definitions that ship with
 * the game, without starting an engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <set>
#include <filesystem>
#include <string>
#include <vector>

#include "achievements/AchievementManager.h"
#include "core/EventDispatcher.h"
#include "data/ProfileManager.h"
#include "data/SongDataModel.h"
#include "data/SongScoreDataModel.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/json/JsonRecord.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferenceStore.h"
#include "startup/QFSceneManager.h"
#include "support/LevelFixture.h"

namespace {

using namespace Quillfen;
using Clock = std::chrono::system_clock;
using Platform::PreferenceStore;

// Local time of a calendar date, as the player's clock would read it.
Clock::time_point Local(int year, int month, int day, int hour, int minute) {
    // std::tm counts years from 1900 and months from 0, so December 2026 becomes year 126 and
    // month 11. The seconds stay 0, which is why the expected date texts end in ":00".
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // A negative value lets mktime decide whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    return Clock::from_time_t(std::mktime(&tm));
}

// Builds the JSON by hand and escapes nothing, so names passed to these helpers must hold no
// quotes or backslashes.
std::string Condition(const std::string& property, int target, bool solo = false) {
    return R"({"PropertyID":")" + property + R"(","TargetValue":)" + std::to_string(target) +
           R"(,"IsSoloUse":)" + (solo ? "true" : "false") + "}";
}

// Gives each achievement two rewards: the coins asked for and 1000 of another type. A claim that
// paid every reward as coins would stand out at once.
std::string Achievement(const std::string& id, int tag, const std::vector<std::string>& conditions, int coins) {
    std::string list;
    for (const auto& c : conditions) list += (list.empty() ? "" : ",") + c;
    return R"({"ID":")" + id + R"(","Title":"t","ListConditions":[)" + list +
           R"(],"ListReward":[{"Type":1,"Value":)" + std::to_string(coins) +
           R"(},{"Type":2,"Value":1000}],"Tag":)" + std::to_string(tag) + "}";
}

// The initial value comes before the current one in the parameters, although the JSON writes them
// the other way round.
std::string Property(const std::string& id, int tag, int init = 0, int current = 0) {
    return R"({"ID":")" + id + R"(","CurrentValue":)" + std::to_string(current) + R"(,"InitValue":)" +
           std::to_string(init) + R"(,"Tag":)" + std::to_string(tag) + "}";
}

// Wraps the items in an object with one named array, the shape of both definition files and of the
// saved counters. No items give an empty array.
std::string List(const char* member, const std::vector<std::string>& items) {
    std::string out = std::string("{\"") + member + "\":[";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
    return out + "]}";
}

// The tags as numbers, as the definition files store them; the first matches
// AchievementTag::Daily.
constexpr int kDaily = 0;
constexpr int kOnce = 1;

// Gives each test a clock it can set, a small set of definitions and a way to restart the game.
class AchievementManagerTest : public QuillfenTest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Reads the fixture's member at each call, so a test moves the engine's clock by assigning
        // now.
        AchievementManager::Now = [this] { return now; };
        AchievementManager::InstallProfileHook();
        // The set covers the cases the tests need: a daily achievement, two that wait for the same
        // 3 revives, and one with two conditions. The counter stars starts at 1 while the others
        // start at 0, so a packaged value can be told from a default.
        UseDefinitions(
            {
                Achievement("daily_revive", kDaily, {Condition("daily_play", 2)}, 30),
                Achievement("revive_a", kOnce, {Condition("revive", 3)}, 50),
                Achievement("revive_b", kOnce, {Condition("revive", 3)}, 70),
                Achievement("both", kOnce, {Condition("revive", 2), Condition("stars", 4)}, 10),
            },
            {Property("daily_play", kDaily, 0), Property("revive", kOnce, 0), Property("stars", kOnce, 1, 1)});
    }
    void TearDown() override {
        SceneFixture::TearDown();
        // The test clock refers to this fixture, so it must be replaced before the fixture is
        // destroyed. The profile hook is cleared too, or a later test's profile would start the
        // engine.
        AchievementManager::Now = [] { return Clock::now(); };
        ProfileManager::AchievementManagerInitialize = nullptr;
    }

    void UseDefinitions(const std::vector<std::string>& achievements, const std::vector<std::string>& properties) {
        // Static, so it keeps the root found at the first call. Later calls would otherwise find
        // the test folder that SetRoot put in place and copy from there.
        static const auto real = Platform::Resources::Root();
        const auto root = Platform::DataFolder::Path() / "res";
        // The new root replaces the old one as a whole, so the settings the game needs at a start
        // are copied along with the test's definitions.
        for (const char* name : {"SaveSettings.json", "RemoteConfigData.json"})
            Platform::AtomicFile::Write(root / name, *Platform::AtomicFile::Read(real / name));
        Platform::AtomicFile::Write(root / "Database/Achievement.json", List("ListAchievements", achievements));
        Platform::AtomicFile::Write(root / "Database/AchievementProperty.json", List("ListProperty", properties));
        Platform::Resources::SetRoot(root);
    }

    // A start of the game: the profile loads and starts the engine.
    AchievementManager& Start() {
        // The order follows a real restart: the old scene goes, the preferences are read again,
        // then a new scene and the profile come up. Tests take the engine from each call's return
        // value instead of keeping the reference of an earlier start.
        Platform::SceneLoader::Shutdown();
        PreferenceStore::Reload();
        QFSceneManager::Instance();
        LoadTestScene(1, [](Platform::Scene&) {});
        ProfileManager::Instance().Initialize();
        EXPECT_TRUE(AchievementManager::Instance().IsInit());
        return AchievementManager::Instance();
    }
    // Asks the current engine, so it works after a restart without a new reference. The ID must be
    // a loaded one, as the result is used without a check.
    static bool Unlocked(const std::string& id) { return AchievementManager::Instance().GetAchievement(id)->Data().IsUnlocked; }
    static bool Claimed(const std::string& id) { return AchievementManager::Instance().GetAchievement(id)->Data().IsClaimed; }

    // One minute before midnight, so a small step of the clock already reaches the next day.
    Clock::time_point now = Local(2026, 12, 25, 23, 59);
};

TEST_F(AchievementManagerTest, FirstStartStoresTheDateAndKeepsThePackagedValues) {
    auto& engine = Start();
    EXPECT_EQ(PreferenceStore::GetString(AchievementManager::DAILY_ACHIEVEMENTS), "2026-12-25 23:59:00");
    EXPECT_EQ(engine.GetPropertyValue("stars"), 1);
    EXPECT_EQ(engine.GetPropertyValue("revive"), 0);
    // An unknown counter gives -1, which sets it apart from a known counter at 0.
    EXPECT_EQ(engine.GetPropertyValue("unknown"), -1);
    EXPECT_EQ(engine.GetAchievementData().size(), 4u);
    EXPECT_EQ(engine.GetAchievementData(AchievementTag::Daily).size(), 1u);
    EXPECT_EQ(engine.GetAchievementData().front().ID, "daily_revive") << "definition order";
    EXPECT_FALSE(ProfileManager::Instance().AchievementUserValue().empty());
}

TEST_F(AchievementManagerTest, OperatorsReachTheirTargetAndProgressFollowsTheCounter) {
    auto& engine = Start();
    struct Case {
        int revive;
        float progress;
        const char* text;
        bool unlocked;
    };
    // The steps pass the target of 3 and then fall back. At 5 both the progress and the text stay
    // at the target, 1.0 and "3/3"; at 0 they drop again while the achievement remains unlocked.
    const Case cases[] = {{1, 1.0f / 3, "1/3", false}, {2, 2.0f / 3, "2/3", false}, {3, 1.0f, "3/3", true},
                          {5, 1.0f, "3/3", true},      {0, 0.0f, "0/3", true}};
    std::vector<std::string> unlocked;
    // Registered before the first change, so it sees every unlock. The achievement "both" stays
    // out of the result: its 2 revives are reached, but stars does not change in this test.
    engine.OnAchievementUnlocked([&](Achievement::Achievement& a) { unlocked.push_back(a.Data().ID); });
    for (const Case& c : cases) {
        engine.SetPropertyValue("revive", c.revive);
        EXPECT_NEAR(engine.GetAchievementProgress("revive_a"), c.progress, 1e-6) << c.revive;
        EXPECT_EQ(engine.GetAchievementProgressString("revive_a"), c.text);
        EXPECT_EQ(Unlocked("revive_a"), c.unlocked) << "lowering a counter does not lock again";
    }
    EXPECT_EQ(engine.GetAchievementProgress("nope"), 0.0f);
    // An unknown achievement has no text at all, while its progress is 0.
    EXPECT_FALSE(engine.GetAchievementProgressString("nope"));
    // Both achievements on revive3 share one operator and both unlocked, once each.
    EXPECT_EQ(unlocked, (std::vector<std::string>{"revive_a", "revive_b"}));
}

TEST_F(AchievementManagerTest, EveryConditionIsNeeded) {
    auto& engine = Start();
    engine.LogAchievement("revive", 2, false);
    EXPECT_FALSE(Unlocked("both"));
    // An operator has seen nothing of its counter until the counter changes.
    EXPECT_NEAR(engine.GetAchievementProgress("both"), 0.5f, 1e-6);
    // The text adds the conditions up, 2 + 0 of 2 + 4. The progress above averages them instead:
    // 2/2 and 0/4 make 0.5, not 2/6.
    EXPECT_EQ(engine.GetAchievementProgressString("both"), "2/6");
    // The increase goes on from the packaged 1, so 1 + 3 reaches the target of 4.
    engine.IncreaseAchievementProperty("stars", 3);
    EXPECT_TRUE(Unlocked("both"));
    // False because "both" is unlocked and its reward not yet claimed. For the daily tag no
    // achievement is complete, so nothing waits there and the answer is true.
    EXPECT_FALSE(engine.IsAchievementCompletedHasClaimed());
    EXPECT_TRUE(engine.IsAchievementCompletedHasClaimed(AchievementTag::Daily));
    engine.IncreaseAchievementProperty("unknown", 3);  // ignored
}

TEST_F(AchievementManagerTest, ASoloUseOperatorTellsOnlyTheFirstAchievement) {
    // Both achievements have the same condition and differ from revive_a and revive_b of the usual
    // set in the solo flag. Without the flag a shared operator unlocks both; with it the second
    // one hears nothing, even though the counter has reached its target.
    UseDefinitions({Achievement("first", kOnce, {Condition("revive", 3, true)}, 1),
                    Achievement("second", kOnce, {Condition("revive", 3, true)}, 1)},
                   {Property("revive", kOnce)});
    auto& engine = Start();
    engine.LogAchievement("revive", 3, false);
    EXPECT_TRUE(Unlocked("first"));
    EXPECT_FALSE(Unlocked("second"));
}

TEST_F(AchievementManagerTest, AClaimPaysTheCoinsOnceAndSurvivesARestart) {
    auto& engine = Start();
    int coinNotices = 0, displayNotices = 0;
    EventDispatcher::Instance().RegisterListener(QFEventID::CoinChanged, [&](const std::any&) { ++coinNotices; });
    EventDispatcher::Instance().RegisterListener(QFEventID::AchievementDisplayStatus,
                                                 [&](const std::any&) { ++displayNotices; });
    const int before = ProfileManager::Instance().Coin();
    engine.LogAchievement("revive", 3, true);
    // Copied on purpose: its IsClaimed stays false after the first claim, so the repeat below pays
    // nothing only if the engine looks at its own record and not at the argument.
    const auto stale = engine.GetAchievement("revive_a")->Data();
    engine.ClaimAchievement(stale);
    engine.ClaimAchievement(stale);  // a copy taken before the claim pays nothing either
    engine.ClaimAchievement(engine.GetAchievement("revive_a")->Data());
    // The achievement also carries a reward of 1000 of another type, so paying both would give
    // 1050.
    EXPECT_EQ(ProfileManager::Instance().Coin(), before + 50) << "only the coin reward is paid";
    // Three claims were made, and just the one that paid sent notices.
    EXPECT_EQ(coinNotices, 1);
    EXPECT_EQ(displayNotices, 1);
    EXPECT_TRUE(Claimed("revive_a"));
    // revive_b unlocked at the same moment from the same counter, but each achievement is claimed
    // by itself.
    EXPECT_FALSE(Claimed("revive_b"));

    // From 23:59 on the 25th this is 01:59 on the 26th, so the start below is the first of a new
    // day.
    now += std::chrono::hours(2);  // the next day: once achievements are not reset
    auto& again = Start();
    EXPECT_EQ(ProfileManager::Instance().Coin(), before + 50);
    EXPECT_TRUE(Claimed("revive_a"));
    EXPECT_TRUE(Unlocked("revive_a")) << "worked out again from the saved counter";
    EXPECT_EQ(again.GetPropertyValue("revive"), 3);
    // Taken from the new engine, so it proves that the claim itself was saved and not just the
    // coins.
    again.ClaimAchievement(again.GetAchievement("revive_a")->Data());
    EXPECT_EQ(ProfileManager::Instance().Coin(), before + 50);
}

TEST_F(AchievementManagerTest, TheDailyResetComesOnceOnTheFirstStartOfANewDay) {
    auto& engine = Start();  // 23:59 on the 25th
    engine.LogAchievement("daily_play", 2, false);
    engine.LogAchievement("revive", 3, false);
    engine.ClaimAchievement(engine.GetAchievement("daily_revive")->Data());
    ASSERT_TRUE(Claimed("daily_revive"));

    // The reset goes by the calendar date and not by 24 hours passed.
    now = Local(2026, 12, 26, 0, 1);  // two minutes later, past midnight
    auto& next = Start();
    EXPECT_FALSE(Unlocked("daily_revive"));
    EXPECT_FALSE(Claimed("daily_revive"));
    EXPECT_EQ(next.GetPropertyValue("daily_play"), 0);
    EXPECT_TRUE(Unlocked("revive_a")) << "once achievements are untouched";
    EXPECT_EQ(next.GetPropertyValue("revive"), 3);
    // The stored date moves on with the reset, which is what keeps a later start on the same day
    // from resetting again.
    EXPECT_EQ(PreferenceStore::GetString(AchievementManager::DAILY_ACHIEVEMENTS), "2026-12-26 00:01:00");

    // Later the same day: no second reset.
    next.LogAchievement("daily_play", 2, false);
    next.ClaimAchievement(next.GetAchievement("daily_revive")->Data());
    // Almost 22 hours after the last start but still the 26th, so the claim, the unlock and the
    // counter must all remain.
    now = Local(2026, 12, 26, 22, 0);
    auto& later = Start();
    EXPECT_TRUE(Claimed("daily_revive"));
    EXPECT_TRUE(Unlocked("daily_revive"));
    EXPECT_EQ(later.GetPropertyValue("daily_play"), 2);

    // A clock set back a day resets nothing; an unreadable date counts as now.
    now = Local(2026, 12, 25, 12, 0);
    Start();
    EXPECT_TRUE(Claimed("daily_revive"));
    PreferenceStore::SetString(AchievementManager::DAILY_ACHIEVEMENTS, "not a date");
    now = Local(2026, 12, 28, 12, 0);
    // The clock now reads two days after the last reset. If the unreadable text were taken for an
    // old date, this start would reset the daily achievement and the claim would be lost.
    Start();
    EXPECT_TRUE(Claimed("daily_revive"));
}

TEST_F(AchievementManagerTest, SavedTextsThatDoNotParseGiveAFirstStartsState) {
    auto& engine = Start();
    engine.LogAchievement("revive", 3, true);
    auto& profile = ProfileManager::Instance();
    // Both texts are cut short so that neither parses, and then saved, so the next start reads
    // them back from the profile.
    profile.AchievementUserValue("{broken");
    profile.AchievementPropertiesValue("[1,2");
    profile.SaveLocalUserData(true);
    auto& again = Start();
    EXPECT_EQ(again.GetPropertyValue("revive"), 0);
    // This differs from a truly first start, where stars takes its packaged 1.
    EXPECT_EQ(again.GetPropertyValue("stars"), 0) << "every counter from the unreadable list starts at 0";
    EXPECT_FALSE(Unlocked("revive_a"));
}

TEST_F(AchievementManagerTest, ASavedListWithoutACounterSetsItToZero) {
    // Here stars is packaged as 5 for both its initial and current value, so a 0 after the restart
    // can come from neither.
    UseDefinitions({Achievement("a", kOnce, {Condition("stars", 9)}, 1)},
                   {Property("revive", kOnce), Property("stars", kOnce, 5, 5)});
    auto& engine = Start();
    engine.SetPropertyValue("revive", 4);
    engine.SaveAchievementData();
    auto& profile = ProfileManager::Instance();
    // Replaces the list just saved with one that names revive alone, as a save from before stars
    // was defined would look.
    profile.AchievementPropertiesValue(R"({"ListProperty":[{"ID":"revive","CurrentValue":4}]})");
    profile.SaveLocalUserData(true);
    auto& again = Start();
    EXPECT_EQ(again.GetPropertyValue("revive"), 4);
    EXPECT_EQ(again.GetPropertyValue("stars"), 0);
}

TEST_F(AchievementManagerTest, BadDefinitionsAreRefusedWithALogLineAndTheRestLoaded) {
    // Each list mixes usable entries with broken ones: a repeated ID and an empty ID in both, and
    // an achievement with one known and one unknown counter. That last one is refused as a whole,
    // not kept with its good condition.
    UseDefinitions(
        {Achievement("good", kOnce, {Condition("revive", 1)}, 5), Achievement("good", kOnce, {Condition("revive", 9)}, 9),
         Achievement("ghost", kOnce, {Condition("revive", 1), Condition("no_such_counter", 1)}, 5),
         Achievement("", kOnce, {Condition("revive", 1)}, 5), Achievement("also_good", kDaily, {Condition("revive", 2)}, 5)},
        {Property("revive", kOnce, 0), Property("revive", kOnce, 7), Property("", kOnce)});
    std::vector<std::string> errors;
    // Keeps error lines and drops lower levels, so the count below is not disturbed by other
    // messages.
    Platform::Log::SetSink([&](Platform::Log::Level level, std::string_view m) {
        if (level == Platform::Log::Level::Error) errors.emplace_back(m);
    });
    auto& engine = Start();
    // The sink refers to a local vector and must be removed before the test ends.
    Platform::Log::SetSink({});
    std::vector<std::string> ids;
    for (const auto& a : engine.GetAchievementData()) ids.push_back(a.ID);
    EXPECT_EQ(ids, (std::vector<std::string>{"good", "also_good"}));
    EXPECT_EQ(engine.GetPropertyValue("revive"), 0) << "the first definition stays";
    // Counters are read before achievements, so the errors come in this order: the second revive,
    // the counter without ID, the second "good", "ghost" and the achievement without ID.
    ASSERT_EQ(errors.size(), 5u);
    EXPECT_NE(errors[0].find("\"revive\" is defined twice"), std::string::npos) << errors[0];
    EXPECT_NE(errors[3].find("no_such_counter"), std::string::npos) << errors[3];
    // One revive is enough for the first definition of "good"; the refused second one asked for 9.
    engine.LogAchievement("revive", 1, false);
    EXPECT_TRUE(Unlocked("good"));
}

TEST_F(AchievementManagerTest, APackagedFileThatDoesNotParseLeavesAnEmptyEngine) {
    const auto root = Platform::DataFolder::Path() / "res";
    // Overwrites the file that SetUp wrote and leaves the counter definitions alone. That is why
    // revive still answers 0 below, and not the -1 of an unknown counter.
    Platform::AtomicFile::Write(root / "Database/Achievement.json", "{\"ListAchievements\": [");
    std::vector<std::string> errors;
    Platform::Log::SetSink([&](Platform::Log::Level, std::string_view m) { errors.emplace_back(m); });
    auto& engine = Start();
    Platform::Log::SetSink({});
    EXPECT_TRUE(engine.GetAchievementData().empty());
    EXPECT_EQ(engine.GetPropertyValue("revive"), 0);
    ASSERT_FALSE(errors.empty());
    // The parse failure must be the first message, before anything that follows from it.
    EXPECT_NE(errors.front().find("does not parse"), std::string::npos) << errors.front();
}

TEST_F(AchievementManagerTest, TheGameFeedsItsCounters) {
    // No achievements are defined, so the counters are shown to move by themselves, fed by the
    // profile and by events.
    UseDefinitions({}, {Property(AchievementID::PLAY_SONG, kOnce), Property(AchievementID::DAILY_PLAY_SONG, kDaily),
                        Property(AchievementID::GET_STAR, kOnce), Property(AchievementID::DAILY_3_STAR, kDaily),
                        Property(AchievementID::UNLOCK_SONG, kOnce), Property(AchievementID::SIGNIN_SOCIAL, kOnce)});
    auto& engine = Start();
    auto& profile = ProfileManager::Instance();
    // The fields are song, score and stars. The star counter grows by what a save adds to the
    // song's best: 2, then 1 more, then 0, and 1 for the other song, 4 in all.
    profile.SaveSongScore(SongScoreDataModel{4, 1000, 2});
    profile.SaveSongScore(SongScoreDataModel{4, 900, 3});
    profile.SaveSongScore(SongScoreDataModel{4, 800, 3});  // no better: played, but no new star
    profile.SaveSongScore(SongScoreDataModel{5, 100, 1});
    EXPECT_EQ(engine.GetPropertyValue(AchievementID::PLAY_SONG), 4);
    EXPECT_EQ(engine.GetPropertyValue(AchievementID::DAILY_PLAY_SONG), 4);
    EXPECT_EQ(engine.GetPropertyValue(AchievementID::GET_STAR), 4) << "3 on song 4 and 1 on song 5";
    // Counts each play that ends with 3 stars, so the third save counts although it brought no new
    // star.
    EXPECT_EQ(engine.GetPropertyValue(AchievementID::DAILY_3_STAR), 2);
    SongDataModel song;
    song.ID = 9;
    song.Price.Type = static_cast<std::int32_t>(PriceType::Coin);
    profile.UnlockSong(song);
    // The repeat must leave the counter at 1, since the song is already owned.
    profile.UnlockSong(song);  // already owned
    EXPECT_EQ(engine.GetPropertyValue(AchievementID::UNLOCK_SONG), 1);
    EventDispatcher::Instance().PostEvent(QFEventID::OnlineSignInSuccess);
    EXPECT_EQ(engine.GetPropertyValue(AchievementID::SIGNIN_SOCIAL), 1);
    // The test saves nothing itself, so the values found after this start were saved while the
    // counters were fed.
    auto& again = Start();
    EXPECT_EQ(again.GetPropertyValue(AchievementID::PLAY_SONG), 4) << "fed counters are saved";
    EXPECT_EQ(again.GetPropertyValue(AchievementID::UNLOCK_SONG), 1);
}

// Parses the packaged files directly. The engine logs a bad definition and leaves it out, so a
// mistake in the data would be easy to miss in the game; here it fails a test and names the entry.
TEST(AchievementDefinitionsTest, ThePackagedSetLoadsWholeWithARewardForEach) {
    Quillfen::Achievement::AchievementModelList achievements;
    Quillfen::Achievement::PropertyModelList properties;
    ASSERT_TRUE(Platform::JsonRecord::FromText(*Platform::Resources::LoadText(AchievementManager::ACHIEVEMENT_DATA),
                                               achievements));
    ASSERT_TRUE(Platform::JsonRecord::FromText(*Platform::Resources::LoadText(AchievementManager::PROPERTY_DATA),
                                               properties));
    std::set<std::string> counters;
    // insert reports false for an ID that is already there, so this finds duplicates while it
    // collects the IDs.
    for (const auto& p : properties.ListProperty) EXPECT_TRUE(counters.insert(p.ID).second) << p.ID;
    // These are the counters the game's code feeds; if one had no definition, its feeding would be
    // ignored.
    for (const char* fed : {AchievementID::PLAY_SONG, AchievementID::REVIVE, AchievementID::UNLOCK_SONG,
                            AchievementID::GET_STAR, AchievementID::DAILY_3_STAR, AchievementID::SIGNIN_SOCIAL,
                            AchievementID::DAILY_PLAY_SONG})
        EXPECT_TRUE(counters.contains(fed)) << fed;
    std::set<std::string> ids;
    int daily = 0, once = 0;
    for (const auto& a : achievements.ListAchievements) {
        EXPECT_TRUE(ids.insert(a.ID).second) << a.ID;
        EXPECT_FALSE(a.Title.empty() || a.Description.empty()) << a.ID;
        ASSERT_FALSE(a.ListConditions.empty()) << a.ID;
        for (const auto& c : a.ListConditions) {
            EXPECT_TRUE(counters.contains(c.PropertyID)) << a.ID;
            // A target of 0 or less would ask nothing of the player.
            EXPECT_GT(c.TargetValue, 0) << a.ID;
        }
        // Rewards of other types may stand beside the coins but do not replace them.
        const bool paysCoins = std::any_of(a.ListReward.begin(), a.ListReward.end(), [](const auto& r) {
            return r.Type == RewardType::Coin && r.Value > 0;
        });
        EXPECT_TRUE(paysCoins) << a.ID;
        (a.Tag == AchievementTag::Daily ? daily : once) += 1;
        // A daily achievement must count on daily counters only, or the reset would wipe lifetime progress.
        if (a.Tag != AchievementTag::Daily) continue;
        for (const auto& c : a.ListConditions) {
            // A condition names its counter by ID alone, so the counter's tag has to be looked up
            // in the other list.
            for (const auto& p : properties.ListProperty) {
                if (p.ID == c.PropertyID) {
                    EXPECT_EQ(p.Tag, AchievementTag::Daily) << a.ID;
                }
            }
        }
    }
    // Lower bounds, so adding achievements does not break the test, while losing a large part of
    // the set does.
    EXPECT_GE(ids.size(), 12u);
    EXPECT_GE(daily, 3);
    EXPECT_GE(once, 3);
}

}  // namespace
