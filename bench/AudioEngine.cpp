// Audio engine costs on a five-minute song made here (chords, bass, noise hats; 44.1 kHz stereo
// Ogg Vorbis at quality 0.4, cached in the temporary folder):
//  - mixing the streaming song plus 16 effect voices, as a share of one core;
//  - the decoded-audio buffers a playing five-minute song holds;
//  - streaming decode speed against `oggdec` on the same file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <random>
#include <sstream>

#include "platform/audio/AudioStream.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OggVorbisEncoder.h"

using namespace Quillfen::Platform;

namespace {

constexpr int kRate = 44100;
constexpr int kSongSeconds = 300;

// Returns interleaved stereo, two floats a frame. For 300 seconds that is 26,460,000 floats, about
// 106 MB. The generator has a fixed seed, so the noise does not vary from call to call.
std::vector<float> Music(int seconds) {
    std::vector<float> pcm(2 * static_cast<size_t>(seconds) * kRate);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    const double chords[4][3] = {
        {261.6, 329.6, 392.0}, {220.0, 261.6, 329.6}, {174.6, 220.0, 261.6}, {196.0, 246.9, 293.7}};
    const double beat = 60.0 / 120.0;
    for (size_t i = 0; i < pcm.size() / 2; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // A beat is 0.5 s, so a chord lasts 2 s and the four repeat every 8 s. At t = 5 s, 5 / 2
        // gives 2, the third chord.
        const auto bar = static_cast<size_t>(t / (4 * beat)) % 4;
        const double inBeat = std::fmod(t, beat);
        double v = 0.0;
        // Three sines of 0.08, a bass of 0.2 and a hat of 0.1 add up to 0.54 at most, so the
        // samples stay within -1 to 1 without clipping.
        for (double f : chords[bar]) v += 0.08 * std::sin(2 * std::numbers::pi * f * t);
        // The bass plays an octave below the chord's first note and fades within each beat, to
        // about 0.22 of its level (e^-1.5) by the end.
        v += 0.2 * std::sin(2 * std::numbers::pi * chords[bar][0] / 2 * t) * std::exp(-3 * inBeat);
        // The hat sounds for the first 30 ms of every quarter second. Noise is drawn only then, so
        // changing the length also changes all later noise values.
        const double hat = std::fmod(t, beat / 2) < 0.03 ? 0.1 * noise(rng) : 0.0;
        pcm[2 * i] = static_cast<float>(v + hat);
        // The hat enters the right channel inverted and at half level, so the two channels differ
        // and the encoder cannot treat them as one.
        pcm[2 * i + 1] = static_cast<float>(v - hat * 0.5);
    }
    return pcm;
}

// The path is worked out once per process, and the file outlives it. An existing file is taken as
// it is, so a change to Music or to the encoding shows up only under a new file name.
const std::filesystem::path& SongFile() {
    static const std::filesystem::path path = [] {
        auto p = std::filesystem::temp_directory_path() / "quillfen-bench-song-300s-v1.ogg";
        if (!std::filesystem::exists(p)) {
            std::string ogg = OggVorbisEncoder::Encode(Music(kSongSeconds), 2, kRate, 0.4f);
            // The stream is a temporary, closed at the end of this statement, so the whole file is
            // written before the path is handed out.
            std::ofstream(p, std::ios::binary).write(ogg.data(), static_cast<std::streamsize>(ogg.size()));
        }
        return p;
    }();
    return path;
}

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

AudioSystem::Settings Virtual48k() {
    AudioSystem::Settings settings;
    settings.RunMode = AudioSystem::Mode::Virtual;
    settings.SampleRate = 48000;
    return settings;
}

// One device buffer (512 frames) per iteration; the counter is the mixer's own time only
// (the virtual clock also decodes on this thread, which the streaming thread does otherwise).
void BM_MixSongAnd16Effects(benchmark::State& state) {
    AudioSystem system;
    system.Initialize(Virtual48k());
    auto song = system.CreateSound(SongFile(), Sound::Mode::Stream);
    // The song is 44.1 kHz on a 48 kHz device. With the pitch of 1.2 set below, each output frame
    // advances 1.2 x 44100 / 48000 = 1.1025 source frames, so the mixer has to resample.
    Channel music = system.PlaySound(song, system.CreateChannelGroup("UploaderPlayback"), false, true);
    music.SetPitch(1.2f);
    ChannelGroup* sfx = system.CreateChannelGroup("SFX");
    std::vector<Channel> effects;
    for (int i = 0; i < 16; ++i) {
        // Rates alternate and pitches run from 0.8 to 1.55. The one effect at pitch 1.0 (i = 4) is
        // a 44.1 kHz sound, so no effect matches the device rate exactly and all sixteen are
        // resampled.
        const int rate = i % 2 == 0 ? 44100 : 48000;
        std::vector<float> pcm(static_cast<size_t>(rate) / 2);
        for (size_t k = 0; k < pcm.size(); ++k)
            pcm[k] = 0.2f * std::sin(0.01f * static_cast<float>(k * (i + 1)));
        auto sound = Sound::FromMemory(OggVorbisEncoder::Encode(pcm, 1, rate), Sound::Mode::Sample, nullptr);
        Channel c = system.PlaySound(sound, sfx, false, true);
        c.SetPitch(0.8f + 0.05f * static_cast<float>(i));
        effects.push_back(c);
    }
    // Plays 0.1 s before the baselines are read, so that starting the voices stays out of the
    // counters.
    system.Update(0.1);
    const double mixStart = system.MixSeconds();
    const uint64_t framesStart = system.MixedFrames();
    for (auto _ : state) system.Update(512.0 / 48000.0);
    // Taken from the frames really mixed, not from the iteration count, so the shares below hold
    // however Update rounds its time step.
    const double audioSeconds = static_cast<double>(system.MixedFrames() - framesStart) / 48000.0;
    state.counters["voices"] = system.ActiveChannels();
    // Both counters are the same ratio in different units: 1 percent of a core is 10,000
    // microseconds per second of audio.
    state.counters["mix_core_percent"] = 100.0 * (system.MixSeconds() - mixStart) / audioSeconds;
    state.counters["mix_us_per_audio_s"] = 1e6 * (system.MixSeconds() - mixStart) / audioSeconds;
}

// Plays the song from memory for a while and reports what it holds.
void BM_FiveMinuteSongBuffers(benchmark::State& state) {
    AudioSystem system;
    system.Initialize(Virtual48k());
    auto song = system.CreateSound(ReadAll(SongFile()), Sound::Mode::Stream);
    benchmark::DoNotOptimize(system.PlaySound(song, nullptr, false, true));
    for (auto _ : state) system.Update(1.0);
    state.counters["song_s"] = static_cast<double>(song->LengthMs()) / 1000.0;
    state.counters["decoded_buffer_MB"] = static_cast<double>(system.BufferBytes()) / (1 << 20);
    state.counters["compressed_MB"] = static_cast<double>(song->MemoryBytes()) / (1 << 20);
    // What whole decoding would take: 300 s x 44,100 frames x 2 channels x 4 bytes, about 101 in
    // units of 1 << 20 bytes.
    state.counters["pcm_if_decoded_whole_MB"] =
        static_cast<double>(song->LengthSamples() * 2 * sizeof(float)) / (1 << 20);
}

double SecondsOf(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Decodes the whole file through a stream's ring, as the streaming thread does, and runs oggdec
// on the same file (writing to /dev/null). speed_vs_oggdec above 1 means we decode faster.
void BM_DecodeVersusOggdec(benchmark::State& state) {
    auto song = Sound::FromFile(SongFile(), Sound::Mode::Stream, nullptr);
    const bool haveOggdec = std::system("command -v oggdec >/dev/null 2>&1") == 0;
    double ours = 0.0;
    double theirs = 0.0;
    uint64_t frames = 0;
    for (auto _ : state) {
        ours += SecondsOf([&] {
            auto stream = AudioStream::Open(song);
            stream->Request(0, 0);
            // Reset on each pass, so the counter shows the frames of one decode and not a sum over
            // all passes.
            frames = 0;
            // Filling and draining take turns on this one thread until the block marked End has
            // been seen. Frames and End are read before Pop, because the block may be reused after
            // it.
            for (bool more = true; more;) {
                stream->Pump();
                while (StreamBlock* b = stream->Blocks().Front()) {
                    frames += static_cast<uint64_t>(b->Frames);
                    more = !b->End;
                    stream->Blocks().Pop();
                }
            }
        });
        if (haveOggdec) {
            const std::string command = "oggdec -Q -o /dev/null '" + SongFile().string() + "'";
            // This time includes starting a shell and the oggdec process, as well as the decoding
            // itself.
            theirs += SecondsOf([&] { benchmark::DoNotOptimize(std::system(command.c_str())); });
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frames"] = static_cast<double>(frames);
    // Song length over the mean time of a pass: 1.5 s per pass would give 300 / 1.5 = 200 times
    // real time.
    state.counters["ours_x_realtime"] = kSongSeconds / (ours / n);
    // Without oggdec, theirs stays 0 and these ratios would mean nothing, so the counters are left
    // out.
    if (haveOggdec) {
        state.counters["oggdec_x_realtime"] = kSongSeconds / (theirs / n);
        state.counters["speed_vs_oggdec"] = theirs / ours;
    }
}

}  // namespace

BENCHMARK(BM_MixSongAnd16Effects)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
// Twenty updates of one second reach only 20 s into the song, so it is still playing when its
// buffers are measured.
BENCHMARK(BM_FiveMinuteSongBuffers)->Iterations(20)->Unit(benchmark::kMillisecond);
// Wall time is used because oggdec works in a child process, whose CPU time is not counted as this
// process's own.
BENCHMARK(BM_DecodeVersusOggdec)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
