/*
 * Takes one SongAudioPlayer through loading, playing, pausing, stopping, looping, speed changes
 * and damaged input, and checks mostly the song position it reports in milliseconds. The fixture
 * loads a song before each test but does not start it; several tests then replace it by loading
 * again. Tests advance time with Run, given in seconds, or Frames, given as a frame count, and
 * compare the position with the time stepped. A load has to succeed before PlaySound has a song to
 * move through.
 */
#include <gtest/gtest.h>

#include <memory>

#include "AudioTestSongs.h"
#include "audio/SongAudioPlayer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Sound.h"

using namespace Quillfen;
using QuillfenTest::SongOgg;

namespace {

// A song player of its own on the sound manager's virtual engine, with a 2 s song.
class SongAudioPlayerTest : public QuillfenTest::SoundFixture {
protected:
    // The base SetUp goes first because the player uses the engine it provides, and Initialize
    // must yield a channel group before a sound is loaded. A fatal failure here makes GoogleTest
    // skip the test body, so tests can rely on a loaded song.
    void SetUp() override {
        SoundFixture::SetUp();
        player.Initialize();
        ASSERT_NE(player.GetChannelGroup(), nullptr);
        ASSERT_TRUE(player.LoadSound(SongOgg(2.0), true)) << player.LastLoadError;
    }

    SongAudioPlayer player;
};

}  // namespace

TEST_F(SongAudioPlayerTest, FileAndMemoryLoadsKnowTheExactLengthAndStartSilentAtZero) {
    struct Case {
        const char* name;
        double seconds;
        int rate;
        // Whole milliseconds: the odd case's 1.2345 s is 1234.5 ms and is expected as 1234, so the
        // fraction is dropped.
        std::uint32_t lengthMs;
    };
    for (const Case& c :
         {Case{"48k", 2.0, 48000, 2000}, Case{"44.1k", 1.5, 44100, 1500}, Case{"odd", 1.2345, 22050, 1234}}) {
        // Both overloads must agree: one takes a path, the other the encoded bytes. The same
        // player is reused, so every pass also replaces the song of the pass before.
        for (bool fromFile : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fromFile ? " file" : " memory"));
            const std::string ogg = SongOgg(c.seconds, c.rate);
            const bool loaded = fromFile
                                    ? player.LoadSound(QuillfenTest::WriteDataFile("song.ogg", ogg), true)
                                    : player.LoadSound(ogg, true);
            ASSERT_TRUE(loaded) << player.LastLoadError;
            EXPECT_EQ(player.SoundLength, c.lengthMs);
            EXPECT_FALSE(player.IsPlaying);
            EXPECT_EQ(player.GetChannelGroup()->Name(), "UploaderPlayback");
            Run(0.5);
            EXPECT_EQ(player.CurrentSongPosition(), 0.0f) << "nothing plays until PlaySound";
        }
    }
}

TEST_F(SongAudioPlayerTest, LoadingAgainReleasesThePreviousSound) {
    // A weak_ptr watches the old sound without owning it; a shared_ptr here would keep it alive
    // and expired() could not become true.
    std::weak_ptr<Platform::Sound> first = player.sound;
    player.PlaySound(0);
    Run(0.1);
    ASSERT_TRUE(player.LoadSound(SongOgg(1.0), true));
    Run(0.1);
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(player.SoundLength, 1000u);
    // One channel, not two: the replaced song was playing, and its channel must not stay active
    // beside the new song's.
    EXPECT_EQ(Sound().AudioEngine()->ActiveChannels(), 1);
}

TEST_F(SongAudioPlayerTest, PositionIsExactAfterSetAndPauseKeepsIt) {
    player.PlaySound(1234);
    // Read before any time is stepped, so the start position has to be visible at once and
    // exactly.
    EXPECT_EQ(player.CurrentSongPosition(), 1234.0f);
    EXPECT_TRUE(player.IsPlaying);
    Run(0.5);
    EXPECT_NEAR(player.CurrentSongPosition(), 1734.0f, 1.0f);
    player.SetPaused(true);
    EXPECT_FALSE(player.IsPlaying);
    // The pause is compared with this reading rather than with 1734, which is only reached to
    // within 1 ms.
    const float paused = player.CurrentSongPosition();
    Run(0.5);
    EXPECT_EQ(player.CurrentSongPosition(), paused);
    // Resume goes to the position it is given, not to the one where the pause began.
    player.Resume(250);
    EXPECT_EQ(player.CurrentSongPosition(), 250.0f);
    EXPECT_TRUE(player.IsPlaying);
}

TEST_F(SongAudioPlayerTest, StopThenPlayFromZeroReplaysWithoutReloading) {
    // Kept to compare after the replay: Stop must leave this same sound loaded.
    const Platform::Sound* loaded = player.sound.get();
    player.PlaySound(800);
    Run(0.5);
    player.Stop();
    EXPECT_FALSE(player.IsPlaying);
    EXPECT_EQ(player.CurrentSongPosition(), 0.0f);
    Run(0.2);
    EXPECT_EQ(player.CurrentSongPosition(), 0.0f);
    player.PlaySound(0);
    Run(0.5);
    EXPECT_EQ(player.sound.get(), loaded);
    EXPECT_NEAR(player.CurrentSongPosition(), 500.0f, 1.0f);
}

TEST_F(SongAudioPlayerTest, EndOfSongIsLessThan200MsLeft) {
    struct Case {
        std::uint32_t position;
        bool ended;
    };
    // With 2000 ms in all, 1800 leaves exactly 200 and is not yet the end; 1801 leaves 199 and is.
    for (const Case& c :
         {Case{0, false}, Case{1799, false}, Case{1800, false}, Case{1801, true}, Case{1999, true}}) {
        SCOPED_TRACE(c.position);
        player.PlaySound(c.position);
        // The query itself pauses a song that has ended, so it has to come before IsPlaying is
        // read. PlaySound alone does not pause near the end, as the loop test shows.
        EXPECT_EQ(player.IsEndSong(), c.ended);
        EXPECT_EQ(player.IsPlaying, !c.ended) << "the end pauses the song";
        Run(1.0 / 60.0);
        if (c.ended) {
            EXPECT_EQ(player.CurrentSongPosition(), static_cast<float>(c.position));
        }
    }
}

TEST_F(SongAudioPlayerTest, LoopsPastTheEndAndKeepsPlaying) {
    // 1900 + 500 = 2400 ms, which wraps at 2000 to 400. IsEndSong is not called on the way, since
    // it would pause the song inside its last 200 ms.
    player.PlaySound(1900);
    Run(0.5);
    EXPECT_NEAR(player.CurrentSongPosition(), 400.0f, 1.0f);
    EXPECT_TRUE(player.channel.IsPlaying());
    EXPECT_FALSE(player.IsEndSong());
}

TEST_F(SongAudioPlayerTest, SpeedChangesSongTimePerSecondAndBack) {
    player.ChangeSpeed(1.4f);
    player.PlaySound(0);
    Run(1.0);
    EXPECT_NEAR(player.CurrentSongPosition(), 1400.0f, 1.0f);
    player.ChangeSpeed(1.0f);
    // Measured as a difference, so an error left from the faster stretch does not count against
    // the 250 ms.
    const float before = player.CurrentSongPosition();
    Run(0.25);
    EXPECT_NEAR(player.CurrentSongPosition() - before, 250.0f, 1.0f);
}

TEST_F(SongAudioPlayerTest, SongClockMovesOnEveryFrameAndNeverBack) {
    player.ChangeSpeed(1.4f);
    player.PlaySound(0);
    float last = player.CurrentSongPosition();
    for (int frame = 0; frame < 200; ++frame) {  // past the loop point at 2 s / 1.4
        Frames(1);
        const float now = player.CurrentSongPosition();
        // A frame advances about 23.3 ms of song, so the last reading before a wrap lies near 1976
        // or later. Any step back from below 1950 is a fault of the clock.
        if (now < last) {
            EXPECT_GT(last, 1950.0f) << "only the loop point goes back";
        } else {
            EXPECT_NEAR(now - last, 1400.0f / 60.0f, 1.01f) << "frame " << frame;
        }
        last = now;
    }
}

// Music that cannot be decoded leaves nothing loaded, with length 0, and nothing crashes.
TEST_F(SongAudioPlayerTest, DamagedMusicLoadsNothing) {
    const std::string good = SongOgg(2.0);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The first 60 bytes stay intact, so the data still begins like a real song; everything after
    // them is 0xff.
    std::string absurd = good.substr(0, 200);
    for (std::size_t i = 60; i < absurd.size(); ++i) absurd[i] = static_cast<char>(0xff);
    const Case cases[] = {
        {"empty", ""},
        {"not vorbis", "ID3\x04 this is not an ogg file at all"},
        {"ogg page of garbage", std::string("OggS") + std::string(4096, '\x7f')},
        {"headers only", good.substr(0, 120)},
        {"absurd header", absurd},
        {"silence of no samples", SongOgg(0.0)},
    };
    for (const Case& c : cases) {
        for (bool fromFile : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fromFile ? " file" : " memory"));
            // A good song goes in before every case, so the null sound below proves that the
            // failed load released it.
            ASSERT_TRUE(player.LoadSound(good, true));
            const bool loaded = fromFile
                                    ? player.LoadSound(QuillfenTest::WriteDataFile("bad.ogg", c.bytes), true)
                                    : player.LoadSound(c.bytes, true);
            EXPECT_FALSE(loaded);
            EXPECT_FALSE(player.LastLoadError.empty());
            EXPECT_EQ(player.SoundLength, 0u);
            EXPECT_EQ(player.sound, nullptr) << "the previous song is released";
            player.PlaySound(0);
            Run(0.1);
            EXPECT_EQ(player.CurrentSongPosition(), 0.0f);
        }
    }
    // The explicit path selects the file overload; here there is no file to open at all.
    EXPECT_FALSE(player.LoadSound(std::filesystem::path("/nonexistent/song.ogg"), true));
}

TEST_F(SongAudioPlayerTest, TruncatedMusicEitherPlaysWhatIsThereOrLoadsNothing) {
    const std::string good = SongOgg(2.0);
    for (std::size_t keep : {good.size() / 4, good.size() / 2, good.size() - 7}) {
        SCOPED_TRACE(keep);
        const bool loaded = player.LoadSound(good.substr(0, keep), true);
        if (loaded) {
            // Either outcome is accepted, but a partial song must report a length above 0 and no
            // longer than the whole.
            EXPECT_GT(player.SoundLength, 0u);
            EXPECT_LE(player.SoundLength, 2000u);
            player.PlaySound(0);
            // 2.5 s exceeds the longest length allowed above, so playback wraps at least once.
            Run(2.5);  // through the damaged tail and round the loop
            EXPECT_LT(player.CurrentSongPosition(), static_cast<float>(player.SoundLength));
        } else {
            EXPECT_EQ(player.SoundLength, 0u);
        }
    }
}
