/*
 * Loads songs through the sound manager and checks which events come out, in which order, and what
 * state the player is left in. A test first stages music and a chart, in the data folder or under
 * a packaged root, then requests the song and compares the collected event list. That list keeps
 * growing across requests, so tests that compare it again clear it in between. The resource root
 * and the log sink are process-wide, which is why the fixture resets both after a test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "AudioTestSongs.h"
#include "data/GameManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SaveFile.h"
#include "platform/storage/SaveKey.h"

using namespace Quillfen;
using QuillfenTest::ChartJson;
using QuillfenTest::SongOgg;
using QuillfenTest::WriteDataFile;
using EventList = std::vector<QFEventID>;

namespace {

class SongLoadingTest : public QuillfenTest::SoundFixture {
protected:
    // Both settings are static and would outlive the test. The sink set by CaptureErrors holds a
    // pointer to this fixture, so a message logged after the fixture is gone would write into a
    // destroyed vector.
    void TearDown() override {
        Platform::Resources::SetRoot({});
        Platform::Log::SetSink({});
        SoundFixture::TearDown();
    }
    // A 3 s song with its chart in the data folder, as a download leaves them.
    SongDataModel Downloaded(std::int32_t id, const std::string& name, double seconds = 3.0) {
        // The file stem has to equal the song name given to Song below, because the loader finds
        // music and chart through that name.
        WriteDataFile("Music/" + name + ".ogg", SongOgg(seconds));
        WriteDataFile("Music/" + name + ".json", ChartJson());
        return Song(id, name, false);
    }
    // Packaged resources in a folder of the test's own.
    std::filesystem::path PackagedRoot() {
        const auto root = Platform::DataFolder::Path() / "packaged";
        std::filesystem::create_directories(root / "Music");
        // Replaces the root for the whole process until TearDown clears it, so a test must stage
        // its packaged files under the returned path.
        Platform::Resources::SetRoot(root);
        return root;
    }
    // Must be called before the load whose errors are wanted. The view is copied into a string
    // because it need not stay valid after the sink returns.
    void CaptureErrors() {
        Platform::Log::SetSink([this](Platform::Log::Level level, std::string_view message) {
            if (level >= Platform::Log::Level::Error) errors.emplace_back(message);
        });
    }

    // Stays empty until CaptureErrors is called, and is not cleared between loads within a test.
    std::vector<std::string> errors;
};

}  // namespace

TEST_F(SongLoadingTest, PackagedSongIsReadyWithChartAndLength) {
    const SongDataModel song = Song(7, "neon_drive", true);
    Sound().LoadSong(song);
    EXPECT_EQ(Events, (EventList{QFEventID::LoadSongMP3Success, QFEventID::LoadSongSuccess}));
    // The resource is asked for without an extension, unlike the data folder files, which are
    // written with theirs.
    EXPECT_EQ(Sound().SongDataString, *Platform::Resources::LoadText("Music/neon_drive"));
    EXPECT_EQ(Sound().CurrentSongLoaded(), 7);
    // The player counts milliseconds and the manager seconds: a length of 90500 here would be 90.5
    // on the manager. The bound asks for more than one minute.
    EXPECT_GT(Player().SoundLength, 60000u);
    EXPECT_FLOAT_EQ(Sound().SoundLength, static_cast<float>(Player().SoundLength) / 1000.0f);
    EXPECT_FALSE(Player().IsPlaying);
    EXPECT_EQ(Sound().GetCurrentSongTime(), 0.0f);
}

TEST_F(SongLoadingTest, DownloadedSongLoadsFromTheDataFolderWithPlainOrEncryptedChart) {
    for (bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted ? "encrypted chart" : "plain chart");
        Events.clear();
        const std::string name = encrypted ? "sealed" : "plain";
        // A different id and name per pass keep the second load from being a repeat of the first
        // song.
        SongDataModel song = Downloaded(encrypted ? 2 : 1, name);
        if (encrypted) {
            const Platform::SaveKey* key = Platform::SaveKey::Default();
            ASSERT_NE(key, nullptr);
            // Overwrites the plain chart that Downloaded has just written, so it has to come after
            // that call. The request itself does not say that the chart is encrypted.
            ASSERT_TRUE(Platform::SaveFile::SaveAt(Platform::DataFolder::Path() / "Music/sealed.json",
                                                   ChartJson(), *key));
        }
        Sound().LoadSong(song);
        EXPECT_EQ(Events, (EventList{QFEventID::LoadSongMP3Success, QFEventID::LoadSongSuccess}));
        EXPECT_EQ(Sound().SongDataString, ChartJson());
        EXPECT_FLOAT_EQ(Sound().SoundLength, 3.0f);
    }
}

TEST_F(SongLoadingTest, LocalSongWhosePackagedMusicIsMissingUsesTheDataFolder) {
    // Marked local, but only its chart is packaged: the music comes from the data folder.
    const auto root = PackagedRoot();
    QuillfenTest::WriteFile(root / "Music/half_packaged.json", ChartJson());
    WriteDataFile("Music/half_packaged.ogg", SongOgg(2.5));
    Sound().LoadSong(Song(5, "half_packaged", true));
    EXPECT_EQ(Events, (EventList{QFEventID::LoadSongMP3Success, QFEventID::LoadSongSuccess}));
    EXPECT_EQ(Sound().SongDataString, ChartJson());
    EXPECT_EQ(Player().SoundLength, 2500u);
}

TEST_F(SongLoadingTest, SameSongTwiceIsReusedRewoundAndPaused) {
    const SongDataModel song = Downloaded(3, "again");
    Sound().LoadSong(song);
    // Kept purely to compare identity after the second request; it is not used to reach the sound.
    const Platform::Sound* first = Player().sound.get();
    // Moves the song away from 0 first, so the rewind below can be told from a song that never
    // played: start 1.0 plus 0.5 s of running gives 1.5.
    Sound().PlaySong(1.0f);
    Run(0.5);
    ASSERT_NEAR(Sound().GetCurrentSongTime(), 1.5f, 0.002f);
    // Without its music file a reload would fail: the second request must reuse the player.
    std::filesystem::remove(Platform::DataFolder::Path() / "Music/again.ogg");
    Events.clear();
    Sound().LoadSong(song);
    // Reuse announces the same two events as a fresh load, so listeners need not know which one
    // happened.
    EXPECT_EQ(Events, (EventList{QFEventID::LoadSongMP3Success, QFEventID::LoadSongSuccess}));
    EXPECT_EQ(Player().sound.get(), first);
    EXPECT_EQ(Sound().GetCurrentSongTime(), 0.0f);
    EXPECT_FALSE(Player().IsPlaying);
}

TEST_F(SongLoadingTest, ReadinessNeedsBothChartAndMusic) {
    // Music in, chart nowhere: the music is announced, the song is not ready.
    WriteDataFile("Music/halfway.ogg", SongOgg(1.0));
    CaptureErrors();
    Sound().LoadSong(Song(4, "halfway", false));
    EXPECT_EQ(Events, (EventList{QFEventID::LoadSongMP3Success, QFEventID::LoadSongFailed}));
    // The chart arrives; a new request is ready without reloading the music.
    WriteDataFile("Music/halfway.json", ChartJson());
    Events.clear();
    // Same id as the failed request: a half-loaded song must not block a later attempt.
    Sound().LoadSong(Song(4, "halfway", false));
    EXPECT_EQ(Events, (EventList{QFEventID::LoadSongMP3Success, QFEventID::LoadSongSuccess}));
    EXPECT_FLOAT_EQ(Sound().SoundLength, 1.0f);
}

TEST_F(SongLoadingTest, SongNameThatLeavesTheDataFolderIsRefused) {
    CaptureErrors();
    // These two files lie where Music/../outside would lead, so the refusal comes from the name
    // and not from a missing file.
    WriteDataFile("outside.ogg", SongOgg(1.0));
    WriteDataFile("outside.json", ChartJson());
    Sound().LoadSong(Song(6, "../outside", false));
    // Music and chart report separately. Tests with one bad half see a single LoadSongFailed; here
    // both halves are refused, which gives two events and two logged errors.
    EXPECT_EQ(Events, (EventList{QFEventID::LoadSongFailed, QFEventID::LoadSongFailed}));
    EXPECT_EQ(Player().sound, nullptr);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("does not name a file in the data folder"), std::string::npos);
}

// A music file that cannot be played fails the load; it never becomes a ready song of length 0.
TEST_F(SongLoadingTest, DamagedMusicFailsTheLoad) {
    const std::string good = SongOgg(1.0);
    // The cases fail at different depths: no bytes, no Ogg data at all, a stream cut after 120
    // bytes, and a complete stream that holds no samples.
    const std::pair<const char*, std::string> damaged[] = {
        {"empty", ""},
        {"not vorbis", "<html>404 Not Found</html>"},
        {"headers only", good.substr(0, 120)},
        {"no samples", SongOgg(0.0)},
    };
    const auto root = PackagedRoot();
    QuillfenTest::WriteFile(root / "Music/packaged_bad.json", ChartJson());
    CaptureErrors();
    std::int32_t id = 100;
    for (const auto& [what, bytes] : damaged) {
        for (bool packaged : {true, false}) {
            SCOPED_TRACE(std::string(what) + (packaged ? " packaged" : " downloaded"));
            Events.clear();
            const std::string name = packaged ? "packaged_bad" : "downloaded_bad";
            // Packaged music carries the extra .bytes extension on disk; downloaded music does
            // not.
            const auto file = packaged ? root / "Music/packaged_bad.ogg.bytes"
                                       : Platform::DataFolder::Path() / "Music/downloaded_bad.ogg";
            QuillfenTest::WriteFile(file, bytes);
            // Written again on each downloaded pass, so the chart is present whatever the previous
            // failed load left behind, and the music alone causes the failure.
            if (!packaged) WriteDataFile("Music/downloaded_bad.json", ChartJson());
            // The id is raised before use, giving 101 to 108 over the eight passes, so no pass
            // repeats the song of an earlier one.
            Sound().LoadSong(Song(++id, name, packaged));
            EXPECT_EQ(Events, (EventList{QFEventID::LoadSongFailed}));
            // -1 means that no song is loaded; a failed load must not leave the id of the request
            // behind.
            EXPECT_EQ(Sound().CurrentSongLoaded(), -1);
            EXPECT_EQ(Player().SoundLength, 0u);
            if (!packaged) {
                EXPECT_FALSE(std::filesystem::exists(file)) << "a useless download is dropped";
            }
        }
    }
    // The next good song loads as usual.
    Events.clear();
    Sound().LoadSong(Downloaded(200, "fine"));
    EXPECT_EQ(Events, (EventList{QFEventID::LoadSongMP3Success, QFEventID::LoadSongSuccess}));
}

TEST_F(SongLoadingTest, PlaySongAddsTheMusicLatency) {
    struct Case {
        float latency;
        float time;
        std::uint32_t ms;
    };
    // Latency and time are added in seconds, then turned into whole milliseconds. 0.05 + 1.0 gives
    // 1050, 1.2345 s is 1234.5 ms and rounds up to 1235, and -0.2 + 0.0 would be -200, which an
    // unsigned position cannot hold, so it becomes 0.
    for (const Case& c : {Case{0.0f, 0.0f, 0}, Case{0.05f, 1.0f, 1050}, Case{0.05f, 0.0f, 50},
                          Case{0.0f, 1.2345f, 1235}, Case{-0.2f, 0.0f, 0}, Case{-0.2f, 1.0f, 800}}) {
        SCOPED_TRACE(testing::Message() << c.latency << " + " << c.time);
        EXPECT_EQ(SoundManager::SongPositionMs(c.latency, c.time), c.ms);
    }
    Sound().LoadSong(Downloaded(8, "latency"));
    // Set after the load on purpose: the latency is taken into account when playback starts, not
    // when the song is loaded.
    GameManager::Instance().RemoteConfigData().MusicTimeLatency = 0.05f;
    Sound().PlaySong(1.0f);
    EXPECT_EQ(Sound().GetCurrentSongTime(), 1.05f);
    Sound().SetPauseSong(true);
    // Resuming at a given time adds the latency just as starting does: 2.0 + 0.05 gives 2.05.
    Sound().ResumeSong(2.0f);
    EXPECT_EQ(Sound().GetCurrentSongTime(), 2.05f);
    EXPECT_TRUE(Player().IsPlaying);
}

TEST_F(SongLoadingTest, SongClockFollowsTheMusicAtItsSpeed) {
    Sound().LoadSong(Downloaded(10, "clock", 5.0));
    Sound().PlaySong(0.0f);
    Run(1.0);
    EXPECT_NEAR(Sound().GetCurrentSongTime(), 1.0f, 0.002f);
    Sound().ChangeSpeed(1.4f);
    float last = Sound().GetCurrentSongTime();
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        const float now = Sound().GetCurrentSongTime();
        // The clock may stand still between two frames but must not run backwards, even right
        // after a change of speed.
        EXPECT_GE(now, last);
        last = now;
    }
    // The 60 frames make up one second, so the clock moves on by 1.4 from 1.0 and reaches 2.4.
    EXPECT_NEAR(Sound().GetCurrentSongTime(), 2.4f, 0.003f);
    Sound().StopAllSound();
    EXPECT_FALSE(Player().IsPlaying);
    Run(0.5);
    EXPECT_NEAR(Sound().GetCurrentSongTime(), 2.4f, 0.003f) << "paused where it stood";
}

TEST_F(SongLoadingTest, PreviewPlaysStopsAndRestarts) {
    const SongDataModel song = Downloaded(11, "preview");
    Sound().LoadSongListening(song, {}, false);
    // A preview needs the music alone, so LoadSongSuccess, which also stands for the chart, is not
    // sent.
    EXPECT_EQ(Events, (EventList{QFEventID::LoadSongMP3Success}));
    EXPECT_FALSE(Sound().IsPlayingSong(11)) << "the song list starts the preview";
    Sound().PlaySongListen();
    EXPECT_TRUE(Sound().IsPlayingSong(11));
    Run(0.5);
    // Tapping the playing preview again stops it; with forcePlay it starts over.
    Events.clear();
    Sound().LoadSongListening(song, {}, false);
    EXPECT_EQ(Events, (EventList{QFEventID::LoadSongMP3Success}));
    EXPECT_FALSE(Sound().IsPlayingSong(11));
    EXPECT_EQ(Sound().GetCurrentSongTime(), 0.0f);
    // Playing again first makes forcePlay matter: the same request without it has just stopped the
    // song.
    Sound().PlaySongListen();
    Run(0.5);
    Sound().LoadSongListening(song, {}, true);
    EXPECT_TRUE(Sound().IsPlayingSong(11));
    EXPECT_EQ(Sound().GetCurrentSongTime(), 0.0f);
    // Playing the level of the previewed song reuses the music.
    Events.clear();
    Sound().LoadSong(song);
    EXPECT_EQ(Events, (EventList{QFEventID::LoadSongMP3Success, QFEventID::LoadSongSuccess}));
    // Loading the level takes over a preview that is still running and leaves it paused until
    // PlaySong.
    EXPECT_FALSE(Player().IsPlaying);
}
