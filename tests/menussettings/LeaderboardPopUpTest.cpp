/*
 * Checks the song leaderboard from its parts up to the whole popup. Ranking, row texts and avatar
 * colours are tested first with hand-made entries, then the popup is opened with no service
 * running and has to fall back on the profile. The online tests start a service on loopback, sign
 * players in, post scores and wait until the service has stored them before SetUp sends its query.
 * Answers and pictures arrive over later frames, so those tests step until a condition holds
 * instead of counting frames. The player signed in last is the one the popup's own row belongs to.
 */
#include <gtest/gtest.h>

#include "MenuPopUps.h"
#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "support/OnlineFixture.h"
#include "online/OnlineServicesManager.h"
#include "platform/engine/SceneLoader.h"
#include "platform/services/Translation.h"
#include "platform/ui/Text.h"
#include "support/LoopbackServer.h"
#include "ui/UIPopUpLeaderboardSong.h"
#include "ui/UIAvatarImage.h"
#include "ui/UIPopUpLeaderboardSongItem.h"
#include "platform/services/PngImage.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Image.h"
#include <filesystem>

using namespace Quillfen;
using namespace Quillfen::Platform;

namespace {

// Only the id and the name are filled in; the other fields keep their defaults.
SongDataModel Song(std::int32_t id, const char* name) {
    SongDataModel song;
    song.ID = id;
    song.Name = name;
    return song;
}

LeaderboardSongData Entry(const char* user, const char* name, std::int32_t song, std::int32_t score) {
    return {user, name, song, score};
}

TEST(LeaderboardRankTest, OnlyTheSongsEntriesHighestFirst) {
    // Entry x has the highest score but belongs to song 4, so it is dropped before ranking; the
    // rest come out as 50, 30, 10.
    const auto ranked = UIPopUpLeaderboardSong::Ranked(
        3, {Entry("a", "A", 3, 10), Entry("x", "X", 4, 999), Entry("b", "B", 3, 50), Entry("c", "C", 3, 30)});
    ASSERT_EQ(ranked.size(), 3u);
    EXPECT_EQ(ranked[0].UserID, "b");
    EXPECT_EQ(ranked[1].UserID, "c");
    EXPECT_EQ(ranked[2].UserID, "a");
    EXPECT_TRUE(UIPopUpLeaderboardSong::Ranked(3, {}).empty());
}

TEST(LeaderboardItemTest, APositionBelowZeroShowsAQuestionMark) {
    MenusTest::Screen screen;
    auto* item = SceneLoader::ActiveScene()->CreateNode("Row")->AddComponent<UIPopUpLeaderboardSongItem>();
    // The texts live on the stack and the row holds plain pointers to them, so they have to
    // outlast the row; Shutdown removes it before they go out of scope.
    Text texts[4];
    item->m_txtName = &texts[0];
    item->m_txtScore = &texts[1];
    item->m_txtIndex = &texts[2];
    item->m_txtAvatar = &texts[3];
    item->Setup(Entry("u1", "élodie", 1, 1234), -1);
    EXPECT_EQ(texts[2].text, "?");
    EXPECT_EQ(texts[1].text, "1234");
    // The initial is the first whole character of the name, two bytes here, not its first byte.
    EXPECT_EQ(texts[3].text, "é");
    // Leading blanks are skipped and the initial is raised to a capital, so "  bob" gives B.
    // Position 0 is still printed as a number: the question mark starts at -1.
    item->Setup(Entry("u1", "  bob", 1, 0), 0);
    EXPECT_EQ(texts[2].text, "0");
    EXPECT_EQ(texts[3].text, "B");
    SceneLoader::Shutdown();
}

TEST(LeaderboardItemTest, EachPlayerKeepsTheirOwnAvatarColour) {
    const Color a = UIPopUpLeaderboardSongItem::AvatarColor("alice-id");
    EXPECT_EQ(a.r, UIPopUpLeaderboardSongItem::AvatarColor("alice-id").r);
    const Color b = UIPopUpLeaderboardSongItem::AvatarColor("bob-id");
    // Two ids count as different when at least one channel differs; the colour depends on the id
    // alone, so the same id gives the same red again.
    EXPECT_TRUE(a.r != b.r || a.g != b.g || a.b != b.b);
    for (const Color c : {a, b}) {
        for (const float v : {c.r, c.g, c.b}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
        }
    }
}

TEST(LeaderboardPopUpTest, WithNoNameNoScoreAndNoServiceTheOwnRowShowsMeZeroAndAQuestionMark) {
    MenusTest::Screen screen;
    GameManager::Instance().Initialize();
    ProfileManager::Instance().Initialize();
    // No service was started, so the popup has only local data to show.
    auto* board = screen.OpenAt<UIPopUpLeaderboardSong>(UIPopUpLeaderboardSong::kResourcePath);
    ASSERT_NE(board, nullptr);
    board->SetUp(Song(5, "Night Drive"));
    EXPECT_EQ(board->m_txtSongName->text, "Night Drive");
    EXPECT_EQ(board->m_yourScore->m_txtName->text, "Me");
    EXPECT_EQ(board->m_yourScore->m_txtScore->text, "0");
    EXPECT_EQ(board->m_yourScore->m_txtIndex->text, "?");
    EXPECT_EQ(board->ShownRows(), 0);
    EXPECT_EQ(board->m_txtStatus->text, Translation::Get("LEADERBOARD_OFFLINE"));

    // A best score and a name come from the profile.
    ProfileManager::Instance().SaveSongScore({5, 4321, 2});
    ProfileManager::Instance().UserData.Name = "Quill";
    // The name and the best score are read during SetUp, so it has to run again before the own row
    // can show the new values.
    board->SetUp(Song(5, "Night Drive"));
    EXPECT_EQ(board->m_yourScore->m_txtName->text, "Quill");
    EXPECT_EQ(board->m_yourScore->m_txtScore->text, "4321");
    SceneLoader::Shutdown();
}

// The popup against our own service on loopback, with two players on the board.
class LeaderboardOnlineTest : public QuillfenTest::OnlineFixture {
protected:
    // Brings up the managers against the service, which each test here starts first with
    // StartService. The result of the wait is not returned, so a test that depends on it asserts
    // IsInitSuccess itself.
    static OnlineServicesManager& StartOnline() {
        GameManager::Instance().Initialize();
        OnlineServicesManager& online = OnlineServicesManager::Instance();
        online.Initialize();
        QuillfenTest::StepUntil([&] { return online.IsLoadRemoteSuccess() && OnlineServicesManager::IsInitSuccess; });
        return online;
    }
    // Signs the player in and posts a score for them, once it is stored; their user id.
    std::string PostAs(const std::string& name, std::int32_t song, std::int32_t score) {
        // Signing in replaces the current player, so after several calls the last name is the one
        // signed in.
        const std::string user = SignInAs(name);
        OnlineServicesManager::Instance().UpdateSongScore({user, name, song, score});
        // The score is sent in the background, so the service's own store is polled until it holds
        // the entry; a board opened earlier could miss it. EXPECT is used because ASSERT needs a
        // function that returns void.
        EXPECT_TRUE(QuillfenTest::StepUntil([&] { return m_service->Store().ReadScore(song, user).has_value(); }));
        return user;
    }
};

TEST_F(LeaderboardOnlineTest, OtherPlayersRowsAndTheOwnPositionComeFromTheService) {
    StartService();
    MenusTest::Screen screen;
    OnlineServicesManager& online = StartOnline();
    ASSERT_TRUE(OnlineServicesManager::IsInitSuccess);
    // The order matters: bob is posted last and stays signed in, which makes the own row his.
    const std::string alice = PostAs("alice", 3, 900);
    const std::string bob = PostAs("bob", 3, 400);
    // Another song's entry stays off this board.
    online.UpdateSongScore({bob, "bob", 4, 5000});
    // Waiting for this entry makes sure that the later query runs while song 4 has a score, so its
    // absence from the board proves the filter.
    ASSERT_TRUE(QuillfenTest::StepUntil([&] { return m_service->Store().ReadScore(4, bob).has_value(); }));
    ProfileManager::Instance().SaveSongScore({3, 400, 1});
    // No picture cached: the rows show their colour discs until one comes.
    std::filesystem::remove(Platform::DataFolder::Path() / (alice + ".png"));
    // Removing a file that does not exist is no error, so a first run passes here too.
    std::filesystem::remove(Platform::DataFolder::Path() / (bob + ".png"));

    auto* board = screen.OpenAt<UIPopUpLeaderboardSong>(UIPopUpLeaderboardSong::kResourcePath);
    ASSERT_NE(board, nullptr);
    board->SetUp(Song(3, "Glass Rain"));
    // SetUp returns before the service answers; until then the status line says that the board is
    // loading.
    EXPECT_EQ(board->m_txtStatus->text, Translation::Get("LEADERBOARD_LOADING"));
    ASSERT_TRUE(QuillfenTest::StepUntil([&] { return board->ShownRows() == 2; }));
    EXPECT_EQ(board->m_rows[0]->m_txtName->text, "alice");
    EXPECT_EQ(board->m_rows[0]->m_txtScore->text, "900");
    // Shown positions count from 1, while m_rows is indexed from 0.
    EXPECT_EQ(board->m_rows[0]->m_txtIndex->text, "1");
    EXPECT_EQ(board->m_rows[0]->m_txtAvatar->text, "A");
    EXPECT_EQ(board->m_rows[1]->m_txtName->text, "bob");
    EXPECT_EQ(board->m_rows[1]->m_txtIndex->text, "2");
    // The list has more row objects than entries, and the spare ones are switched off.
    EXPECT_FALSE(board->m_rows[2]->GetNode().ActiveSelf());
    const Color aliceColour = board->m_rows[0]->m_imgAvatar->color;
    EXPECT_EQ(aliceColour.r, UIPopUpLeaderboardSongItem::AvatarColor(alice).r);
    // Bob is the one signed in: his own row takes his place on the board.
    EXPECT_EQ(board->m_yourScore->m_txtIndex->text, "2");
    EXPECT_EQ(board->m_yourScore->m_txtScore->text, "400");
    // The status line is hidden once there are rows to show.
    EXPECT_FALSE(board->m_txtStatus->GetNode().ActiveSelf());
}

TEST_F(LeaderboardOnlineTest, EachRowDrawsItsPlayersAvatarOverTheColourDisc) {
    StartService();
    MenusTest::Screen screen;
    StartOnline();
    const std::string alice = PostAs("alice", 3, 900);
    const std::string bob = PostAs("bob", 3, 400);
    // Alice's picture is not on this device yet: it is fetched (bob's own is read from its file).
    std::filesystem::remove(Platform::DataFolder::Path() / (alice + ".png"));

    auto* board = screen.OpenAt<UIPopUpLeaderboardSong>(UIPopUpLeaderboardSong::kResourcePath);
    board->SetUp(Song(3, "Glass Rain"));
    ASSERT_TRUE(QuillfenTest::StepUntil([&] { return board->ShownRows() == 2; }));
    // Until the picture is in, the disc of the player's colour with the initial.
    UIPopUpLeaderboardSongItem* first = board->m_rows[0];
    // The picture may already have arrived by the time both rows are up, so the disc is checked
    // only while it is still showing.
    if (!first->m_avatar->ShowsPicture()) {
        EXPECT_EQ(first->m_imgAvatar->color.r, UIPopUpLeaderboardSongItem::AvatarColor(alice).r);
        EXPECT_TRUE(first->m_txtAvatar->GetNode().ActiveSelf());
    }
    // Each row loads its picture on its own, so the wait covers both before the finished look is
    // checked.
    ASSERT_TRUE(QuillfenTest::StepUntil(
        [&] { return first->m_avatar->ShowsPicture() && board->m_rows[1]->m_avatar->ShowsPicture(); }));
    EXPECT_FALSE(first->m_txtAvatar->GetNode().ActiveSelf());
    // The tint has to give up the player's colour, or it would stain the picture; green at full is
    // the sign checked here.
    EXPECT_EQ(first->m_imgAvatar->color.g, 1.0f);
    EXPECT_EQ(first->m_imgAvatar->texture->Width, 128);
    // Round: a corner of the picture is see-through.
    EXPECT_EQ(first->m_imgAvatar->texture->Pixels[3], 0);
    // The fetched picture is also written to the data folder under the user id, the same file that
    // was removed above.
    EXPECT_TRUE(std::filesystem::exists(Platform::DataFolder::Path() / (alice + ".png")));
    // The player's own row wears their avatar too.
    ASSERT_TRUE(QuillfenTest::StepUntil([&] { return board->m_yourScore->m_avatar->ShowsPicture(); }));
    EXPECT_EQ(board->m_yourScore->m_avatar->UserID(), bob);
}

TEST_F(LeaderboardOnlineTest, AFailedQueryShowsItAndKeepsTheOwnRow) {
    StartService();
    MenusTest::Screen screen;
    StartOnline();
    // Makes sure the managers are online, so that the status seen below comes from a refused query
    // and not from the offline path.
    ASSERT_TRUE(OnlineServicesManager::IsInitSuccess);
    // Nobody signed in: the service refuses the read.
    auto* board = screen.OpenAt<UIPopUpLeaderboardSong>(UIPopUpLeaderboardSong::kResourcePath);
    board->SetUp(Song(3, "Glass Rain"));
    // The loading text is set first, so the test steps until the failure text replaces it.
    ASSERT_TRUE(QuillfenTest::StepUntil(
        [&] { return board->m_txtStatus->text == Translation::Get("LEADERBOARD_FAILED"); }));
    EXPECT_EQ(board->ShownRows(), 0);
    EXPECT_EQ(board->m_yourScore->m_txtName->text, "Me");
}

}  // namespace
