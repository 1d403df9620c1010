#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "AudioTestSounds.h"

using namespace Quillfen::Platform;

// The test environment selects SDL's dummy driver: a real device thread and streaming thread,
// consuming audio in real time.
TEST(DummyDriverTest, PlaysInRealTimeOnTheDeviceThread) {
    AudioSystem system;
    AudioSystem::Settings settings;
    settings.BufferFrames = 512;
    ASSERT_TRUE(system.Initialize(settings));
    ASSERT_TRUE(system.GetBackend() == AudioSystem::Backend::Dummy ||
                system.GetBackend() == AudioSystem::Backend::Device);
    EXPECT_GT(system.SampleRate(), 0);

    auto sound = Sound::FromMemory(Quillfen::Test::SineOgg(44100, 2, 441000), Sound::Mode::Stream, nullptr);
    ASSERT_TRUE(sound);
    Channel channel = system.PlaySound(sound, system.CreateChannelGroup("UploaderPlayback"), true, true);
    channel.SetPosition(1234);
    EXPECT_EQ(channel.GetPosition(), 1234u);

    // Waits on the device, not on a fixed delay: until the clock has moved 100 ms.
    channel.SetPaused(false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    double last = channel.GetPositionSamples();
    while (channel.GetPosition() < 1334 && std::chrono::steady_clock::now() < deadline) {
        system.Update(0.0);
        const double now = channel.GetPositionSamples();
        ASSERT_GE(now, last);
        last = now;
        std::this_thread::yield();
    }
    EXPECT_GE(channel.GetPosition(), 1334u);

    channel.SetPaused(true);
    // Once the device has applied the pause the position holds.
    while (system.MixedFrames() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    const uint64_t mixed = system.MixedFrames();
    while (system.MixedFrames() < mixed + 2048 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    const uint32_t held = channel.GetPosition();
    const uint64_t later = system.MixedFrames();
    while (system.MixedFrames() < later + 2048 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(channel.GetPosition(), held);

    // Seeks while the device and streaming threads run: each one reads back exactly.
    channel.SetPaused(false);
    for (uint32_t ms = 0; ms < 9000; ms += 450) {
        channel.SetPosition(ms);
        EXPECT_EQ(channel.GetPosition(), ms);
        system.Update(0.0);
    }
    channel.Stop();
}

// The device's rate and buffer size are settings; the dummy driver takes them as asked.
TEST(DummyDriverTest, OpensWithTheRateAndBufferOfTheSettings) {
    for (const auto& [rate, frames] :
         {std::pair{48000, 512}, std::pair{44100, 1024}, std::pair{22050, 256}}) {
        SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(frames) + " frames");
        AudioSystem system;
        AudioSystem::Settings settings;
        settings.SampleRate = rate;
        settings.BufferFrames = frames;
        ASSERT_TRUE(system.Initialize(settings));
        EXPECT_EQ(system.SampleRate(), rate);
        EXPECT_EQ(system.BufferFrames(), frames);
    }
}

// No device can be opened (here: a driver that does not exist): the engine falls back to the
// dummy driver, so the music still plays, and its clock runs, in real time.
TEST(DummyDriverTest, FallsBackToTheDummyDriverWhenNoDeviceOpens) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before != nullptr ? before : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    AudioSystem system;
    ASSERT_TRUE(system.Initialize(AudioSystem::Settings{}));
    EXPECT_EQ(system.GetBackend(), AudioSystem::Backend::Dummy);
    auto sound = Sound::FromMemory(Quillfen::Test::SineOgg(44100, 2, 441000), Sound::Mode::Stream, nullptr);
    ASSERT_TRUE(sound);
    Channel channel = system.PlaySound(sound, nullptr, false, true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (channel.GetPosition() < 50 && std::chrono::steady_clock::now() < deadline) {
        system.Update(0.0);
        std::this_thread::yield();
    }
    EXPECT_GE(channel.GetPosition(), 50u);
    system.Release();
    if (before != nullptr)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}
