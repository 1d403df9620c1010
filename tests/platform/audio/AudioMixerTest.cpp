// This file replaces the global operator new to count allocations; GCC then sees its own
// inlined new/delete pairs as mismatched.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "AudioTestSounds.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioStream.h"
#include "platform/audio/FftAnalyser.h"

using namespace Quillfen::Platform;

// ThreadSanitizer brings its own operator new; counting allocations is then left to the
// ordinary builds.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QF_THREAD_SANITIZER 1
#endif
#endif

namespace {

// Counts allocations made by the thread that has counting switched on.
thread_local bool t_counting = false;
std::atomic<int> g_allocations{0};

}  // namespace

#ifndef QF_THREAD_SANITIZER
void* operator new(std::size_t size) {
    if (t_counting) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

// What the device callback runs: commands, a streamed and a decoded voice, a group with an
// analyser, seeks and pitch changes. None of it may allocate.
TEST(AudioMixerTest, MixingNeverAllocates) {
#ifdef QF_THREAD_SANITIZER
    GTEST_SKIP() << "allocations are counted in the builds without ThreadSanitizer";
#endif
    auto song = Sound::FromMemory(Quillfen::Test::SineOgg(44100, 2, 44100), Sound::Mode::Stream, nullptr);
    auto effect = Sound::FromMemory(Quillfen::Test::SineOgg(48000, 1, 4800), Sound::Mode::Sample, nullptr);
    ASSERT_TRUE(song && effect);
    auto stream = AudioStream::Open(song);
    FftAnalyser fft;
    AudioMixer mixer(48000);
    uint64_t sequence = 0;
    auto send = [&](AudioCommand c) {
        c.Sequence = ++sequence;
        ASSERT_TRUE(mixer.Send(c));
    };
    AudioCommand dsps;
    dsps.Type = AudioCommand::Kind::SetGroupDsps;
    dsps.Slot = 1;
    dsps.Dsps[0] = &fft;
    send(dsps);
    AudioCommand start;
    start.Type = AudioCommand::Kind::StartVoice;
    start.Start.Stream = stream.get();
    start.Start.Length = song->LengthSamples();
    start.Start.SourceRate = 44100;
    start.Start.Loop = true;
    start.Start.Group = 1;
    stream->SetLoop(true);
    stream->Request(0, 0);
    send(start);
    start.Slot = 1;
    start.Start = {};
    start.Start.Pcm = effect->Pcm().data();
    start.Start.Length = effect->LengthSamples();
    start.Start.Loop = true;
    send(start);

    std::vector<float> out(2 * 512);
    for (int i = 0; i < 400; ++i) {
        stream->Pump();
        if (i % 50 == 25) {
            AudioCommand seek;
            seek.Type = AudioCommand::Kind::Seek;
            seek.Frame = static_cast<uint64_t>(i) * 100;
            seek.Epoch = static_cast<uint32_t>(i);
            stream->Request(seek.Frame, seek.Epoch);
            send(seek);
            AudioCommand pitch;
            pitch.Type = AudioCommand::Kind::SetPitch;
            pitch.Value = 0.5 + i / 400.0;
            send(pitch);
        }
        t_counting = true;
        mixer.Mix(out.data(), 512, i * 512 / 48000.0);
        t_counting = false;
    }
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_EQ(fft.GetSpectrum().NumChannels, 2) << "the analyser did run";
    EXPECT_GT(mixer.Status(0).Read().PositionEnd, 0.0);
}
