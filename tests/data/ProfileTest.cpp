/*
 * Tests how the player profile is loaded, changed and saved, mostly by comparing the profile in
 * memory with the record on disk. Setters save at once outside the level, while changes made in
 * the main game scene stay in memory until a later save. Where a test needs a fresh start it shuts
 * the scene loader down, which drops the singletons, and calls Profile again to load from the
 * file. A file that cannot be used is kept under another name before a new one is written.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "core/EventDispatcher.h"
#include "data/DataFixture.h"
#include "data/ProfileManager.h"
#include "data/QFPlayerPrefsDefine.h"
#include "platform/json/JsonRecord.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SaveFile.h"
#include "platform/storage/SaveKey.h"
#include "startup/QFSceneManager.h"

using namespace Quillfen;
using Platform::SaveFile;
namespace fs = std::filesystem;

namespace {

class ProfileTest : public QuillfenTest::DataFixture {
protected:
    // Initializes on every call, so the first call after a shutdown loads the profile from disk
    // again. Files and resources a test needs must be in place before that call.
    ProfileManager& Profile() {
        ProfileManager::Instance().Initialize();
        return ProfileManager::Instance();
    }
    // The sealed bytes on disk: a new nonce per write, so equal bytes mean nothing was written.
    static std::string FileBytes() {
        return Platform::AtomicFile::Read(*SaveFile::PathOf("user_data")).value_or("");
    }
    // Reads the file itself instead of asking ProfileManager, so a change that exists only in
    // memory does not show here.
    static UserDataModel OnDisk() {
        UserDataModel record;
        auto text = SaveFile::Load("user_data");
        EXPECT_TRUE(text && Platform::JsonRecord::FromText(*text, record));
        return record;
    }
    void EnterScene(SceneID scene) {
        // Asks for the scene manager before the load, so that it exists when the scene changes.
        QFSceneManager::Instance();
        LoadTestScene(static_cast<int>(scene), [](Platform::Scene&) {});
    }
};

}  // namespace

TEST_F(ProfileTest, FirstLaunchWritesANewProfileEvenInsideTheLevel) {
    // Inside the level, changes are normally held back from the file; creating a new profile is
    // the exception checked here.
    EnterScene(SceneID::MainGame);
    EXPECT_EQ(Profile().Coin(), 100);
    ASSERT_TRUE(SaveFile::Exists("user_data"));
    EXPECT_EQ(OnDisk().Coin, 100);
    // Pins the stored text with its member names and order, since existing profiles are read by
    // these names.
    EXPECT_EQ(
        SaveFile::Load("user_data").value(),
        R"({"ID":"","Name":"","Coin":100,"ListSongOwned":[],"ListSongFavorited":[],"IsRated":false,)"
        R"("ListHighScore":[],"AchievementUserValue":"","AchievementPropertiesValue":"","KeyCollected":0})");
}

TEST_F(ProfileTest, CoinChangesAreAnnouncedAndSavedUnchangedOnesAreNot) {
    auto& profile = Profile();
    int announced = 0;
    EventDispatcher::Instance().RegisterListener(QFEventID::CoinChanged,
                                                 [&](const std::any&) { ++announced; });
    const std::string before = FileBytes();
    // 100 is the amount a new profile already has, so this sets the same value again.
    profile.Coin(100);
    EXPECT_EQ(announced, 0);
    // Equal bytes prove that no save took place; even a save of the same record would have changed
    // them.
    EXPECT_EQ(FileBytes(), before);
    profile.Coin(140);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(OnDisk().Coin, 140);
}

TEST_F(ProfileTest, KeyCountsFromZeroToThree) {
    auto& profile = Profile();
    struct Step {
        int value, expected;
    };
    // A value outside 0 to 3 is refused, not clamped: after 1, setting 4 leaves 1, and after 3,
    // setting -1 leaves 3.
    const Step steps[] = {{1, 1}, {4, 1}, {3, 3}, {-1, 3}, {0, 0}};
    for (const Step& s : steps) {
        profile.KeyCollected(s.value);
        EXPECT_EQ(profile.KeyCollected(), s.expected) << s.value;
        EXPECT_EQ(OnDisk().KeyCollected, s.expected) << s.value;
    }
}

TEST_F(ProfileTest, ChangesInsideTheLevelReachTheFileWithTheNextSaveOutsideIt) {
    auto& profile = Profile();
    EnterScene(SceneID::MainGame);
    profile.KeyCollected(2);
    EXPECT_EQ(profile.KeyCollected(), 2);
    // The getter already gives 2 while the file still holds the 0 of the new profile.
    EXPECT_EQ(OnDisk().KeyCollected, 0);
    EnterScene(SceneID::GameResult);
    // Saving the coins writes the whole record, so the key count held back in the level goes to
    // disk with it.
    profile.Coin(150);
    EXPECT_EQ(OnDisk().KeyCollected, 2);
    EXPECT_EQ(OnDisk().Coin, 150);
}

TEST_F(ProfileTest, BestScoresRiseFieldByField) {
    auto& profile = Profile();
    struct Step {
        SongScoreDataModel given;
        int score, star;
        bool saved;
    };
    // Score and stars are kept as separate maxima: 500 with 1 star followed by 300 with 2 stars
    // gives 500 with 2 stars. A result that raises neither must not cause a write.
    const Step steps[] = {
        {{7, 500, 1}, 500, 1, true},  // first result of the song
        {{7, 300, 2}, 500, 2, true},  // lower score, more stars: only the stars rise
        {{7, 400, 2}, 500, 2, false},
        {{7, 900, 0}, 900, 2, true},
    };
    for (const Step& s : steps) {
        const std::string before = FileBytes();
        profile.SaveSongScore(s.given);
        EXPECT_EQ(profile.GetScoreOfSong(7), s.score);
        EXPECT_EQ(profile.GetStarOfSong(7), s.star);
        EXPECT_EQ(FileBytes() != before, s.saved);
    }
    profile.SaveSongScore({8, 10, 3});
    // Adds the best stars of both songs: 2 for song 7 and 3 for song 8.
    EXPECT_EQ(profile.GetTotalStar(), 5);
    // A song without a result counts as 0 stars.
    EXPECT_EQ(profile.GetStarOfSong(99), 0);
}

TEST_F(ProfileTest, FreeSongsAreOwnedAndFavouritesToggle) {
    auto& profile = Profile();
    // Songs of price types 3 and 4 are owned without an entry, and unlocking them must not add one
    // to the list.
    for (int type : {3, 4}) {
        SongDataModel song;
        song.ID = 10 + type;
        song.Price = ItemPrice(type, 0);
        EXPECT_TRUE(profile.IsOwnSong(song));
        profile.UnlockSong(song);
    }
    EXPECT_TRUE(profile.UserData.ListSongOwned.empty());
    SongDataModel coinSong;
    coinSong.ID = 5;
    coinSong.Price = ItemPrice(2, 200);
    EXPECT_FALSE(profile.IsOwnSong(coinSong));
    profile.UnlockSong(coinSong);
    // Unlocking a second time must not add the ID twice.
    profile.UnlockSong(coinSong);
    EXPECT_EQ(OnDisk().ListSongOwned, std::vector<std::int32_t>{5});

    // Each call flips the state of one song: 3 on, 4 on, then 3 off again, which leaves only 4 in
    // the file.
    profile.ChangeSongFavoriteStatus(3);
    profile.ChangeSongFavoriteStatus(4);
    EXPECT_TRUE(profile.IsFavoritedSong(3));
    profile.ChangeSongFavoriteStatus(3);
    EXPECT_FALSE(profile.IsFavoritedSong(3));
    EXPECT_EQ(OnDisk().ListSongFavorited, std::vector<std::int32_t>{4});
}

TEST_F(ProfileTest, DailyRewardShownTodayCountsCalendarDays) {
    // Fixes the local time zone. The times below are built in UTC, and on a machine in another
    // zone they could fall on a different calendar day.
    setenv("TZ", "UTC", 1);
    tzset();
    auto at = [](int y, int mo, int d, int h, int mi) {
        std::tm t{};
        // The tm structure counts years from 1900 and months from 0.
        t.tm_year = y - 1900;
        t.tm_mon = mo - 1;
        t.tm_mday = d;
        t.tm_hour = h;
        t.tm_min = mi;
        return ProfileManager::Clock::from_time_t(timegm(&t));
    };
    auto& profile = Profile();
    const auto newYear = at(2027, 1, 1, 0, 30);
    struct Case {
        std::string stored;
        bool shownToday;
    };
    // The day decides, not the time passed: 23:50 on 31 December is only 40 minutes before the
    // moment asked about, yet it is another day, while 00:01 on 1 January is the same day.
    const Case cases[] = {
        {"", false},
        {ProfileManager::DateTimeText(at(2026, 12, 31, 23, 50)), false},
        {ProfileManager::DateTimeText(at(2027, 1, 1, 0, 1)), true},
        {ProfileManager::DateTimeText(at(2027, 1, 3, 9, 0)), true},  // a later date counts as today
        {"not a date", true},                                        // unreadable: taken as now
    };
    for (const Case& c : cases) {
        Platform::PreferenceStore::SetString(QFPlayerPrefsDefine::DAILY_REWARD_SHOW, c.stored);
        EXPECT_EQ(profile.IsTodayShowDailyRewardAuto(newYear), c.shownToday) << c.stored;
    }
}

TEST_F(ProfileTest, ADamagedProfileIsKeptAsideBeforeAFreshOneIsWritten) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> damage;
    };
    const Case cases[] = {
        {"one byte flipped",
         [](std::string bytes) {
             // Changing one bit in the middle keeps the length, so only a check of the contents
             // can notice the damage.
             bytes[bytes.size() / 2] ^= 0x01;
             return bytes;
         }},
        {"truncated", [](const std::string& bytes) { return bytes.substr(0, 10); }},
        {"empty", [](const std::string&) { return std::string(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, including its kept copy.
        fs::remove_all(Platform::DataFolder::Path());
        // An amount no new profile has, so a later 100 shows that the damaged file was not used.
        Profile().Coin(4321);
        // Drops the profile in memory; otherwise the next Profile call would not have to read the
        // damaged file.
        Platform::SceneLoader::Shutdown();
        const std::string damaged = c.damage(FileBytes());
        Platform::AtomicFile::Write(*SaveFile::PathOf("user_data"), damaged);

        auto& profile = Profile();
        EXPECT_EQ(profile.Coin(), 100);
        ASSERT_TRUE(profile.KeptAsideFile().has_value());
        // The kept copy must hold exactly the damaged bytes, so it is compared raw and not opened
        // as a save.
        EXPECT_EQ(Platform::AtomicFile::Read(Platform::DataFolder::Path() / *profile.KeptAsideFile()).value(),
                  damaged);
        EXPECT_EQ(OnDisk().Coin, 100);
        Platform::SceneLoader::Shutdown();
    }
}

TEST_F(ProfileTest, AProfileThatIsNoRecordIsKeptAsideToo) {
    // This file opens normally but holds an array where the profile needs an object, so the
    // failure comes from reading the record and not from damaged bytes.
    ASSERT_TRUE(SaveFile::Save("user_data", "[1, 2, 3]"));
    auto& profile = Profile();
    ASSERT_TRUE(profile.KeptAsideFile().has_value());
    EXPECT_EQ(SaveFile::Load(*profile.KeptAsideFile()).value(), "[1, 2, 3]");
    EXPECT_EQ(profile.Coin(), 100);
}

TEST_F(ProfileTest, MembersMissingFromTheFileKeepTheValuesOfANewProfile) {
    // Moves the starting coins from 100 to 50, so the check below can tell a new profile's amount
    // from a fixed default. It has to happen before Profile reads the record.
    UseResources({{"RemoteConfigData.json", RemoteRecord({{"FirstTimeCoin", "50"}})}});
    ASSERT_TRUE(SaveFile::Save("user_data", R"({"Name":"Ana","ListSongOwned":[2],"Unknown":true})"));
    auto& profile = Profile();
    EXPECT_FALSE(profile.KeptAsideFile().has_value());
    EXPECT_EQ(profile.Name(), "Ana");
    EXPECT_EQ(profile.UserData.ListSongOwned, std::vector<std::int32_t>{2});
    EXPECT_EQ(profile.Coin(), 50);
    EXPECT_EQ(profile.KeyCollected(), 0);
}

// A child process saves without pause and is killed at a different point each round; the parent
// then reads the file. This relies on a save replacing the file as a whole, so that either the old
// or the new record is found.
TEST_F(ProfileTest, KillingTheGameWhileItSavesNeverLeavesAnUnreadableProfile) {
    ASSERT_NE(Platform::SaveKey::Default(), nullptr);  // derived once, before the children fork
    Profile().Coin(1);
    int lastSeen = 1;
    for (int round = 0; round < 40; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            UserDataModel record;
            // Amounts only rise, starting above the last one seen, so the parent can tell that the
            // file never went back to an older record.
            for (int coin = lastSeen + 1;; ++coin) {
                record.Coin = coin;
                SaveFile::Save("user_data", Platform::JsonRecord::ToText(record));
                // Reports one finished save per byte. The child leaves with _exit, so it does not
                // run the exit handlers it inherited from the test process.
                if (write(ready[1], "s", 1) != 1) _exit(0);
            }
        }
        // The parent's write end must be closed, or read would wait forever if the child ended
        // early.
        close(ready[1]);
        // Let the child finish a varying number of saves, then kill it wherever it is.
        char buf[64];
        // Waits for 1 to 5 finished saves: round 0 waits for one, round 4 for five, and round 5
        // for one again.
        for (int got = 0; got < 1 + round % 5;) {
            const ssize_t n = read(ready[0], buf, std::min<std::size_t>(sizeof buf, 1 + round % 5 - got));
            if (n <= 0) break;
            got += static_cast<int>(n);
        }
        kill(child, SIGKILL);
        // Waits until the child is really gone, so that nothing writes to the file while it is
        // checked.
        waitpid(child, nullptr, 0);
        close(ready[0]);

        UserDataModel record;
        auto text = SaveFile::Load("user_data");
        ASSERT_TRUE(text.has_value()) << "round " << round;
        ASSERT_TRUE(Platform::JsonRecord::FromText(*text, record)) << "round " << round;
        // The same as at least lastSeen.
        EXPECT_GT(record.Coin, lastSeen - 1);
        lastSeen = record.Coin;
    }
    // Only the profile and its aside copies may be there: no temporary file was taken for one.
    Platform::SceneLoader::Shutdown();
    EXPECT_EQ(Profile().Coin(), lastSeen);
    EXPECT_FALSE(Profile().KeptAsideFile().has_value());
}

TEST_F(ProfileTest, ASaveOnAFullDiskLeavesThePreviousProfile) {
    auto& profile = Profile();
    profile.Coin(300);
    // By default this signal ends the process, and the test with it.
    signal(SIGXFSZ, SIG_IGN);  // writes past the limit fail with EFBIG instead
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Only the soft limit is lowered to 16 bytes, too few for the profile. The hard limit stays,
    // so the old value can be set again.
    rlimit tiny{16, saved.rlim_max};
    setrlimit(RLIMIT_FSIZE, &tiny);
    profile.Coin(400);
    const bool written = profile.SaveLocalUserData(true);
    // Restored before any check, because the limit covers every file this process writes.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(written);
    // A failed save does not undo the change in memory; the new amount is only missing from the
    // file.
    EXPECT_EQ(profile.Coin(), 400);
    EXPECT_EQ(OnDisk().Coin, 300);
}

TEST_F(ProfileTest, AnUnreadableFavouriteListIsKeptAsideAndTheRestOfTheProfileStays) {
    // In turn: a text in place of the list, a text inside it, a fraction, a nested list, and a
    // number too large for 32 bits. One bad entry makes the whole list unreadable, even beside
    // good ones.
    const char* lists[] = {R"("ListSongFavorited":"1,2")", R"("ListSongFavorited":[1,"x",3])",
                           R"("ListSongFavorited":[1,2.5])", R"("ListSongFavorited":[1,[2]])",
                           R"("ListSongFavorited":[99999999999])"};
    for (const char* list : lists) {
        SCOPED_TRACE(list);
        fs::remove_all(Platform::DataFolder::Path());
        const std::string text = std::string(R"({"Coin":777,"ListSongOwned":[5],)") + list + "}";
        ASSERT_TRUE(SaveFile::Save("user_data", text));
        auto& profile = Profile();
        EXPECT_EQ(profile.Coin(), 777);
        EXPECT_TRUE(profile.ListSongFavorite().empty());
        ASSERT_TRUE(profile.KeptAsideFile().has_value());
        // The copy holds the complete old text, so the favourites dropped from the profile can
        // still be found there.
        EXPECT_EQ(SaveFile::Load(*profile.KeptAsideFile()).value(), text);
        EXPECT_EQ(OnDisk().Coin, 777) << "the profile is written again without the favourites";
        EXPECT_EQ(OnDisk().ListSongOwned, std::vector<std::int32_t>{5});
        Platform::SceneLoader::Shutdown();
    }
}

TEST_F(ProfileTest, AReadableFavouriteListIsKept) {
    ASSERT_TRUE(SaveFile::Save("user_data", R"({"Coin":7,"ListSongFavorited":[3,1]})"));
    auto& profile = Profile();
    // The order of the file is kept, not sorted.
    EXPECT_EQ(profile.ListSongFavorite(), (std::vector<std::int32_t>{3, 1}));
    EXPECT_FALSE(profile.KeptAsideFile().has_value());
}
