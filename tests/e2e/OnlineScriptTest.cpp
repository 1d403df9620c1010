// Two players on one shared service, as two devices would be: bob signs in with the account
// command and plays the first song; alice signs in through the settings' account popup (a wrong
// password first), plays the same song and finds both scores, with avatars, on its leaderboard.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/engine/Resources.h"
#include "platform/json/JsonDocument.h"
#include "platform/storage/DataFolder.h"
#include "service/GameService.h"
#include "support/ChartFixtures.h"

using Quillfen::Platform::JsonDocument;
using QuillfenTest::CommandResult;
using QuillfenTest::RunQuillfen;
using QuillfenTest::WriteTempFile;
namespace fs = std::filesystem;

namespace {

class OnlineScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("QUILLFEN_OFFLINE", "0", 1);
        Quillfen::Service::GameServiceOptions options;
        options.Secret = "e2e-test-secret-of-at-least-thirty-two-bytes";
        options.SongsFolder = Quillfen::Platform::Resources::Root();
        options.PasswordIterations = 1000;
        options.Threads = 8;
        options.KeepAliveRequests = 1;
        options.LogRequests = false;
        const fs::path db = Quillfen::Platform::DataFolder::Path() / "shared.sqlite";
        m_service = std::make_unique<Quillfen::Service::GameService>(Quillfen::Service::OpenStore("sqlite:" + db.string()),
                                                                    options);
        std::string error;
        ASSERT_TRUE(m_service->Bind("127.0.0.1", 0, error)) << error;
        m_service->Start();
        m_url = "http://127.0.0.1:" + std::to_string(m_service->Port());
    }
    void TearDown() override { m_service->Stop(); }

    // The game on one player's device: its own data folder, the shared service.
    CommandResult On(const std::string& player, const std::string& arguments, const std::string& input = "") {
        const fs::path folder = Quillfen::Platform::DataFolder::Path() / player;
        fs::create_directories(folder);
        const std::string stdinFile = input.empty() ? "" : " < " + WriteTempFile(player + "-input", input + "\n");
        return RunQuillfen("--data-dir " + folder.string() + " --online " + m_url + " " + arguments + stdinFile);
    }
    static fs::path Folder(const std::string& player) { return Quillfen::Platform::DataFolder::Path() / player; }

    std::unique_ptr<Quillfen::Service::GameService> m_service;
    std::string m_url;
};

const char* kAliceSignsInAndPlays = R"(# home (the day's reward first: back closes it), settings, the account popup
wait scene MenuHome 10
wait popup UI_PopUp_DailyReward 5
key back
sleep 0.6
tap OnButtonSetting
wait popup UI_PopUp_Setting 2
sleep 0.6
expect text "Sign in"
tap OnButtonAccount
wait popup UI_PopUp_SignIn 2
sleep 0.6
# a wrong password is told as such, and the password field is emptied
tap OnInputName
type alice
tap OnInputPassword
type not-her-password
tap OnButtonSignIn
expect text "Wrong name or password"
tap OnInputPassword
type alice-password-1
tap OnButtonSignIn
expect text "Signed in as"
screenshot SHOTS/signed-in.png
# the settings show her name; the first song, played to its end, posts her score
tap OnButtonClose
sleep 0.6
expect text "alice"
tap OnButtonClose
sleep 0.6
tap OnButtonPlay
wait scene MainGame 30
autoplay on
wait scene GameResult 400
sleep 1
tap OnButtonHome
wait scene MenuHome 30
# the house ad of the way home closes itself
sleep 6
tap OnButtonLeaderboard
wait popup UI_PopUp_LeaderboardSong 2
expect text "bob"
sleep 1
screenshot SHOTS/leaderboard.png
)";

TEST_F(OnlineScriptTest, APlayerSignsInThroughTheAccountPopupAndSeesHerScoreBesideAnothers) {
    ASSERT_EQ(On("bob", "account create bob", "bob-password-1").exitCode, 0);
    ASSERT_EQ(On("bob", "account login bob", "bob-password-1").exitCode, 0);
    // Bob's first launch plays the first song; its result posts his score.
    const CommandResult bob = On("bob", "--headless --autoplay --max-seconds 200");
    ASSERT_EQ(bob.exitCode, 0) << bob.err;
    ASSERT_EQ(On("alice", "account create alice", "alice-password-1").exitCode, 0);

    // Alice has played before on her device: the splash opens home.
    std::ofstream(Folder("alice") / "preferences.json") << R"({"first_time_join_game":1})";
    const fs::path shots = Folder("shots");
    fs::create_directories(shots);
    std::string script = kAliceSignsInAndPlays;
    for (std::size_t at; (at = script.find("SHOTS")) != std::string::npos;) script.replace(at, 5, shots.string());
    const CommandResult run = On("alice", "script " + WriteTempFile("alice.txt", script) + " --headless");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("alice-password-1"), std::string::npos);
    EXPECT_EQ(run.err.find("alice-password-1"), std::string::npos);

    // Both on the board, as the service keeps it.
    const CommandResult board = On("alice", "leaderboard 1 --json");
    ASSERT_EQ(board.exitCode, 0) << board.err;
    const JsonDocument doc = JsonDocument::Parse(board.out);
    ASSERT_TRUE(doc.Ok() && doc.Root().IsArray()) << board.out;
    ASSERT_EQ(doc.Root().Size(), 2u) << board.out;
    std::string bobID;
    bool aliceOn = false;
    for (std::size_t i = 0; i < 2; ++i) {
        const auto entry = doc.Root().At(i);
        if (entry.Find("UserName").AsString() == "bob") bobID = std::string(entry.Find("UserID").AsString());
        aliceOn = aliceOn || entry.Find("UserName").AsString() == "alice";
    }
    EXPECT_TRUE(aliceOn) << board.out;
    ASSERT_FALSE(bobID.empty()) << board.out;
    // Bob's row drew his avatar, cached in her data folder under his id.
    EXPECT_TRUE(fs::exists(Folder("alice") / (bobID + ".png")));
    EXPECT_TRUE(fs::exists(shots / "leaderboard.png"));
}

}  // namespace
