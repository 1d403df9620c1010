/*
 * Checks that tracked events wait in a queue until the online services report ready, then go out
 * in order with their typed parameters, original times and running counts per song. Tests log
 * through TrackingManager, let Ready post the notice and step a frame, and then read back what
 * AnalyticsService wrote to its event files. StoredEvents flushes the service and parses those
 * files anew on each call, so its result grows over a test. The song counts are kept in
 * PreferenceStore, apart from the queue. The last test stands alone: it searches the source tree
 * for event names written as literals.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/EventDispatcher.h"
#include "data/SongDataModel.h"
#include "online/OnlineServicesManager.h"
#include "online/TrackingManager.h"
#include "platform/engine/Runtime.h"
#include "platform/json/JsonDocument.h"
#include "platform/net/NetworkReachability.h"
#include "platform/services/AnalyticsEventLog.h"
#include "platform/services/AnalyticsService.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/PreferenceStore.h"
#include "startup/GameInitializer.h"
#include "startup/QFSceneManager.h"
#include "support/LevelFixture.h"

namespace {

using namespace Quillfen;
using Platform::AnalyticsParameter;
using Platform::AnalyticsService;
using Parameters = std::vector<AnalyticsParameter>;

// One event as read back from a file. The parameters keep their stored order, so comparing params
// checks the order as well as names and values.
struct Stored {
    std::string name;
    Parameters params;
};

// The events the analytics service has stored, with their parameters typed as stored.
std::vector<Stored> StoredEvents() {
    // Events may still be held by the service; without the flush they would be missing from the
    // files read below.
    EXPECT_TRUE(AnalyticsService::Flush());
    std::vector<Stored> events;
    for (const auto& file : Platform::AnalyticsEventLog::EventFiles(AnalyticsService::EventsFolder())) {
        // A file that cannot be read counts as empty and adds no events.
        const std::string text = Platform::AtomicFile::Read(file).value_or("");
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            // Each line is one JSON document. The length end - start leaves the newline out: with
            // a first line of 40 characters, end is 40 and the next line starts at 41.
            const auto doc = Platform::JsonDocument::Parse(std::string_view(text).substr(start, end - start));
            start = end + 1;
            Stored e;
            e.name = std::string(doc.Root().Find("name").AsString());
            const auto params = doc.Root().Find("params");
            for (std::size_t i = 0; i < params.Size(); ++i) {
                std::int64_t n = 0;
                // Text and whole numbers are kept apart, so a stored "12" does not equal a stored
                // 12. A value of another kind adds no parameter, which shows up as a missing entry
                // in the comparison.
                if (params.At(i).IsString())
                    e.params.emplace_back(std::string(params.KeyAt(i)), std::string(params.At(i).AsString()));
                else if (params.At(i).GetInt64(n))
                    e.params.emplace_back(std::string(params.KeyAt(i)), n);
            }
            events.push_back(std::move(e));
        }
    }
    return events;
}

std::vector<std::string> Names(const std::vector<Stored>& events) {
    std::vector<std::string> names;
    for (const auto& e : events) names.push_back(e.name);
    return names;
}

// Fills just the fields the song events are checked for: the id for the count's key, the name, and
// the price type for song_unlock_type. Price.Type is a plain integer, hence the cast.
SongDataModel Song(std::int32_t id, const std::string& name, PriceType price) {
    SongDataModel song;
    song.ID = id;
    song.SongNameDownload = name;
    song.Price.Type = static_cast<std::int32_t>(price);
    return song;
}

class TrackingManagerTest : public QuillfenTest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        LoadTestScene(1, [](Platform::Scene&) {});
        // Song events report the connection, so it is set to online before each test. The offline
        // test changes it after this and needs no clean-up, because the next SetUp sets it again.
        Platform::NetworkReachability::SetOffline(false);
    }
    void TearDown() override {
        SceneFixture::TearDown();
        AnalyticsService::Stop();
    }
    static TrackingManager& Tracking() { return TrackingManager::Instance(); }
    // The frame after the post lets a notice that is handed over to the main thread be handled
    // before the caller goes on.
    static void Ready() {
        EventDispatcher::Instance().PostEvent(QFEventID::OnlineInitSuccess);
        Platform::Runtime::Step(1.0f / 60);
    }
};

TEST_F(TrackingManagerTest, EventsBeforeReadyWaitAndGoInOrderAfterwardEventsGoAtOnce) {
    auto& tracking = Tracking();
    tracking.LogEvent(TrackingEventName::POPUP_CHEST_SHOW);
    // An event logged with a single text stores it under the key "index", as the check on
    // events[1] shows.
    tracking.LogEvent(TrackingEventName::DOWNLOAD_FILE_CANCEL, "Music/a.ogg");
    tracking.LogEvent(TrackingEventName::FIRST_TIME_DIE, "empty_life", "12");
    tracking.LogEvent(TrackingEventName::POPUP_CHEST_CLOSE, Parameters{{"a", "x"}, {"b", 3}});
    tracking.LogSongStart(Song(7, "seven", PriceType::Coin), TrackingEventParameterValue::HOME);
    // The five calls above are all held back, and the flush inside StoredEvents confirms that none
    // has slipped through to the service.
    EXPECT_EQ(tracking.QueuedCount(), 5u);
    EXPECT_TRUE(StoredEvents().empty());

    Ready();
    EXPECT_TRUE(tracking.IsServiceReady());
    EXPECT_EQ(tracking.QueuedCount(), 0u);
    auto events = StoredEvents();
    EXPECT_EQ(Names(events), (std::vector<std::string>{"popup_chest_show", "download_file_cancel", "first_time_die",
                                                       "popup_chest_close", "song_start"}));
    EXPECT_EQ(events[1].params, (Parameters{{"index", "Music/a.ogg"}}));
    EXPECT_EQ(events[2].params, (Parameters{{"empty_life", "12"}}));
    EXPECT_EQ(events[3].params, (Parameters{{"a", "x"}, {"b", 3}}));

    // No frame is stepped from here to the check: once ready, an event bypasses the queue and
    // reaches the service within the call.
    tracking.LogEvent(TrackingEventName::VIEW_ADS_TO_CONTINUE);
    EXPECT_EQ(tracking.QueuedCount(), 0u);
    events = StoredEvents();
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events.back().name, "view_ads_to_continue");
    Ready();  // a second notice sends nothing twice
    EXPECT_EQ(StoredEvents().size(), 6u);
}

// A held-back event is stamped with the time it was logged, not the time the services answered;
// once they are ready each event carries its own time.
TEST_F(TrackingManagerTest, AnEventHeldBackUntilReadyKeepsTheTimeItWasLogged) {
    auto& tracking = Tracking();
    // The clock is fixed at a different value before each step, so every stored time can be traced
    // to the moment it was taken.
    AnalyticsService::SetEventClock(1'000'000);
    tracking.LogEvent(TrackingEventName::POPUP_CHEST_SHOW);
    AnalyticsService::SetEventClock(1'004'000);
    tracking.LogEvent(TrackingEventName::POPUP_CHEST_CLOSE);
    // Moved on before the queue is sent. If events were stamped on sending, all three times would
    // read 1'009'000 instead of showing the first two values.
    AnalyticsService::SetEventClock(1'009'000);
    Ready();
    tracking.LogEvent(TrackingEventName::VIEW_ADS_TO_CONTINUE);
    // The clock setting is static and would outlast this test, so the fixed time is taken off
    // again.
    AnalyticsService::SetEventClock(std::nullopt);
    ASSERT_TRUE(AnalyticsService::Flush());
    std::vector<std::int64_t> times;
    for (const auto& file : Platform::AnalyticsEventLog::EventFiles(AnalyticsService::EventsFolder())) {
        const std::string text = Platform::AtomicFile::Read(file).value_or("");
        for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
            end = text.find('\n', start);
            std::int64_t time = 0;
            // Read straight from the document because StoredEvents keeps only the name and the
            // parameters, not the time.
            EXPECT_TRUE(Platform::JsonDocument::Parse(std::string_view(text).substr(start, end - start))
                            .Root()
                            .Find("time")
                            .GetInt64(time));
            times.push_back(time);
        }
    }
    EXPECT_EQ(times, (std::vector<std::int64_t>{1'000'000, 1'004'000, 1'009'000}));
}

TEST_F(TrackingManagerTest, TheReadyNoticeFromTheServicesThreadIsHandledOnTheMainThread) {
    auto& tracking = Tracking();
    tracking.LogEvent(TrackingEventName::POPUP_CHEST_SHOW);
    std::thread worker([] { EventDispatcher::Instance().PostEvent(QFEventID::OnlineInitSuccess); });
    // Joining first makes sure the post has finished, so a manager that is still not ready means
    // the notice is waiting for the main thread, not that it has yet to be sent.
    worker.join();
    EXPECT_FALSE(tracking.IsServiceReady()) << "the queue is the main thread's";
    // Logged between the post and its handling, this event must still join the queue behind the
    // first one, which keeps the two in order.
    tracking.LogEvent(TrackingEventName::POPUP_CHEST_CLOSE);
    Platform::Runtime::Step(1.0f / 60);
    EXPECT_TRUE(tracking.IsServiceReady());
    EXPECT_EQ(Names(StoredEvents()), (std::vector<std::string>{"popup_chest_show", "popup_chest_close"}));
}

TEST_F(TrackingManagerTest, MadeAfterTheServicesCameUpItSendsAtOnce) {
    // Set before the first call to Tracking, as the manager has to find the flag when it is made;
    // no notice is posted in this test.
    OnlineServicesManager::IsInitSuccess = true;
    auto& tracking = Tracking();
    tracking.LogEvent(TrackingEventName::POPUP_CHEST_SHOW);
    EXPECT_EQ(tracking.QueuedCount(), 0u);
    EXPECT_EQ(Names(StoredEvents()), (std::vector<std::string>{"popup_chest_show"}));
    // The flag is static, so leaving it set would make managers in later tests start out ready.
    OnlineServicesManager::IsInitSuccess = false;
}

TEST_F(TrackingManagerTest, NeverReadyNothingIsSentAndScreenNamesAreDropped) {
    auto& tracking = Tracking();
    tracking.SetCurrentScreen("MenuHome");
    tracking.LogEvent(TrackingEventName::POPUP_CHEST_SHOW);
    for (int i = 0; i < 10; ++i) Platform::Runtime::Step(1.0f / 60);
    EXPECT_TRUE(StoredEvents().empty());
    // Two calls were made but only the popup event waits. A screen name is worth something only at
    // its moment, so "MenuHome" is gone for good.
    EXPECT_EQ(tracking.QueuedCount(), 1u) << "the screen name is not queued";
    Ready();
    tracking.SetCurrentScreen("MainGame");
    const auto events = StoredEvents();
    // The two are the queued popup event and the screen set after Ready; a third would mean that
    // "MenuHome" had been kept.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].name, "screen_view");
    EXPECT_EQ(events[1].params, (Parameters{{"screen_name", "MainGame"}}));
}

TEST_F(TrackingManagerTest, SongEventsCarryTheirSetWithTypedValuesAndTheirOwnRunningCounts) {
    auto& tracking = Tracking();
    Ready();
    const SongDataModel song = Song(7, "seven", PriceType::Ads);
    // Each row is one call with the event it must produce. playType is set for starts only, and
    // count is the number of earlier events of the same kind for this song, so the first of each
    // kind carries 0.
    enum class Kind { Start, End, Completed, Fail };
    struct Case {
        Kind kind;
        const char* playType;  // for starts
        int percent, lastNote;
        const char* event;
        std::int64_t count;
    };
    // The kinds are interleaved to show that their counts do not mix: the starts run 0, 1, 2 while
    // the fails and the ends each run 0, 1 and the single completion has 0.
    const Case cases[] = {
        {Kind::Start, "home", 0, 0, "song_start", 0},       {Kind::Fail, nullptr, 37, 3, "song_fail", 0},
        {Kind::Start, "replay", 0, 0, "song_start", 1},     {Kind::End, nullptr, 100, 8, "song_end", 0},
        {Kind::Completed, nullptr, 0, 0, "song_completed", 0}, {Kind::Start, "", 0, 0, "song_start", 2},
        {Kind::Fail, nullptr, 0, 0, "song_fail", 1},        {Kind::End, nullptr, 12, 1, "song_end", 1},
    };
    // Lives outside the loop because ends, completions and fails repeat the play type of the
    // latest start. After the "replay" start, for instance, both song_end and song_completed must
    // carry "replay".
    std::string playType;
    for (const Case& c : cases) {
        switch (c.kind) {
            case Kind::Start:
                playType = c.playType;
                tracking.LogSongStart(song, playType);
                break;
            case Kind::End:
                tracking.LogSongEnd(song, c.percent, c.lastNote);
                break;
            case Kind::Completed:
                tracking.LogSongCompleted(song);
                break;
            case Kind::Fail:
                tracking.LogSongFail(song, c.percent, c.lastNote);
                break;
        }
        const auto events = StoredEvents();
        ASSERT_FALSE(events.empty());
        // The files hold all events so far, and the newest is last.
        const Stored& e = events.back();
        EXPECT_EQ(e.name, c.event);
        Parameters expected = {{"song_name", "seven"}, {"song_unlock_type", "Ads"}, {"song_play_type", playType},
                               {"song_order", std::int64_t{0}}};
        // Progress and last note belong to ends and fails alone, and they come before the
        // connection and the count.
        if (c.kind == Kind::End || c.kind == Kind::Fail) {
            expected.emplace_back("song_progress", c.percent);
            expected.emplace_back("song_last_note", c.lastNote);
        }
        expected.emplace_back("connection", "online");
        expected.emplace_back("accumulated_count", c.count);
        EXPECT_EQ(e.params, expected) << c.event << " " << c.count;
    }
    // The store holds the next count to give out, one more than the last one sent: three starts
    // carried 0, 1 and 2 and leave 3. The key is the event name, an underscore and the song id.
    EXPECT_EQ(Platform::PreferenceStore::GetInt("song_start_7"), 3);
    EXPECT_EQ(Platform::PreferenceStore::GetInt("song_end_7"), 2);
    EXPECT_EQ(Platform::PreferenceStore::GetInt("song_completed_7"), 1);
    EXPECT_EQ(Platform::PreferenceStore::GetInt("song_fail_7"), 2);
}

TEST_F(TrackingManagerTest, RunningCountsSurviveARestartAndSongsCountApart) {
    auto& tracking = Tracking();
    tracking.LogSongStart(Song(7, "seven", PriceType::Free), "home");
    // Reading the store again stands in for a restart, so the first start must have been saved by
    // now for the next one to carry 1.
    Platform::PreferenceStore::Reload();
    tracking.LogSongStart(Song(7, "seven", PriceType::Free), "home");
    tracking.LogSongStart(Song(8, "eight", PriceType::Free), "home");
    // The starts were logged before this, so their counts have to be taken when logging. The three
    // events carry 0 and 1 for song 7 and 0 for song 8.
    Ready();
    const auto events = StoredEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].params.back(), AnalyticsParameter("accumulated_count", 1));
    EXPECT_EQ(events[2].params.back(), AnalyticsParameter("accumulated_count", 0));
    EXPECT_EQ(events[0].params[1], AnalyticsParameter("song_unlock_type", "Free"));
}

TEST_F(TrackingManagerTest, OfflineSongEventsSayOffline) {
    Platform::NetworkReachability::SetOffline(true);
    auto& tracking = Tracking();
    Ready();
    tracking.LogSongStart(Song(3, "three", PriceType::Coin), "result");
    tracking.LogSongFail(Song(3, "three", PriceType::Coin), 50, 4);
    const auto events = StoredEvents();
    ASSERT_EQ(events.size(), 2u);
    for (const auto& e : events) {
        // Searched by name because the position differs: connection is at index 4 in song_start
        // but at 6 in song_fail, after the progress and the last note.
        const auto connection = std::find_if(e.params.begin(), e.params.end(),
                                             [](const auto& p) { return p.Name == "connection"; });
        ASSERT_NE(connection, e.params.end());
        EXPECT_EQ(connection->Text(), "offline");
    }
    EXPECT_EQ(events[1].params[2], AnalyticsParameter("song_play_type", "result")) << "kept from the start";
}

TEST_F(TrackingManagerTest, EverySceneChangeIsReportedAsTheCurrentScreen) {
    GameInitializer::ConnectServices();  // as the start-up does
    QFSceneManager::Instance();
    // Screen names set before the services are ready are dropped, so this has to come before the
    // scene changes that the test counts.
    Ready();
    LoadTestScene(2, [](Platform::Scene&) {});
    QFSceneManager::Instance().LoadScene(SceneID::GameResult);
    // The frame lets the requested scene change take place and be reported before the events are
    // read.
    Platform::Runtime::Step(1.0f / 60);
    std::vector<std::string> screens;
    for (const auto& e : StoredEvents())
        if (e.name == "screen_view") screens.push_back(e.params.at(0).Text());
    EXPECT_EQ(screens, (std::vector<std::string>{"test-scene-2", "empty-3"}));
}

// Reads the program's own sources as text, so a literal is found even in code that no test runs.
// Only the src folder is searched, which leaves out the literals in the tests.
TEST(TrackingCallSitesTest, NoEventNameIsWrittenAsALooseString) {
    // Every event goes through the name table; a literal at a call site drifts from it unseen.
    namespace fs = std::filesystem;
    std::vector<std::string> loose;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(QF_SOURCE_DIR) / "src")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        const std::string text = Platform::AtomicFile::Read(entry.path()).value_or("");
        // The two spellings are a literal passed directly and one wrapped in std::string. A file
        // with both is listed twice, which does no harm as the list only has to be empty.
        for (const char* call : {"LogEvent(\"", "LogEvent(std::string(\""}) {
            if (text.find(call) != std::string::npos) loose.push_back(entry.path().string());
        }
    }
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(loose.empty()) << loose.front();
}

}  // namespace
