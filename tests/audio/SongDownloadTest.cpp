/*
 * Checks how a song missing from the device is fetched over HTTP, kept in the data folder and
 * loaded, and which events are posted on the way. A test puts files on the loopback server, points
 * StorageManager at it, then asks for a level with LoadSong (music and chart) or a preview with
 * LoadSongListening. Downloads finish over later frames, so tests step until an event shows up in
 * Events and the network is idle. The server's record of requests then tells what was really
 * fetched, and the data folder what was kept.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "AudioTestSongs.h"
#include "audio/StorageManager.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkReachability.h"
#include "platform/storage/DataFolder.h"
#include "support/LoopbackServer.h"

using namespace Quillfen;
using QuillfenTest::LoopbackServer;
using EventList = std::vector<QFEventID>;

namespace {

// Songs that are neither packaged nor in the data folder, fetched from a loopback storage server.
class SongDownloadTest : public QuillfenTest::SoundFixture {
protected:
    // The offline switch is static and outlives a fixture, and one test turns it on, so it is set
    // back before each test.
    void SetUp() override {
        SoundFixture::SetUp();
        Platform::NetworkReachability::SetOffline(false);
    }
    // Without addresses, /main on this server is the only one. The backup test needs a list that
    // includes the server's own address, so it starts the server and sets the list itself.
    void Start(std::vector<std::string> urls = {}) {
        server.Start();
        if (urls.empty()) urls = {server.Url("/main")};
        StorageManager::Instance().SetupURLBackup(urls);
    }
    // Serves a song's music and chart under /main.
    void ServeSong(const std::string& name, std::string music = QuillfenTest::SongOgg(2.0)) {
        // The music body can be replaced to serve something undecodable under a song's name while
        // its chart stays valid.
        server.Serve("/main/Music/" + name + ".ogg", std::move(music));
        server.Serve("/main/Music/" + name + ".json", QuillfenTest::ChartJson());
    }
    int HitsOf(const std::string& target) const {
        int hits = 0;
        for (const std::string& t : server.Targets()) hits += t == target ? 1 : 0;
        return hits;
    }
    // Searches everything recorded since Events was last cleared, so a test that waits for a
    // second occurrence has to clear first.
    bool Has(QFEventID id) const { return std::find(Events.begin(), Events.end(), id) != Events.end(); }
    // Frames until the event has been posted and the network is idle.
    bool RunUntil(QFEventID id) {
        // The event alone is not enough: another transfer could still be running, and request
        // counts or files checked afterwards would be premature.
        return QuillfenTest::StepUntil(
            [&] { return Has(id) && Platform::HttpClient::Instance().PendingCount() == 0; });
    }
    static bool Downloaded(const std::string& file) {
        return std::filesystem::exists(Platform::DataFolder::Path() / file);
    }

    LoopbackServer server;
};

}  // namespace

TEST_F(SongDownloadTest, TwoPreviewsOfAMissingSongStartOneDownload) {
    ServeSong("wanted");
    Start();
    const SongDataModel song = Song(21, "wanted", false);
    Sound().LoadSongListening(song, {}, false);
    // Comes before any frame is stepped, so the first download is still under way and this call
    // has to join it without a second start event.
    Sound().LoadSongListening(song, {}, false);
    EXPECT_EQ(Events, (EventList{QFEventID::LoadSongDownloadStart}));
    EXPECT_TRUE(Sound().IsDownloadSong(21));
    ASSERT_TRUE(RunUntil(QFEventID::LoadSongMP3Success));
    EXPECT_EQ(Events, (EventList{QFEventID::LoadSongDownloadStart, QFEventID::LoadSongMP3Success}));
    EXPECT_EQ(HitsOf("/main/Music/wanted.ogg"), 1);
    EXPECT_FALSE(Sound().IsDownloadSong(21));
    EXPECT_EQ(Sound().CurrentSongLoaded(), 21);
    EXPECT_TRUE(Downloaded("Music/wanted.ogg"));
    // Loading a preview does not start it; playback needs this separate call.
    Sound().PlaySongListen();
    EXPECT_TRUE(Sound().IsPlayingSong(21));
}

TEST_F(SongDownloadTest, PlayDuringThePreviewDownloadWaitsForIt) {
    ServeSong("both");
    Start();
    const SongDataModel song = Song(22, "both", false);
    std::vector<float> previewProgress;
    Sound().LoadSongListening(
        song, [&](float p) { previewProgress.push_back(p); }, false);
    Sound().LoadSong(song);  // the level: no second music download, the chart is fetched
    ASSERT_TRUE(RunUntil(QFEventID::LoadSongSuccess));
    EXPECT_EQ(HitsOf("/main/Music/both.ogg"), 1);
    EXPECT_EQ(HitsOf("/main/Music/both.json"), 1);
    EXPECT_EQ(Events.front(), QFEventID::LoadSongDownloadStart);
    EXPECT_FALSE(Has(QFEventID::LoadSongFailed));
    EXPECT_EQ(Sound().SongDataString, QuillfenTest::ChartJson());
    // In seconds here, unlike the player's own SoundLength, which is in milliseconds.
    EXPECT_FLOAT_EQ(Sound().SoundLength, 2.0f);
    ASSERT_FALSE(previewProgress.empty()) << "the preview's receiver gets the progress";
    EXPECT_FLOAT_EQ(previewProgress.back(), 1.0f);
    // Progress goes to the request that started the download. The level only joined the preview's,
    // so its own value stays 0.
    EXPECT_EQ(Sound().CurrentDownloadProcess, 0.0f);
}

TEST_F(SongDownloadTest, LevelDownloadReportsProgressToTheLoadingScene) {
    ServeSong("level");
    Start();
    Sound().LoadSong(Song(23, "level", false));
    ASSERT_TRUE(RunUntil(QFEventID::LoadSongSuccess));
    EXPECT_FLOAT_EQ(Sound().CurrentDownloadProcess, 1.0f);
    EXPECT_TRUE(Downloaded("Music/level.ogg"));
    EXPECT_TRUE(Downloaded("Music/level.json"));
    // Next time it comes from the data folder.
    Events.clear();
    // A new ID with the same name: stored files are found by name. Both events are there when the
    // call returns, with no frame stepped.
    Sound().LoadSong(Song(24, "level", false));
    EXPECT_EQ(Events, (EventList{QFEventID::LoadSongMP3Success, QFEventID::LoadSongSuccess}));
    // Still the two requests of the first load, one for music and one for the chart.
    EXPECT_EQ(server.Hits(), 2);
}

TEST_F(SongDownloadTest, MusicTriesBackupAddressesAndTheChartDoesNot) {
    ServeSong("backup");
    const std::string unreachable = "http://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort());
    server.Start();
    // The dead address comes first. Music moves on to the second one, while the chart gives up
    // after the first, which fails the level although the server has the chart.
    StorageManager::Instance().SetupURLBackup({unreachable, server.Url("/main")});
    Sound().LoadSong(Song(25, "backup", false));
    ASSERT_TRUE(RunUntil(QFEventID::LoadSongFailed));
    // Music and chart finish independently, so the music may still be on its way when the chart's
    // failure is seen.
    ASSERT_TRUE(QuillfenTest::StepUntil([&] { return Has(QFEventID::LoadSongMP3Success); }));
    // Attempts at the closed port never reach this server, so the list holds just the music's
    // second try; a chart request would show up here.
    EXPECT_EQ(server.Targets(), std::vector<std::string>{"/main/Music/backup.ogg"});
    EXPECT_TRUE(Downloaded("Music/backup.ogg"));
    EXPECT_FALSE(Has(QFEventID::LoadSongSuccess)) << "the chart could not be had";
}

TEST_F(SongDownloadTest, FailedDownloadFailsTheLoadAndALaterRequestStartsOver) {
    Start();  // serves nothing: not found
    const SongDataModel song = Song(26, "absent", false);
    Sound().LoadSong(song);
    // Music and chart each post a failure, so the wait is for two; Has would be satisfied by the
    // first.
    ASSERT_TRUE(QuillfenTest::StepUntil([&] {
        return std::count(Events.begin(), Events.end(), QFEventID::LoadSongFailed) == 2 &&
               Platform::HttpClient::Instance().PendingCount() == 0;
    }));
    EXPECT_FALSE(Sound().IsDownloadSong(26));
    EXPECT_FALSE(Has(QFEventID::LoadSongMP3Success));
    Events.clear();
    // A new start event shows that the failed download is no longer remembered as running.
    Sound().LoadSongListening(song, {}, false);
    EXPECT_EQ(Events, (EventList{QFEventID::LoadSongDownloadStart}));
    ASSERT_TRUE(RunUntil(QFEventID::LoadSongFailed));
    EXPECT_EQ(HitsOf("/main/Music/absent.ogg"), 2);
}

TEST_F(SongDownloadTest, OfflineFailsWithoutAnyRequest) {
    ServeSong("offline");
    Start();
    Platform::NetworkReachability::SetOffline(true);
    Sound().LoadSong(Song(27, "offline", false));
    // The start is announced even offline, then music and chart fail in turn, all before LoadSong
    // returns. The files are on the server, so zero hits can only come from the offline state.
    EXPECT_EQ(Events, (EventList{QFEventID::LoadSongDownloadStart, QFEventID::LoadSongFailed,
                                 QFEventID::LoadSongFailed}));
    EXPECT_FALSE(Sound().IsDownloadSong(27));
    EXPECT_EQ(server.Hits(), 0);
}

// A server that answers with something that is not music: the download "succeeds", the load
// must not.
TEST_F(SongDownloadTest, DownloadedDamagedMusicFailsAndIsFetchedAgainNextTime) {
    ServeSong("garbled", "<html><body>quota exceeded</body></html>");
    Start();
    const SongDataModel song = Song(28, "garbled", false);
    Sound().LoadSongListening(song, {}, false);
    ASSERT_TRUE(RunUntil(QFEventID::LoadSongFailed));
    EXPECT_FALSE(Has(QFEventID::LoadSongMP3Success));
    EXPECT_EQ(Sound().CurrentSongLoaded(), -1);
    // The undecodable file must not stay: the next request would find it in the data folder and
    // fail again instead of downloading.
    EXPECT_FALSE(Downloaded("Music/garbled.ogg"));
    Events.clear();
    Sound().LoadSongListening(song, {}, false);
    EXPECT_EQ(Events, (EventList{QFEventID::LoadSongDownloadStart}));
    ASSERT_TRUE(RunUntil(QFEventID::LoadSongFailed));
    EXPECT_EQ(HitsOf("/main/Music/garbled.ogg"), 2);
}

TEST_F(SongDownloadTest, CancelledMusicDownloadFailsTheLoad) {
    // Sends half the song and then blocks until released, which holds the download open long
    // enough to be cancelled midway.
    server.Handle("/main/Music/slow.ogg", [this](const httplib::Request&, httplib::Response& res) {
        const std::string body = QuillfenTest::SongOgg(2.0);
        res.set_content_provider(body.size(), "audio/ogg",
                                 [this, body](size_t offset, size_t, httplib::DataSink& sink) {
                                     // The provider is called again with a higher offset until the
                                     // whole body is delivered. The first half goes out at once so
                                     // that progress rises above 0.
                                     if (offset == 0) return sink.write(body.data(), body.size() / 2);
                                     server.WaitForRelease();
                                     return sink.write(body.data() + offset, body.size() - offset);
                                 });
    });
    Start();
    Sound().LoadSong(Song(29, "slow", false));
    // Progress above 0 proves that the transfer has begun, so the cancel hits a running download
    // and not a queued one.
    ASSERT_TRUE(QuillfenTest::StepUntil([&] { return Sound().CurrentDownloadProcess > 0.0f; }));
    // Cancelling must precede Release, or the second half could arrive and complete the song.
    // Release is still needed to let the waiting handler return.
    StorageManager::Instance().CancelDownloadFile();
    server.Release();
    ASSERT_TRUE(QuillfenTest::StepUntil(
        [&] { return Has(QFEventID::DownloadSongFailed) && !Sound().IsDownloadSong(29); }));
    EXPECT_TRUE(Has(QFEventID::LoadSongFailed));
    EXPECT_FALSE(Has(QFEventID::LoadSongSuccess));
    // Half a song must not be left behind, where a later load would take it for a stored one.
    EXPECT_FALSE(Downloaded("Music/slow.ogg"));
}

// A download that ends after the player has asked for another song belongs to a request nobody
// waits for: it must not replace that song's music or chart, nor fail its load. The file is kept.
TEST_F(SongDownloadTest, DownloadOfASongLeftBehindLeavesTheNextSongAlone) {
    ServeSong("left");  // "gone" is not served
    Start();
    for (bool served : {true, false}) {
        SCOPED_TRACE(served ? "download succeeds" : "download fails");
        const std::string name = served ? "left" : "gone";
        // The extra newline makes this chart differ from the one served for "left", and 3 s of
        // music differs from its 2 s, so a late overwrite would be noticed.
        const std::string nextChart = QuillfenTest::ChartJson() + "\n";
        QuillfenTest::WriteDataFile("Music/next.ogg", QuillfenTest::SongOgg(3.0));
        QuillfenTest::WriteDataFile("Music/next.json", nextChart);
        Events.clear();
        const SongDataModel behind = Song(served ? 31 : 33, name, false);
        Sound().LoadSong(behind);
        // Asked for before any frame is stepped, while the first song's download is still pending.
        Sound().LoadSong(Song(32, "next", false));  // ready at once, from the data folder
        ASSERT_TRUE(RunUntil(QFEventID::LoadSongSuccess));
        // Held to show later that the late download did not swap the sound.
        const Platform::Sound* next = Player().sound.get();
        ASSERT_TRUE(QuillfenTest::StepUntil([&] { return !Sound().IsDownloadSong(behind.ID); }));
        // Two more frames give a late completion the chance to do damage before the checks.
        Frames(2);
        EXPECT_EQ(Sound().CurrentSongLoaded(), 32);
        EXPECT_EQ(Player().sound.get(), next);
        EXPECT_EQ(Sound().SongDataString, nextChart);
        EXPECT_FLOAT_EQ(Sound().SoundLength, 3.0f);
        // The one success belongs to "next"; the song left behind must finish without announcing
        // itself.
        EXPECT_EQ(std::count(Events.begin(), Events.end(), QFEventID::LoadSongMP3Success), 1);
        EXPECT_FALSE(Has(QFEventID::LoadSongFailed));
        EXPECT_EQ(Downloaded("Music/" + name + ".ogg"), served);
        // The failed pass stored no file, so there is nothing to load again.
        if (!served) continue;
        // Asked for again, the song comes from the data folder.
        Events.clear();
        Sound().LoadSongListening(behind, {}, false);
        EXPECT_EQ(Events, (EventList{QFEventID::LoadSongMP3Success}));
        EXPECT_EQ(Sound().CurrentSongLoaded(), 31);
    }
}
