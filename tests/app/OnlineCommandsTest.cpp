/*
 * Runs the built program's account, leaderboard and online commands one after another and checks
 * exit codes, output and error text. State passes between runs through the data folder: a login
 * made by one command is what the next command relies on, so the order inside a test matters.
 * Where a test needs scores of other players, it writes them straight into the service's SQLite
 * file and then reads them back through the leaderboard command.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/json/JsonDocument.h"
#include "platform/storage/DataFolder.h"
#include "service/SqliteStore.h"
#include "support/ChartFixtures.h"

namespace {

using QuillfenTest::RunQuillfen;
using QuillfenTest::WriteTempFile;
namespace fs = std::filesystem;

class OnlineCommandsTest : public ::testing::Test {
protected:
    // The commands talk to the in-process service on loopback.
    void SetUp() override { setenv("QUILLFEN_OFFLINE", "0", 1); }
    // Returns a shell input redirection, not the password itself: the password goes into a
    // temporary file with a closing newline, and the command reads it as its standard input.
    // Within a test each call uses its own file name.
    static std::string Password(const std::string& name, const std::string& password) {
        return " < " + WriteTempFile(name, password + "\n");
    }
    static fs::path Store() { return Quillfen::Platform::DataFolder::Path() / "online-service.sqlite"; }
};

TEST_F(OnlineCommandsTest, AccountsSignInAndTheLeaderboardShowsEveryone) {
    const std::string alicePassword = "alice-password-42";
    ASSERT_EQ(RunQuillfen("account create alice" + Password("a", alicePassword)).exitCode, 0);
    ASSERT_EQ(RunQuillfen("account create bob" + Password("b", "bob-password-42")).exitCode, 0);
    // A different password, so that the refusal can only come from the name being in use.
    const auto taken = RunQuillfen("account create alice" + Password("c", "another-password"));
    EXPECT_EQ(taken.exitCode, 1);
    EXPECT_NE(taken.err.find("taken"), std::string::npos) << taken.err;

    EXPECT_EQ(RunQuillfen("account login alice" + Password("d", "not-her-password")).exitCode, 1);
    const auto login = RunQuillfen("account login alice" + Password("e", alicePassword));
    ASSERT_EQ(login.exitCode, 0) << login.err;
    EXPECT_EQ(login.out, "signed in as alice (user 1)\n");
    const auto show = RunQuillfen("account show");
    EXPECT_NE(show.out.find("account: alice (user 1)"), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("online session: signed in"), std::string::npos) << show.out;

    {
        // The block closes the store before the next command opens the same database. The user ids
        // follow the order in which the accounts were created above: alice is 1 and bob is 2.
        Quillfen::Service::SqliteStore store(Store());
        // The lower score is written first, so bob's first place must come from sorting by score
        // and not from the order of writing.
        store.WriteScore(3, "1", 500, R"({"UserID":"1","UserName":"alice","SongID":3,"Score":500})");
        store.WriteScore(3, "2", 700, R"({"UserID":"2","UserName":"bob","SongID":3,"Score":700})");
    }
    const auto board = RunQuillfen("leaderboard 3");
    ASSERT_EQ(board.exitCode, 0) << board.err;
    std::istringstream lines(board.out);
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    // The rank fills three columns and two spaces follow, so "  1  bob" is 5 + 3 = 8 characters
    // and "  2  alice" is 5 + 5 = 10.
    EXPECT_EQ(first.substr(0, 8), "  1  bob");
    EXPECT_NE(first.find("700"), std::string::npos);
    EXPECT_EQ(second.substr(0, 10), "  2  alice");
    // The whole output is compared, so the order of the keys, the ids as strings, the scores as
    // numbers and the final newline are all part of the expected format.
    const auto json = RunQuillfen("leaderboard 3 --json");
    EXPECT_EQ(json.out,
              R"([{"rank":1,"UserID":"2","UserName":"bob","Score":700},{"rank":2,"UserID":"1","UserName":"alice","Score":500}])"
              "\n");

    // No file of the data folder holds the password as typed.
    for (const auto& entry : fs::recursive_directory_iterator(Quillfen::Platform::DataFolder::Path())) {
        // One-letter names are those given to Password above; such files hold typed passwords by
        // design and would make the search fail.
        if (!entry.is_regular_file() || entry.path().filename().string().size() == 1) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        EXPECT_EQ(bytes.str().find(alicePassword), std::string::npos) << entry.path();
    }

    EXPECT_EQ(RunQuillfen("account logout").exitCode, 0);
    EXPECT_NE(RunQuillfen("account show").out.find("not signed in"), std::string::npos);
}

TEST_F(OnlineCommandsTest, ALevelPlayedWhileSignedInPostsItsScoreBesideTheOthers) {
    ASSERT_EQ(RunQuillfen("account create carol" + Password("a", "carol-password")).exitCode, 0);
    ASSERT_EQ(RunQuillfen("account login carol" + Password("b", "carol-password")).exitCode, 0);
    {
        // Dora has no account here; only her score row exists. Her 10 points are the mark that
        // carol's autoplayed score has to beat to be listed first.
        Quillfen::Service::SqliteStore store(Store());
        store.WriteScore(1, "77", 10, R"({"UserID":"77","UserName":"dora","SongID":1,"Score":10})");
    }
    // The first launch plays the first song; the result screen posts the score.
    const auto play = RunQuillfen("--headless --autoplay --max-seconds 200");
    ASSERT_EQ(play.exitCode, 0) << play.err;
    const auto board = RunQuillfen("leaderboard 1 --json");
    ASSERT_EQ(board.exitCode, 0) << board.err;
    const auto doc = Quillfen::Platform::JsonDocument::Parse(board.out);
    ASSERT_TRUE(doc.Ok() && doc.Root().IsArray()) << board.out;
    ASSERT_EQ(doc.Root().Size(), 2u) << board.out;
    const auto top = doc.Root().At(0);
    EXPECT_EQ(top.Find("UserName").AsString(), "carol");
    std::int64_t score = 0;
    // GetInt64 fills score before the comparison on its right reads it.
    EXPECT_TRUE(top.Find("Score").GetInt64(score) && score > 10) << board.out;
    EXPECT_EQ(doc.Root().At(1).Find("UserName").AsString(), "dora");
}

TEST_F(OnlineCommandsTest, TheLeaderboardAsksForASignIn) {
    const auto r = RunQuillfen("leaderboard 3");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("sign in first"), std::string::npos) << r.err;
}

TEST_F(OnlineCommandsTest, TheServiceAddressIsASetting) {
    // Exit code 2 stands for an argument that is refused as such, 1 for a valid command that could
    // not be carried out.
    EXPECT_EQ(RunQuillfen("online ftp://example").exitCode, 2);
    EXPECT_EQ(RunQuillfen("online http://127.0.0.1:9").exitCode, 0);
    // A separate run prints the address, which shows that the setting was stored and not just
    // accepted.
    EXPECT_EQ(RunQuillfen("online").out, "online service: http://127.0.0.1:9\n");
    // Port 9 refuses: the service is not available.
    EXPECT_EQ(RunQuillfen("leaderboard 3").exitCode, 1);
    EXPECT_EQ(RunQuillfen("--online nonsense account show").exitCode, 2);
    EXPECT_EQ(RunQuillfen("online --clear").exitCode, 0);
    // With the address cleared, the commands fall back to the service inside the process.
    EXPECT_NE(RunQuillfen("account show").out.find("in this process"), std::string::npos);
}

}  // namespace
