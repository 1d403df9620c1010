/*
 * Tests that a SoundBank reads its JSON event list from a resources folder and plays the events
 * through a virtual audio system. A fresh folder is written before each test; the test then calls
 * Load and plays sounds as one-shots, as an EventInstance or through an AudioEmitter. The tests
 * move time on with audio.Run(seconds), so positions and endings can be checked against the known
 * lengths of the two effects.
 */
#include <gtest/gtest.h>

#include "AudioTestSounds.h"
#include "platform/audio/AudioEmitter.h"
#include "platform/audio/SoundBank.h"
#include "platform/storage/DataFolder.h"

using namespace Quillfen::Platform;
using Quillfen::Test::WriteTempFile;

namespace {

// A resources folder with two effects of 0.5 s and 0.25 s.
class SoundBankTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = DataFolder::Path() / "resources";
        // The file on disk carries an extra .bytes suffix, which the bank's JSON leaves out: the
        // entry Audio/SFX/Short1.ogg is found as Short1.ogg.bytes.
        WriteTempFile("resources/Audio/SFX/Short1.ogg.bytes",
                      Quillfen::Test::SineOgg(48000, 1, 24000, 880.0));
        WriteTempFile("resources/Audio/SFX/Coin.ogg.bytes", Quillfen::Test::SineOgg(44100, 2, 11025, 1320.0));
        WriteBank(R"({"Events":[{"Path":"event:/SFX/Short1","Sound":"Audio/SFX/Short1.ogg"},
                                {"Path":"event:/UI/Coin","Sound":"Audio/SFX/Coin.ogg"}]})");
    }
    void WriteBank(const std::string& json) { WriteTempFile("resources/Audio/SoundBank.json", json); }

    std::filesystem::path root;
    Quillfen::Test::VirtualAudio audio;
    // Declared after audio because it is built from audio.System(); members are destroyed in
    // reverse order, so the bank also goes first.
    SoundBank bank{audio.System()};
};

}  // namespace

TEST_F(SoundBankTest, LoadsEventsFromTheResourcesFolder) {
    std::string error;
    ASSERT_TRUE(bank.Load(root, &error)) << error;
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(bank.EventPaths(), (std::vector<std::string>{"event:/SFX/Short1", "event:/UI/Coin"}));
    // 11025 frames at 44100 Hz are a quarter of a second.
    EXPECT_EQ(bank.GetSound("event:/UI/Coin")->LengthMs(), 250u);
    ASSERT_NE(bank.Group(), nullptr);
    EXPECT_EQ(bank.Group()->Name(), "SFX");
}

TEST_F(SoundBankTest, BadEntriesAreSkippedAndReported) {
    WriteBank(R"({"Events":[{"Path":"event:/SFX/Short1","Sound":"Audio/SFX/Short1.ogg"},
                            {"Path":"event:/Missing","Sound":"Audio/SFX/None.ogg"},
                            {"Path":"event:/Escape","Sound":"../../etc/passwd"},
                            {"Path":"event:/Absolute","Sound":"/etc/passwd"},
                            {"Path":"event:/NotOgg","Sound":"Audio/SoundBank.json"},
                            {"Path":3}]})");
    // With this file in place the NotOgg entry finds data under the .bytes name, so it has to be
    // turned down for its content and not for being absent.
    WriteTempFile("resources/Audio/SoundBank.json.bytes", "not audio");
    std::string error;
    // Load still succeeds with one good entry among six; the others only show up in error.
    ASSERT_TRUE(bank.Load(root, &error));
    EXPECT_EQ(bank.EventPaths(), std::vector<std::string>{"event:/SFX/Short1"});
    // The entry whose Path is the number 3 is not looked for here, as it has no path text to
    // search the report by.
    for (const char* path : {"event:/Missing", "event:/Escape", "event:/Absolute", "event:/NotOgg"})
        EXPECT_NE(error.find(path), std::string::npos) << path;
}

TEST_F(SoundBankTest, UnreadableDescriptionFails) {
    for (const char* json : {"", "{", "[]", R"({"Events":{}})"}) {
        WriteBank(json);
        std::string error;
        EXPECT_FALSE(bank.Load(root, &error)) << json;
        EXPECT_FALSE(error.empty());
    }
    std::filesystem::remove(root / "Audio/SoundBank.json");
    EXPECT_FALSE(bank.Load(root));
}

TEST_F(SoundBankTest, OneShotsPlayOutAndFreeTheirChannels) {
    ASSERT_TRUE(bank.Load(root));
    EXPECT_FALSE(bank.PlayOneShot("event:/Nope").IsValid());
    Channel a = bank.PlayOneShot("event:/SFX/Short1");
    Channel b = bank.PlayOneShot("event:/SFX/Short1");
    EXPECT_TRUE(a.IsPlaying() && b.IsPlaying());
    EXPECT_EQ(a.GetGroup(), bank.Group());
    // Both effects last 0.5 s: after 0.4 s they still hold their channels, after 0.6 s in all they
    // must have given them back.
    audio.Run(0.4);
    EXPECT_EQ(audio.System().ActiveChannels(), 2);
    audio.Run(0.2);
    EXPECT_EQ(audio.System().ActiveChannels(), 0);
}

TEST_F(SoundBankTest, InstanceRestartsStopsAndReleases) {
    ASSERT_TRUE(bank.Load(root));
    EXPECT_FALSE(bank.CreateInstance("event:/Nope").IsValid());
    EventInstance fireworks = bank.CreateInstance("event:/SFX/Short1");
    ASSERT_TRUE(fireworks.IsValid());
    fireworks.Start();
    audio.Run(0.3);
    EXPECT_NEAR(fireworks.GetChannel().GetPosition(), 300.0, 1.0);
    fireworks.Start();  // again from the beginning, on the same channel
    EXPECT_EQ(fireworks.GetChannel().GetPosition(), 0u);
    audio.Run(0.1);
    EXPECT_NEAR(fireworks.GetChannel().GetPosition(), 100.0, 1.0);
    EXPECT_EQ(audio.System().ActiveChannels(), 1);
    fireworks.Stop();
    EXPECT_FALSE(fireworks.IsPlaying());
    fireworks.Start();
    EXPECT_TRUE(fireworks.IsPlaying());
    // Copied before Release, because afterwards the instance is no longer valid while its sound
    // plays on.
    Channel last = fireworks.GetChannel();
    fireworks.Release();
    EXPECT_FALSE(fireworks.IsValid());
    fireworks.Start();  // does nothing now
    EXPECT_TRUE(last.IsPlaying()) << "a released instance plays out";
    audio.Run(0.6);
    EXPECT_EQ(audio.System().ActiveChannels(), 0);
}

TEST_F(SoundBankTest, EmitterPlaysItsEventWhereItIs) {
    ASSERT_TRUE(bank.Load(root));
    AudioEmitter emitter(bank, "event:/UI/Coin");
    emitter.SetPosition({1.0f, 0.0f, 5.0f});
    EXPECT_FALSE(emitter.IsPlaying());
    ASSERT_TRUE(emitter.Play());
    EXPECT_TRUE(emitter.IsPlaying());
    audio.Run(0.1);
    emitter.Stop();
    EXPECT_FALSE(emitter.IsPlaying());
    ASSERT_TRUE(emitter.Play());
    // 0.3 s outlasts the 0.25 s effect, so the emitter falls silent without a Stop.
    audio.Run(0.3);
    EXPECT_FALSE(emitter.IsPlaying()) << "played out";
    emitter.SetEvent("event:/Nope");
    EXPECT_FALSE(emitter.Play());
    EXPECT_FLOAT_EQ(emitter.Position().z, 5.0f);
}
