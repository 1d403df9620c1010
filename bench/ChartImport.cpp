// `chart import`: reading a 5,000-object .osu beatmap and making a verified chart of it (three
// seeds, each laid out as a fresh level), and turning three minutes of WAV music into Ogg Vorbis.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "chart/ChartImporter.h"
#include "chart/LevelLayoutWalk.h"
#include "chart/OsuChartReader.h"
#include "platform/audio/MusicFileDecoder.h"

namespace {

using Quillfen::Corvala::ChartImporter;
using Quillfen::Corvala::ImportedChart;
using Quillfen::Corvala::OsuChartReader;

// Circles, sliders and the odd spinner, about three a second, with breaks.
std::string Beatmap(int objects) {
    std::string text =
        "osu file format v14\n\n[General]\nAudioFilename: song.wav\nMode: 0\n\n[Metadata]\nTitle:Bench\n\n"
        "[Difficulty]\nSliderMultiplier:1.4\n\n[Events]\n";
    // Puts a 3 s break at every second minute. The 330 ms per object is an estimate of the song's
    // length, a little above the true mean gap of 310 ms.
    for (int b = 1; b * 120000 < objects * 330; ++b)
        text += "2," + std::to_string(b * 120000) + "," + std::to_string(b * 120000 + 3000) + "\n";
    // The first timing point sets a 500 ms beat, 120 a minute. The negative value at 60 s is a
    // speed change for sliders, 100 / 80 = 1.25 times, so the reader meets both kinds.
    text += "\n[TimingPoints]\n0,500,4,1,0,100,1,0\n60000,-80,4,1,0,100,0,0\n\n[HitObjects]\n";
    int t = 1000;
    for (int i = 0; i < objects; ++i) {
        // 97 shares no factor with 512, so x takes all values from 0 to 511 before one repeats.
        const int x = (i * 97) % 512;
        // Tested before the spinner rule, so an object matching both becomes a slider: 850 % 13 is
        // 5 and 850 % 250 is 100.
        if (i % 13 == 5) {
            text += std::to_string(x) + ",192," + std::to_string(t) + ",2,0,B|" + std::to_string((x + 100) % 512) +
                    ":100,1,140\n";
        } else if (i % 250 == 100) {
            text += "256,192," + std::to_string(t) + ",12,0," + std::to_string(t + 300) + "\n";
        } else {
            text += std::to_string(x) + ",192," + std::to_string(t) + ",1,0,0:0:0:0:\n";
        }
        t += 250 + (i % 4) * 40;
    }
    return text;
}

void BM_ImportOsu5000(benchmark::State& state) {
    const std::string text = Beatmap(5000);
    // Laying out a level changes shared state. It is captured once and put back before each
    // import, so that no pass starts from what the previous one left.
    const auto fresh = Quillfen::Corvala::LevelLayoutWalk::SharedState::Capture();
    std::size_t notes = 0;
    for (auto _ : state) {
        fresh.Restore();
        ImportedChart chart;
        std::string error;
        if (!OsuChartReader::Read(text, chart, error)) state.SkipWithError(error.c_str());
        ChartImporter::Result result;
        if (!ChartImporter::Build(chart, {}, std::nullopt, result, error)) state.SkipWithError(error.c_str());
        notes = result.song.eventList.size();
    }
    state.counters["notes out"] = static_cast<double>(notes);
}
BENCHMARK(BM_ImportOsu5000)->Unit(benchmark::kMillisecond);

void BM_WavToOggThreeMinutes(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() / "quillfen-bench-song.wav";
    {
        // 7,938,000 frames of 4 bytes make 31,752,000 bytes of samples.
        const int rate = 44100, frames = rate * 180;
        std::string data;
        data.reserve(static_cast<std::size_t>(frames) * 4);
        for (int i = 0; i < frames; ++i) {
            const auto s = static_cast<std::int16_t>(6000 * std::sin(2 * M_PI * 220 * i / rate));
            data.append(reinterpret_cast<const char*>(&s), 2).append(reinterpret_cast<const char*>(&s), 2);
        }
        // Both helpers copy the number's bytes in the machine's own order. WAV fields are
        // little-endian, so the header is right only on a little-endian machine, and the same goes
        // for the samples.
        auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [](std::uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
        // The enclosing block ends the stream's life, so the file is closed and complete before
        // the first conversion opens it.
        std::ofstream out(path, std::ios::binary);
        // The 36 bytes are what follows the RIFF size field besides the samples: 4 for WAVE, 24
        // for the format chunk and 8 for the data chunk's header.
        out << "RIFF" << u32(36 + static_cast<std::uint32_t>(data.size())) << "WAVEfmt " << u32(16) << u16(1) << u16(2)
            << u32(rate) << u32(rate * 4) << u16(4) << u16(16) << "data" << u32(static_cast<std::uint32_t>(data.size()))
            << data;
    }
    for (auto _ : state) {
        std::string ogg;
        Quillfen::Platform::MusicFileDecoder::Format format{};
        // A result that tests true is the failure here, the reverse of Read and Build above.
        if (Quillfen::Platform::MusicFileDecoder::ToOggVorbis(path, ogg, format)) state.SkipWithError("conversion");
        benchmark::DoNotOptimize(ogg.size());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_WavToOggThreeMinutes)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
