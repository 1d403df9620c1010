// The store's reads for the web pages, the same on both engines.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <functional>

#include "platform/storage/DataFolder.h"
#include "service/ServiceFixture.h"

namespace QuillfenTest {
namespace {

using Quillfen::Service::ScoreRow;

// Gives these cases their own suite name for the instantiation further down.
class StorePagesTest : public ServiceFixture {};

// Takes the user out of each entry's stored text, keeping the order of the rows, so that pages can
// be compared as lists of ids.
std::vector<std::string> Users(const std::vector<ScoreRow>& rows) {
    std::vector<std::string> users;
    for (const ScoreRow& r : rows) {
        // The 10 is the length of "UserID":" with its quotes and colon, so the position lands on
        // the first character of the id. An entry without that text would give a meaningless
        // position.
        const std::size_t at = r.Entry.find("\"UserID\":\"") + 10;
        users.push_back(r.Entry.substr(at, r.Entry.find('"', at) - at));
    }
    return users;
}

TEST_P(StorePagesTest, PagesRanksAndSongsFollowTheBoardsOrder) {
    StartService();
    auto& store = m_service->Store();
    // Ties are ordered by user id, the larger first, as the game's board is.
    const std::pair<const char*, int> entries[] = {{"a", 50}, {"b", 70}, {"c", 70}, {"d", 10}, {"e", 90}, {"f", 70}};
    for (const auto& [user, score] : entries) store.WriteScore(9, user, score, Entry(user, 9, score));
    store.WriteScore(3, "a", 1, Entry("a", 3, 1));
    store.WriteScore(-2, "a", 1, Entry("a", -2, 1));
    store.WriteScore(9, "d", 95, Entry("d", 9, 95));  // replaced: now first

    // Scores 95, 90, three times 70, then 50. The tie at 70 runs f, c, b.
    const std::vector<std::string> order{"d", "e", "f", "c", "b", "a"};
    EXPECT_EQ(Users(store.ScoresPage(9, 0, 10)), order);
    EXPECT_EQ(Users(store.ScoresPage(9, 2, 3)), (std::vector<std::string>{"f", "c", "b"}));
    // Offset 6 is just past the six entries. That, a count of 0 and a song without scores all give
    // an empty page, not an error.
    EXPECT_TRUE(store.ScoresPage(9, 6, 5).empty());
    EXPECT_TRUE(store.ScoresPage(9, 0, 0).empty());
    EXPECT_TRUE(store.ScoresPage(4, 0, 5).empty());
    // The pages, the ranks and this list must agree place by place. Ranks start at 0, so d is at 0
    // and a at 5.
    const auto top = store.HighestScores(9, 6);
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(store.ScoreRank(9, order[i]), i) << order[i];
        EXPECT_EQ(store.ScoresPage(9, i, 1).front().Entry, top[i]);
    }
    EXPECT_FALSE(store.ScoreRank(9, "zz").has_value());
    EXPECT_FALSE(store.ScoreRank(4, "a").has_value());
    EXPECT_GT(store.ScoresPage(9, 0, 1).front().WrittenAt, 1700000000);
    // Ascending, with the negative id first, and each song once although song 9 has six entries.
    EXPECT_EQ(store.ScoredSongs(), (std::vector<std::int32_t>{-2, 3, 9}));
}

TEST_P(StorePagesTest, AccountNamesAndEventsAreReadBack) {
    StartService();
    auto& store = m_service->Store();
    Quillfen::Service::AccountRecord account;
    account.Name = "zoe";
    account.SaltHex = "00";
    account.HashHex = "11";
    account.Iterations = 1000;
    const auto id = store.CreateAccount(account);
    ASSERT_TRUE(id.has_value());
    // Ids that are unknown, not numeric or empty are left out of the result and do not spoil the
    // lookup of the valid one.
    EXPECT_EQ(store.AccountNames({*id, "999", "not-a-number", ""}), (std::map<std::string, std::string>{{*id, "zoe"}}));
    EXPECT_TRUE(store.AccountNames({}).empty());

    std::vector<Quillfen::Service::StoredEvent> events;
    for (int i = 0; i < 2500; ++i)
        events.push_back({"e" + std::to_string(i), i, "{\"id\":\"e" + std::to_string(i) + "\",\"name\":\"n\"}"});
    store.StoreEvents(events);
    std::size_t seen = 0, withLast = 0;
    store.ForEachEvent([&](std::string_view json) {
        ++seen;
        // The last event must turn up exactly once, with its text unchanged. The total alone would
        // not show an event skipped and another repeated.
        if (json == "{\"id\":\"e2499\",\"name\":\"n\"}") ++withLast;
    });
    EXPECT_EQ(seen, 2500u);
    EXPECT_EQ(withLast, 1u);
}

TEST_P(StorePagesTest, DeepPagesAndPlacesHoldTheirRanksWhileTheBoardChanges) {
    StartService();
    auto& store = m_service->Store();
    // Long runs of ties across the pages; a second store on the same data writes as another
    // service process would.
    std::vector<std::pair<std::int64_t, std::string>> board;
    // Writes to a store and makes the same change to the list, which serves as the expected board.
    // The user's old score is removed first because a user has one entry per song.
    auto write = [&](Quillfen::Service::ServiceStore& into, const std::string& user, std::int64_t score) {
        into.WriteScore(4, user, score, Entry(user, 4, score));
        std::erase_if(board, [&](const auto& e) { return e.second == user; });
        board.emplace_back(score, user);
    };
    // Scores 0 to 6 with 100 users each, so a page of 25 often lies wholly inside one tie.
    for (int i = 0; i < 700; ++i) write(store, "u" + std::to_string(i), i % 7);
    auto expectPages = [&](const char* when) {
        // Pairs compare by score and then by user, so sorting with greater puts high scores first
        // and, within a tie, the larger id first. Ids compare as text: "u99" comes before "u100".
        std::sort(board.begin(), board.end(), std::greater<>());
        // Offsets next to 256 and 512, and around the end. With 700 entries, 699 leaves one row,
        // and 700 and 5000 leave none.
        for (std::size_t offset : {0, 255, 256, 257, 300, 511, 512, 513, 680, 699, 700, 5000}) {
            std::vector<std::string> expected;
            for (std::size_t i = offset; i < std::min(board.size(), offset + 25); ++i) expected.push_back(board[i].second);
            EXPECT_EQ(Users(store.ScoresPage(4, offset, 25)), expected) << when << " at " << offset;
        }
        for (std::size_t rank : {0, 1, 255, 256, 257, 511, 512, 513, 699})
            EXPECT_EQ(store.ScoreRank(4, board[rank].second), rank) << when << " at " << rank;
    };
    expectPages("first read");
    // Nothing was written in between, so a repeated read must give the same pages and ranks.
    expectPages("read again");
    write(store, "u500", 100);  // from deep down to the top
    write(store, "new", 3);     // a new entry in the middle of a tie
    expectPages("after writes here");
    // The first store stays open and has already served these pages, so its next answers must take
    // in a write it did not make.
    auto other = Quillfen::Service::OpenStore(StoreAddress());
    write(*other, "u9", -1);  // from the top half to the last rank
    expectPages("after a write by another process");
}

INSTANTIATE_TEST_SUITE_P(Engines, StorePagesTest, ::testing::Values("sqlite", "redis"));

}  // namespace
}  // namespace QuillfenTest

namespace QuillfenTest {
namespace {

TEST(SqliteStoreFileTest, AFileFromBeforeThePagesKeepsItsBoards) {
    const std::string file = (Quillfen::Platform::DataFolder::Path() / "old.sqlite").string();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Builds by hand a scores table with no column for the time of writing, then lets OpenStore
    // take the file over with its rows in place.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE scores(song_id INTEGER NOT NULL, user_id TEXT NOT NULL, score INTEGER NOT NULL, "
                           "entry TEXT NOT NULL, PRIMARY KEY(song_id, user_id)) WITHOUT ROWID;"
                           "INSERT INTO scores VALUES(1, 'a', 5, '{\"UserID\":\"a\"}'), (1, 'b', 7, '{\"UserID\":\"b\"}'),"
                           "(2, 'a', 1, '{\"UserID\":\"a\"}');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    auto store = Quillfen::Service::OpenStore("sqlite:" + file);
    EXPECT_EQ(store->ScoreCount(1), 2u);
    EXPECT_EQ(store->ScoreCount(2), 1u);
    const auto rows = store->ScoresPage(1, 0, 5);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Entry, "{\"UserID\":\"b\"}");
    // The old table held no time for its rows, so they read as 0.
    EXPECT_EQ(rows[0].WrittenAt, 0);
    // New entries count, replaced ones do not.
    store->WriteScore(1, "c", 9, "{\"UserID\":\"c\"}");
    store->WriteScore(1, "a", 8, "{\"UserID\":\"a\"}");
    // Two old entries plus the new c make 3. The write for a replaces its score of 5 and must not
    // be counted again.
    EXPECT_EQ(store->ScoreCount(1), 3u);
    // Closes the store so that the count below comes from the file. Opening it a second time must
    // not count the old rows twice.
    store.reset();
    EXPECT_EQ(Quillfen::Service::OpenStore("sqlite:" + file)->ScoreCount(1), 3u);
}

}  // namespace
}  // namespace QuillfenTest
