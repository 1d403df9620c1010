/*
 * Checks playback through the whole audio system: starting, pausing, seeking, pitching, looping
 * and stopping a channel, and what each does to the position read back. Time moves in updates of
 * 1/60 s that the tests request themselves, so positions can be compared to the millisecond
 * without waiting. The fixture gives each test its own system and group, and its helpers make the
 * song and play it, looping unless told otherwise.
 */
#include <gtest/gtest.h>

#include "AudioTestSounds.h"

using namespace Quillfen::Platform;
using Quillfen::Test::SineOgg;
using Quillfen::Test::VirtualAudio;

namespace {

class AudioSystemTest : public ::testing::Test {
protected:
    // A 2 s stereo song at 44.1 kHz: the device runs at 48 kHz, so every play resamples.
    std::shared_ptr<Sound> Song(bool fromFile = false) {
        std::string ogg = SineOgg(44100, 2, 88200);
        AudioError error;
        auto sound = fromFile ? Sound::FromFile(Quillfen::Test::WriteTempFile("song.ogg", ogg),
                                                Sound::Mode::Stream, &error)
                              : Sound::FromMemory(ogg, Sound::Mode::Stream, &error);
        EXPECT_TRUE(sound) << error.Message;
        return sound;
    }
    Channel Play(std::shared_ptr<Sound> sound, bool paused, bool loop = true) {
        return audio.System().PlaySound(std::move(sound), group, paused, loop);
    }

    // Must stay declared before group, whose initializer calls into it: members are initialized in
    // declaration order.
    VirtualAudio audio;
    ChannelGroup* group = audio.System().CreateChannelGroup("UploaderPlayback");
};

}  // namespace

TEST_F(AudioSystemTest, FileAndMemorySoundsKnowTheirLengthAndPlayAlike) {
    for (bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "file" : "memory");
        auto sound = Song(fromFile);
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->LengthSamples(), 88200u);
        EXPECT_EQ(sound->LengthMs(), 2000u);
        EXPECT_EQ(sound->SampleRate(), 44100);
        Channel channel = Play(sound, false);
        audio.Run(1.0);
        EXPECT_NEAR(channel.GetPosition(), 1000.0, 1.0);
        channel.Stop();
        audio.Run(0.1);
    }
}

TEST_F(AudioSystemTest, PositionReadsBackExactlyAfterSet) {
    Channel channel = Play(Song(), true);
    audio.Run(0.1);
    // The song is 2000 ms long, so these reach from its start to its last millisecond. 7 ms is
    // 308.7 frames at 44.1 kHz; cut to 308 frames it would read back as 6.98 ms, so the exact
    // comparison catches lost fractions.
    for (uint32_t ms : {0u, 1u, 7u, 999u, 1234u, 1999u}) {
        channel.SetPosition(ms);
        EXPECT_EQ(channel.GetPosition(), ms) << "before the mixer ran";
        audio.Run(0.25);
        EXPECT_EQ(channel.GetPosition(), ms) << "paused, after the mixer ran";
    }
}

TEST_F(AudioSystemTest, PauseKeepsThePosition) {
    Channel channel = Play(Song(), false);
    audio.Run(0.5);
    channel.SetPaused(true);
    const uint32_t at = channel.GetPosition();
    EXPECT_NEAR(at, 500.0, 1.0);
    audio.Run(1.0);
    EXPECT_EQ(channel.GetPosition(), at);
    channel.SetPaused(false);
    audio.Run(0.5);
    EXPECT_NEAR(channel.GetPosition(), at + 500.0, 1.0);
}

TEST_F(AudioSystemTest, RewindAndPlayRestartsTheSameSoundWithoutReloading) {
    auto sound = Song();
    Channel channel = Play(sound, false);
    audio.Run(1.5);
    // Seeks first and pauses second with no update between, so the song must not advance from 0
    // before the pause takes hold.
    channel.SetPosition(0);
    channel.SetPaused(true);
    audio.Run(0.2);
    EXPECT_EQ(channel.GetPosition(), 0u);
    channel.SetPaused(false);
    audio.Run(0.25);
    EXPECT_NEAR(channel.GetPosition(), 250.0, 1.0);
    EXPECT_EQ(channel.GetSound(), sound.get());
}

TEST_F(AudioSystemTest, LoopingChannelWrapsAndOthersEnd) {
    Channel looping = Play(Song(), false, true);
    Channel once = Play(Song(), false, false);
    audio.Run(2.5);
    EXPECT_TRUE(looping.IsPlaying());
    // 2.5 s of a 2 s song: the loop has wrapped once and stands at 2500 - 2000 = 500 ms.
    EXPECT_NEAR(looping.GetPosition(), 500.0, 1.0);
    EXPECT_FALSE(once.IsPlaying());
    EXPECT_FALSE(once.IsValid());
    EXPECT_EQ(audio.System().ActiveChannels(), 1);
}

TEST_F(AudioSystemTest, PitchChangesHowFastTheSongAdvances) {
    Channel channel = Play(Song(), false);
    channel.SetPitch(1.4f);
    // 1 s at pitch 1.4 covers 1400 ms and the next 0.5 s adds 500, which stays short of the 2000
    // ms where the loop would wrap.
    audio.Run(1.0);
    EXPECT_NEAR(channel.GetPosition(), 1400.0, 1.0);
    channel.SetPitch(1.0f);
    audio.Run(0.5);
    EXPECT_NEAR(channel.GetPosition(), 1900.0, 1.0);
}

TEST_F(AudioSystemTest, PositionNeverGoesBackwardsWhilePlaying) {
    Channel channel = Play(Song(), false);
    double last = 0.0;
    // 100 updates make 1.67 s, less than the song's 2 s; a wrap would move the position back and
    // fail the check.
    for (int i = 0; i < 100; ++i) {
        audio.System().Update(1.0 / 60.0);
        const double now = channel.GetPositionSamples();
        ASSERT_GE(now, last);
        last = now;
    }
}

TEST_F(AudioSystemTest, StoppedChannelIsInvalidAndFreed) {
    Channel channel = Play(Song(), false);
    EXPECT_GT(audio.System().BufferBytes(), 0u);
    channel.Stop();
    EXPECT_FALSE(channel.IsPlaying());
    channel.SetPosition(100);  // harmless on a stopped channel
    EXPECT_EQ(channel.GetPosition(), 0u);
    audio.Run(0.1);
    EXPECT_EQ(audio.System().ActiveChannels(), 0);
    EXPECT_EQ(audio.System().BufferBytes(), 0u);
}

TEST_F(AudioSystemTest, SeekBeyondTheEndWrapsALoopingChannel) {
    Channel channel = Play(Song(), true, true);
    channel.SetPosition(2500);
    // 2500 - 2000 = 500, read before any update: the wrap must not wait for the mixer.
    EXPECT_EQ(channel.GetPosition(), 500u);
}

TEST_F(AudioSystemTest, ReleasedGroupStopsItsChannels) {
    Channel channel = Play(Song(), false);
    audio.System().ReleaseChannelGroup(group);
    // The old pointer stays readable after the release, though the name no longer finds the group.
    EXPECT_TRUE(group->IsReleased());
    EXPECT_FALSE(channel.IsPlaying());
    EXPECT_EQ(audio.System().FindChannelGroup("UploaderPlayback"), nullptr);
}
