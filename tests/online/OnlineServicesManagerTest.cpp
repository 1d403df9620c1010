/*
 * Checks how the online services manager starts, loads its remote configuration and exchanges
 * scores and user records with a service on the local machine. Requests are answered while frames
 * are stepped, so a test makes a call, steps until an event or a store entry appears, and then
 * compares. The manager is created by the first Instance() call, so the network state and the
 * service have to be set up before it. Later tests cover the result screen, waiting for answers
 * without frames, and delivery of analytics events.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "level/MainGameController.h"
#include "platform/engine/SceneLoader.h"
#include "scenes/ResultSceneBuilder.h"
#include "support/OnlineFixture.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runtime.h"
#include "platform/net/HttpClient.h"
#include "online/OnlineServicesManager.h"
#include "online/TrackingEventName.h"
#include "platform/net/NetworkReachability.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/OnlineSuite.h"
#include "platform/storage/DataFolder.h"
#include "support/LoopbackServer.h"

namespace QuillfenTest {
namespace {

using namespace Quillfen;

class OnlineServicesManagerTest : public OnlineFixture {
protected:
    // Call StartService first: creating the manager begins the load, and this steps frames until
    // the remote values have arrived. A test that continues from here has the suite ready. EXPECT
    // is used because the function returns a reference.
    OnlineServicesManager& StartManager() {
        OnlineServicesManager& manager = OnlineServicesManager::Instance();
        EXPECT_TRUE(StepUntil([&] { return manager.IsLoadRemoteSuccess(); }));
        return manager;
    }
};

// The offline state is set before the manager exists, because it decides during its creation that
// there is nothing to load. The completed event is therefore counted before a single frame has
// run. The load then counts as successful although the suite itself never became ready.
TEST_F(OnlineServicesManagerTest, AnOfflineStartCompletesTheRemoteStepAtOnce) {
    Platform::NetworkReachability::SetOffline(true);
    StartService(R"({"InterstitialTimeShow":60})");
    const float stored = GameManager::Instance().RemoteConfigData().InterstitialTimeShow;
    OnlineServicesManager& manager = OnlineServicesManager::Instance();
    EXPECT_EQ(Count(QFEventID::OnlineLoadRemoteCompleted), 1);
    EXPECT_TRUE(manager.IsLoadRemoteSuccess());
    EXPECT_FALSE(OnlineServicesManager::IsInitSuccess);
    // Half a second of frames, in which a late answer holding the 60 would show up in the record.
    for (int i = 0; i < 30; ++i) Platform::Runtime::Step(1.0f / 60);
    EXPECT_EQ(GameManager::Instance().RemoteConfigData().InterstitialTimeShow, stored);
    EXPECT_FALSE(Seen(QFEventID::OnlineInitSuccess));
}

// The service sends values in mixed forms, and each must end up in the type of its field: the text
// "50" becomes the number 50, and 4294967297, which is 2^32 + 1, keeps its low 32 bits and becomes
// 1.
TEST_F(OnlineServicesManagerTest, RemoteValuesReachTheRecordAndUndefinedKeysKeepTheirs) {
    StartService(R"({"InterstitialTimeShow":60,"FirstTimeCoin":"50","RewardedTimeShow":2.5,)"
                 R"("IsWaitAdsLoaded":false,"ABSegment":"b","InterstitialMaxTimePlay":4294967297})");
    // A copy, unlike the reference taken after the load; a reference would change along with the
    // record and the comparisons would prove nothing.
    const RemoteConfigDataModel before = GameManager::Instance().RemoteConfigData();
    StartManager();
    const RemoteConfigDataModel& record = GameManager::Instance().RemoteConfigData();
    EXPECT_EQ(record.InterstitialTimeShow, 60.0f);
    EXPECT_EQ(record.FirstTimeCoin, 50);
    EXPECT_EQ(record.RewardedTimeShow, 2.5f);
    EXPECT_FALSE(record.IsWaitAdsLoaded);
    EXPECT_EQ(record.ABSegment, "b");
    EXPECT_EQ(record.InterstitialMaxTimePlay, 1);  // the low 32 bits
    // Keys the service does not define keep the stored values.
    EXPECT_EQ(record.PlayerSpeed, before.PlayerSpeed);
    EXPECT_EQ(record.URLStorages, before.URLStorages);
    EXPECT_EQ(record.CoinToUnlockSong, before.CoinToUnlockSong);
    EXPECT_TRUE(OnlineServicesManager::IsInitSuccess);
    EXPECT_EQ(Count(QFEventID::OnlineInitSuccess), 1);
    EXPECT_EQ(Count(QFEventID::OnlineLoadRemoteCompleted), 1);
}

struct BadService {
    const char* name;
    bool healthOk;  // the dependency check passes, the configuration does not
    // Registers the answers before the server starts. Null stands for a service that nobody is
    // listening for.
    std::function<void(LoopbackServer&)> setUp;
};

// Each case breaks the service in another way and expects the stored configuration to survive. Two
// paths have to be told apart: a failed health check ends the remote step with a completed event,
// while a passed check followed by an unreadable configuration posts the init event and then
// nothing more.
TEST_F(OnlineServicesManagerTest, AServiceThatIsDownSlowOrGarbledLeavesTheStoredConfiguration) {
    const BadService cases[] = {
        {"down", false, nullptr},
        {"slow", false, [](LoopbackServer& s) {
             // The handler holds its answer back, so the client runs into the 300 ms timeout set
             // below.
             s.Handle("/health", [&s](const httplib::Request&, httplib::Response&) { s.WaitForRelease(); });
         }},
        {"garbage health", false, [](LoopbackServer& s) { s.Serve("/health", "<html>hello</html>"); }},
        {"unavailable", false, [](LoopbackServer& s) { s.Serve("/health", R"({"status":"unavailable"})"); }},
        {"garbage configuration", true, [](LoopbackServer& s) {
             s.Serve("/health", R"({"status":"available"})");
             // The array and both objects are left open, so the text cannot be parsed even though
             // the request itself succeeds.
             s.Serve("/config", R"({"version":"1","values":[1,2)");
         }},
    };
    for (const BadService& c : cases) {
        SCOPED_TRACE(c.name);
        auto server = std::make_unique<LoopbackServer>();
        if (c.setUp) c.setUp(*server);
        // The server runs in the down case as well, but the address then names a closed port, so
        // the connection is refused.
        server->Start();
        Platform::OnlineSuite::Instance().SetAddress(
            c.setUp ? server->Url() : "http://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort()));
        Platform::OnlineSuite::Instance().SetTimeout(std::chrono::milliseconds(300));
        const RemoteConfigDataModel before = GameManager::Instance().RemoteConfigData();
        // Event counts and the static flag outlive a manager. Without the reset, the waits below
        // would be met by what the case before left behind.
        m_counts.clear();
        OnlineServicesManager::IsInitSuccess = false;
        OnlineServicesManager& manager = OnlineServicesManager::Instance();
        if (c.healthOk) {
            ASSERT_TRUE(StepUntil([&] { return Seen(QFEventID::OnlineInitSuccess); }));
            // The fetch's answer is in when nothing is pending any more.
            ASSERT_TRUE(StepUntil([&] { return Platform::HttpClient::Instance().PendingCount() == 0; }));
            // A failed configuration fetch has no event of its own, so the absence of the
            // completed event is checked after the last pending request has ended.
            EXPECT_FALSE(Seen(QFEventID::OnlineLoadRemoteCompleted));
        } else {
            ASSERT_TRUE(StepUntil([&] { return Seen(QFEventID::OnlineLoadRemoteCompleted); }));
            EXPECT_FALSE(OnlineServicesManager::IsInitSuccess);
        }
        // True for both paths: the completed event says that the step is over, not that values
        // were loaded.
        EXPECT_FALSE(manager.IsLoadRemoteSuccess());
        EXPECT_EQ(GameManager::Instance().RemoteConfigData().InterstitialTimeShow, before.InterstitialTimeShow);
        EXPECT_EQ(GameManager::Instance().RemoteConfigData().URLStorages, before.URLStorages);
        // The next case starts with a fresh manager.
        Platform::Node::Destroy(&manager.GetNode());
        Platform::Runtime::Step(1.0f / 60);
        server.reset();
    }
}

// The store is keyed by song and user. The exact text is compared, so the names and the order of
// the fields are part of what is tested.
TEST_F(OnlineServicesManagerTest, UpdateSongScoreWritesUnderTheSongAndTheUserAndReplaces) {
    StartService();
    OnlineServicesManager& manager = StartManager();
    const std::string u = SignInAs("player");
    ASSERT_FALSE(u.empty());
    EXPECT_EQ(manager.UserID(), u);
    LeaderboardSongData entry{u, "player", 7, 1200};
    manager.UpdateSongScore(entry);
    ASSERT_TRUE(StepUntil([&] { return m_service->Store().ReadScore(7, u).has_value(); }));
    EXPECT_EQ(*m_service->Store().ReadScore(7, u), R"({"UserID":")" + u + R"(","UserName":"player","SongID":7,"Score":1200})");
    // Lower than the 1200 before it: the service keeps the latest score written, not the highest,
    // so choosing the best is up to the caller.
    entry.Score = 900;
    manager.UpdateSongScore(entry);
    ASSERT_TRUE(StepUntil([&] { return m_service->Store().ReadScore(7, u)->find("900") != std::string::npos; }));
    EXPECT_EQ(m_service->Store().ScoreCount(7), 1u);
}

TEST_F(OnlineServicesManagerTest, NothingIsWrittenBeforeSignIn) {
    StartService();
    OnlineServicesManager& manager = StartManager();
    manager.UpdateSongScore(LeaderboardSongData{"u", "u", 7, 10});
    // Waiting until nothing is pending makes the zero below mean that nothing was written, not
    // that a request was still on its way.
    ASSERT_TRUE(StepUntil([&] { return Platform::HttpClient::Instance().PendingCount() == 0; }));
    EXPECT_EQ(m_service->Store().ScoreCount(7), 0u);
}

// Scores 10 to 250 are stored for players p101 to p125. The twenty highest are those of i = 6 to
// 25, so the list runs from 60 up to 250, with p125 at the end.
TEST_F(OnlineServicesManagerTest, TheLeaderboardIsTheTwentyHighestLowestFirst) {
    StartService();
    OnlineServicesManager& manager = StartManager();
    SignInAs("reader");
    for (int i = 1; i <= 25; ++i) {
        const std::string user = "p" + std::to_string(100 + i);
        // Written straight into the store, which spares signing in 25 players; the reader still
        // has to be signed in to query.
        m_service->Store().WriteScore(3, user, i * 10,
                                      R"({"UserID":")" + user + R"(","UserName":"n","SongID":3,"Score":)" +
                                          std::to_string(i * 10) + "}");
    }
    manager.GetLeaderboardSong(3);
    ASSERT_TRUE(StepUntil([&] { return Seen(QFEventID::GetLeaderboardSong); }));
    // The pointer form of any_cast gives null when the event carries another type or nothing,
    // where the other form would throw.
    const auto* entries = std::any_cast<std::vector<LeaderboardSongData>>(&LastParameter(QFEventID::GetLeaderboardSong));
    ASSERT_NE(entries, nullptr);
    ASSERT_EQ(entries->size(), 20u);
    EXPECT_EQ(entries->front().Score, 60);
    EXPECT_EQ(entries->back().Score, 250);
    EXPECT_EQ(entries->back().UserID, "p125");
}

// The event is posted on failure as well, with an empty parameter, so a listener has to look for a
// value before casting it.
TEST_F(OnlineServicesManagerTest, AFailedLeaderboardQueryPostsNoParameter) {
    StartService();
    OnlineServicesManager& manager = StartManager();
    // Not signed in: the service refuses the read.
    manager.GetLeaderboardSong(3);
    ASSERT_TRUE(StepUntil([&] { return Seen(QFEventID::GetLeaderboardSong); }));
    EXPECT_FALSE(LastParameter(QFEventID::GetLeaderboardSong).has_value());
}

// Goes through the three results of a read: no record calls CreateNewUserDatabase, an existing
// record comes back as text with the success event, and a refused read posts the failed event. At
// the end a flag makes the manager pass over an answer that would have succeeded.
TEST_F(OnlineServicesManagerTest, TheUserRecordIsCreatedWhenMissingAndReadBack) {
    StartService();
    OnlineServicesManager& manager = StartManager();
    const std::string u = SignInAs("saver");
    int created = 0;
    manager.CreateNewUserDatabase = [&] { ++created; };
    manager.GetUserDatabase(u);
    ASSERT_TRUE(StepUntil([&] { return created == 1; }));
    manager.SaveUserDatabase(R"({"Coin":250})", u);
    // The save is waited for in the store, since a read sent at once could overtake it.
    ASSERT_TRUE(StepUntil([&] { return m_service->Store().ReadUserRecord(u).has_value(); }));
    manager.GetUserDatabase(u);
    ASSERT_TRUE(StepUntil([&] { return Seen(QFEventID::OnlineGetUserDatabaseSuccess); }));
    EXPECT_EQ(std::any_cast<std::string>(LastParameter(QFEventID::OnlineGetUserDatabaseSuccess)), R"({"Coin":250})");
    // Another user's record is refused by the service: a failed read.
    manager.GetUserDatabase("someone-else");
    ASSERT_TRUE(StepUntil([&] { return Seen(QFEventID::OnlineGetUserDatabaseFailed); }));
    // Ignored answers post nothing.
    manager.WasGetUserDataFailed = true;
    const int before = Count(QFEventID::OnlineGetUserDatabaseSuccess);
    manager.GetUserDatabase(u);
    // The answer has arrived once nothing is pending; an unchanged count then shows that it was
    // ignored and not just late.
    ASSERT_TRUE(StepUntil([&] { return Platform::HttpClient::Instance().PendingCount() == 0; }));
    EXPECT_EQ(Count(QFEventID::OnlineGetUserDatabaseSuccess), before);
}

TEST_F(OnlineServicesManagerTest, AnEmptySegmentIsRecordedAsUnknow) {
    StartService();
    OnlineServicesManager& manager = StartManager();
    Platform::AnalyticsService::Start();
    manager.SetUserProperti("");
    // The suite is ready after StartManager, so the property is set within the call and no frame
    // is needed. The spelling is the stored value and is searched for again in the events file.
    EXPECT_EQ(manager.LastUserProperty(), "unknow");
    // Events are queued in memory first; the files are read directly below, so the queue must have
    // been written out.
    ASSERT_TRUE(Platform::AnalyticsService::Flush());
    // The analytics service keeps the property as an event of its own.
    bool found = false;
    // Looks through each file in the folder and so does not depend on a file name. Both texts must
    // stand on the same line, which makes them part of one event.
    for (const auto& file : std::filesystem::directory_iterator(Platform::DataFolder::Path() / "analytics")) {
        std::ifstream in(file.path());
        for (std::string line; std::getline(in, line);)
            found = found || (line.find("\"user_property\"") != std::string::npos &&
                              line.find("\"absegment\":\"unknow\"") != std::string::npos);
    }
    EXPECT_TRUE(found);
}

// While offline the suite never gets ready by itself, so the test sets the flag by hand. The
// manager looks at it about once a second and gives up after ten looks.
TEST_F(OnlineServicesManagerTest, TheSegmentWaitsForTheSuiteForTenChecks) {
    Platform::NetworkReachability::SetOffline(true);
    OnlineServicesManager& manager = OnlineServicesManager::Instance();
    manager.SetUserProperti("b");
    // 300 frames of 1/60 s are 5 s, about half of the checks.
    for (int i = 0; i < 60 * 5; ++i) Platform::Runtime::Step(1.0f / 60);
    EXPECT_EQ(manager.LastUserProperty(), "");
    OnlineServicesManager::IsInitSuccess = true;  // ready after about 5 s
    // 70 frames are a little under 1.2 s, enough for one more check to see the flag.
    for (int i = 0; i < 70; ++i) Platform::Runtime::Step(1.0f / 60);
    EXPECT_EQ(manager.LastUserProperty(), "b");

    // Not ready within ten checks: given up.
    OnlineServicesManager::IsInitSuccess = false;
    manager.SetUserProperti("c");
    // 660 frames are 11 s, past the tenth check, so the flag set afterwards comes too late and two
    // more seconds leave "b" in place.
    for (int i = 0; i < 60 * 11; ++i) Platform::Runtime::Step(1.0f / 60);
    OnlineServicesManager::IsInitSuccess = true;
    for (int i = 0; i < 120; ++i) Platform::Runtime::Step(1.0f / 60);
    EXPECT_EQ(manager.LastUserProperty(), "b");
}

TEST_F(OnlineServicesManagerTest, SignOutPostsItsNotice) {
    StartService();
    OnlineServicesManager& manager = StartManager();
    SignInAs("leaver");
    manager.SignOut();
    // The notice is posted during the call; no frame is stepped in between, and the user id is
    // already cleared.
    EXPECT_TRUE(Seen(QFEventID::OnlineSignOut));
    EXPECT_EQ(manager.UserID(), "");
}

}  // namespace
}  // namespace QuillfenTest

namespace QuillfenTest {
namespace {

// Opens the result screen as if a song had just ended, without playing one.
class ResultScreenOnlineTest : public OnlineFixture {
protected:
    void OpenResult(std::int32_t songID, std::int32_t score) {
        // The managers are initialised before the song is looked up, since the song list and the
        // profile are what the screen builds on.
        GameManager::Instance().Initialize();
        ProfileManager::Instance().Initialize();
        const SongDataModel* song = GameManager::Instance().ListSong.GetSongData(songID);
        ASSERT_NE(song, nullptr);
        // The scene takes no arguments: the song, score and star are left in shared state, which
        // must be set before it is loaded.
        GameManager::Instance().CurrentSong = *song;
        Corvala::MainGameController::Score = score;
        Corvala::MainGameController::Star = 1;
        const int result = static_cast<int>(SceneID::GameResult);
        // The builder is registered before LoadScene asks for the scene by the same number.
        Platform::SceneLoader::RegisterBuilder(result, "GameResult", Corvala::ResultSceneBuilder::Build);
        Platform::SceneLoader::LoadScene(result);
        Platform::Runtime::Step(1.0f / 60);
        Platform::Runtime::Step(1.0f / 60);
    }
};

TEST_F(ResultScreenOnlineTest, ASignedInPlayersBestScoreGoesToTheSongsLeaderboard) {
    StartService();
    OnlineServicesManager::Instance();
    ASSERT_TRUE(StepUntil([] { return OnlineServicesManager::IsInitSuccess; }));
    const std::string u = SignInAs("scorer");
    ProfileManager::Instance().Initialize();
    // The saved best of 5000 is above the 2000 of the round opened next. The store must receive
    // 5000, which shows that the screen posts the best score from the profile and not the one just
    // played.
    ProfileManager::Instance().SaveSongScore({2, 5000, 1});
    OpenResult(2, 2000);
    ASSERT_TRUE(StepUntil([&] { return m_service->Store().ReadScore(2, u).has_value(); }));
    EXPECT_EQ(*m_service->Store().ReadScore(2, u), R"({"UserID":")" + u + R"(","UserName":"scorer","SongID":2,"Score":5000})");
}

// The same round as above without SignInAs. The suite is ready, so the missing user is the one
// thing that keeps the score back.
TEST_F(ResultScreenOnlineTest, NothingIsPostedWithoutASignIn) {
    StartService();
    OnlineServicesManager::Instance();
    ASSERT_TRUE(StepUntil([] { return OnlineServicesManager::IsInitSuccess; }));
    OpenResult(2, 2000);
    ASSERT_TRUE(StepUntil([&] { return Platform::HttpClient::Instance().PendingCount() == 0; }));
    EXPECT_EQ(m_service->Store().ScoreCount(2), 0u);
}

// No frame is stepped in this test: AwaitAnswers has to deliver the answer itself. The server
// holds the health answer until released, which gives one wait that reaches its limit and one that
// ends with the answer.
TEST_F(OnlineServicesManagerTest, AwaitingAnswersWaitsForTheServiceAndNoLongerThanAsked) {
    LoopbackServer server;
    server.Handle("/health", [&server](const httplib::Request&, httplib::Response& res) {
        server.WaitForRelease();
        res.set_content(R"({"status":"available"})", "application/json");
    });
    server.Start();
    Platform::OnlineSuite::Instance().SetAddress(server.Url());
    // Empty until the callback runs, so an answer of false can be told from no answer.
    std::optional<bool> available;
    Platform::OnlineSuite::Instance().CheckDependencies([&](bool ok) { available = ok; });
    EXPECT_EQ(Platform::OnlineSuite::PendingAnswers(), 1);
    // A service that keeps its answer: the wait ends at its limit.
    Platform::OnlineSuite::AwaitAnswers(std::chrono::milliseconds(20));
    // After 20 ms the request is still open: the wait gives up waiting, not the request, and the
    // answer can still arrive later.
    EXPECT_FALSE(available.has_value());
    EXPECT_EQ(Platform::OnlineSuite::PendingAnswers(), 1);
    server.Release();
    // Once it answers, the answer is handled within the wait, without a frame.
    Platform::OnlineSuite::AwaitAnswers(std::chrono::seconds(10));
    EXPECT_EQ(available, std::optional<bool>(true));
    EXPECT_EQ(Platform::OnlineSuite::PendingAnswers(), 0);
}

}  // namespace
}  // namespace QuillfenTest

namespace QuillfenTest {
namespace {

class CollectorContractTest : public OnlineFixture {};

// Sends through the same service that serves configuration and scores, instead of a separate test
// collector, so the sender and the receiving side are checked against each other. Three events
// logged must be three in the store and none left unsent.
TEST_F(CollectorContractTest, TheAnalyticsServiceDeliversToTheServicesCollectorOnce) {
    StartService();
    Platform::AnalyticsService::Settings settings;
    // Read after StartService, which determines the address.
    settings.Address = Platform::OnlineSuite::Instance().Address();
    ASSERT_TRUE(Platform::AnalyticsService::Start(settings));
    for (int i = 0; i < 3; ++i)
        Platform::AnalyticsService::LogEvent(TrackingEventName::SONG_START,
                                             {Platform::AnalyticsParameter("song_id", std::int64_t{i})});
    ASSERT_TRUE(Platform::AnalyticsService::SendPending());
    EXPECT_EQ(m_service->Store().EventCount(), 3u);
    EXPECT_EQ(Platform::AnalyticsService::UnsentCount(), 0u);
}

}  // namespace
}  // namespace QuillfenTest
