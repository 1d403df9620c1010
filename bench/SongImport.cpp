// Charting a song from its audio: seconds of work per minute of music, and the heap it peaks at.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>

#include "platform/audio/MusicFileDecoder.h"
#include "songimport/AudioChartMaker.h"

namespace {

// Net bytes now held through operator new, and the highest value seen since Run last reset it.
// They are atomic because allocations can come from any thread.
std::atomic<long> g_bytes{0};
std::atomic<long> g_peak{0};

// fetch_add returns the old value, so delta is added again to get the new total. A failed exchange
// reloads `peak`, and the loop ends once the peak is stored or another thread has raised it to at
// least `now`. It must not allocate, or operator new would call itself.
void Note(long delta) {
    const long now = g_bytes.fetch_add(delta, std::memory_order_relaxed) + delta;
    long peak = g_peak.load(std::memory_order_relaxed);
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Replaces the global operator for the whole program. It counts the usable size of the block,
// which delete can ask for again, so additions and subtractions match without a stored size. A
// request for zero bytes becomes one, so null means failure.
void* operator new(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    Note(static_cast<long>(malloc_usable_size(p)));
    return p;
}
void operator delete(void* p) noexcept {
    // The size has to be read before the block is freed.
    if (p != nullptr) Note(-static_cast<long>(malloc_usable_size(p)));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
#pragma GCC diagnostic pop

namespace {

using Quillfen::SongImport::AudioChartMaker;

// A stereo 44.1 kHz song of drums and a chord, `minutes` long, at 126 BPM.
Quillfen::Platform::MusicFileDecoder::Pcm Song(double minutes) {
    Quillfen::Platform::MusicFileDecoder::Pcm pcm;
    pcm.channels = 2;
    pcm.sampleRate = 44100;
    // One minute is 2,646,000 frames, or 5,292,000 floats for two channels.
    const auto frames = static_cast<std::size_t>(minutes * 60 * pcm.sampleRate);
    pcm.interleaved.assign(frames * 2, 0.0f);
    // The fixed seed gives the same noise, and so the same song, in every run.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> noise(-1, 1);
    const double beat = 60.0 / 126;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / pcm.sampleRate;
        // Seconds since the last beat and since the last half beat; both restart at 0, which
        // triggers the decaying drum sounds below.
        const double inBeat = std::fmod(t, beat), inEighth = std::fmod(t, beat / 2);
        float v = 0.2f * static_cast<float>(std::sin(2 * 3.14159265 * 220 * t) + std::sin(2 * 3.14159265 * 277 * t));
        // A 60 Hz thump on each beat, down to about 5% after 0.1 s. The noise burst of the next
        // line decays to that level in 15 ms.
        v += 0.8f * static_cast<float>(std::exp(-inBeat * 30) * std::sin(2 * 3.14159265 * 60 * inBeat));
        v += 0.2f * noise(random) * static_cast<float>(std::exp(-inEighth * 200));
        // The parts add up to at most 1.4, so halving keeps samples within 0.7 and free of
        // clipping.
        pcm.interleaved[2 * i] = pcm.interleaved[2 * i + 1] = 0.5f * v;
    }
    return pcm;
}

void Run(benchmark::State& state, const Quillfen::Platform::MusicFileDecoder::Pcm& pcm) {
    const double minutes = pcm.Seconds() / 60;
    double seconds = 0;
    long peak = 0;
    for (auto _ : state) {
        const long before = g_bytes.load();
        // Restarting the peak from the current total leaves the samples and anything else already
        // allocated out of the result.
        g_peak.store(before);
        const auto start = std::chrono::steady_clock::now();
        AudioChartMaker::Result result;
        std::string error;
        AudioChartMaker::Options options;
        if (!AudioChartMaker::Make(pcm.interleaved, pcm.channels, pcm.sampleRate, options, result, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(result.imported.text.data());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        peak = std::max(peak, g_peak.load() - before);
    }
    // Mean time per iteration over the song's length: 6 s for 3 iterations of a 4-minute song
    // gives 0.5.
    state.counters["s_per_audio_min"] = seconds / static_cast<double>(state.iterations()) / minutes;
    state.counters["peak_heap_MB"] = static_cast<double>(peak) / (1 << 20);
    state.counters["pcm_MB"] = static_cast<double>(pcm.interleaved.size() * sizeof(float)) / (1 << 20);
}

void BM_ChartFromAudio(benchmark::State& state) {
    // Static, so both songs are generated once, before any timing, however often the library calls
    // this function.
    static const auto one = Song(1), four = Song(4);
    Run(state, state.range(0) == 1 ? one : four);
}
BENCHMARK(BM_ChartFromAudio)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// A packaged song, decoded from its Ogg Vorbis file as the command does, then charted.
void BM_ImportPackagedSong(benchmark::State& state) {
    const auto file = std::filesystem::path(QF_SOURCE_DIR_BENCH) / "resources" / "Music" / "neon_drive.ogg.bytes";
    double seconds = 0, minutes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Quillfen::Platform::MusicFileDecoder::Pcm pcm;
        // A result that tests true means failure here, the reverse of Make below.
        if (Quillfen::Platform::MusicFileDecoder::Decode(file, pcm)) {
            state.SkipWithError("cannot decode the packaged song");
            return;
        }
        minutes = pcm.Seconds() / 60;
        AudioChartMaker::Result result;
        std::string error;
        if (!AudioChartMaker::Make(pcm.interleaved, pcm.channels, pcm.sampleRate, {}, result, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        // Covers decoding as well as charting, unlike the figure of the same name in Run.
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["s_per_audio_min"] = seconds / static_cast<double>(state.iterations()) / minutes;
}
BENCHMARK(BM_ImportPackagedSong)->Unit(benchmark::kMillisecond);

}  // namespace
