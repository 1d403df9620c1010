// Song clock over five minutes of simulated playback: the real mixer and clock interpolation,
// driven by a device whose callbacks arrive with scheduling jitter and whose crystal runs 100 ppm
// fast, read by the game 1000 times a second. Reports the largest distance between the clock and
// the sample the device is playing, and how often the clock went backwards (must be 0).
//
// Arguments: jitter in microseconds (uniform, either side), pitch x100.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/CallbackTimer.h"
#include "platform/audio/SongClock.h"

using namespace Quillfen::Platform;

namespace {

constexpr int kDeviceRate = 48000;
constexpr int kSourceRate = 44100;
constexpr int kFrames = 512;
constexpr double kSkew = 1e-4;
constexpr double kSeconds = 300.0;

void BM_SongClockFiveMinutes(benchmark::State& state) {
    const double jitter = static_cast<double>(state.range(0)) * 1e-6;
    const double pitch = static_cast<double>(state.range(1)) / 100.0;
    std::vector<float> pcm(2 * kSourceRate, 0.25f);  // one second, looped
    std::vector<float> out(2 * kFrames);
    double worstMs = 0.0;
    int64_t backwards = 0;
    for (auto _ : state) {
        AudioMixer mixer(kDeviceRate);
        AudioCommand start;
        start.Type = AudioCommand::Kind::StartVoice;
        start.Sequence = 1;
        start.Start.Pcm = pcm.data();
        start.Start.Length = kSourceRate;
        start.Start.SourceRate = kSourceRate;
        start.Start.Loop = true;
        start.Start.Pitch = pitch;
        mixer.Send(start);
        CallbackTimer timer;
        SongClock clock;
        std::mt19937 rng(42);
        std::uniform_real_distribution<double> noise(-jitter, jitter);
        const double devicePeriod = kFrames / (kDeviceRate * (1.0 + kSkew));
        // Source frames per second of wall time while the device plays.
        const double truthRate = pitch * kSourceRate * (1.0 + kSkew);
        int64_t callback = 0;
        double nextCallback = 0.0;
        double last = -1.0;
        for (double now = 0.0; now < kSeconds; now += 0.001) {
            while (nextCallback <= now) {
                const double stamp = timer.Stamp(nextCallback, static_cast<double>(kFrames) / kDeviceRate);
                mixer.Mix(out.data(), kFrames, stamp);
                ++callback;
                // Jitter never reorders callbacks.
                nextCallback = std::max(nextCallback, callback * devicePeriod + noise(rng));
            }
            const double position = clock.Position(mixer.Status(0).Read(), now);
            if (position < last) ++backwards;
            last = position;
            worstMs = std::max(worstMs, std::abs(position - now * truthRate) * 1000.0 / kSourceRate);
        }
        benchmark::DoNotOptimize(last);
    }
    state.counters["max_error_ms"] = worstMs;
    state.counters["backwards"] = static_cast<double>(backwards);
}

}  // namespace

BENCHMARK(BM_SongClockFiveMinutes)
    ->ArgNames({"jitter_us", "pitch_x100"})
    ->Args({0, 100})
    ->Args({500, 100})
    ->Args({500, 140})
    ->Args({2000, 140})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
