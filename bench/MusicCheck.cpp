// What outside music costs: checking a whole packaged song (2 minutes, 44.1 kHz stereo) before it
// is stored, and a jump back to its middle, which the decoder does by starting over and decoding
// forward.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/audio/MusicCheck.h"
#include "platform/audio/VorbisDecoder.h"

using namespace Quillfen::Platform;

namespace {

std::shared_ptr<const std::string> Song() {
    static const auto bytes = [] {
        std::ifstream in(QF_BENCH_RESOURCES "/Music/broken_circuit.ogg.bytes", std::ios::binary);
        return std::make_shared<const std::string>(std::istreambuf_iterator<char>(in),
                                                   std::istreambuf_iterator<char>());
    }();
    return bytes;
}

void BM_MusicCheckWholeSong(benchmark::State& state) {
    for (auto _ : state) {
        AudioError error = MusicCheck::Memory(Song());
        if (error) state.SkipWithError(error.Message.c_str());
    }
}
BENCHMARK(BM_MusicCheckWholeSong)->Unit(benchmark::kMillisecond);

void BM_SeekBackToTheMiddle(benchmark::State& state) {
    VorbisDecoder decoder;
    if (decoder.OpenMemory(Song())) {
        state.SkipWithError("the packaged song does not open");
        return;
    }
    const uint64_t middle = decoder.GetInfo().LengthSamples / 2;
    float frame[2];
    for (auto _ : state) {
        decoder.Seek(middle);
        decoder.ReadStereo(frame, 1);  // now one frame past: the next seek goes back again
    }
}
BENCHMARK(BM_SeekBackToTheMiddle)->Unit(benchmark::kMillisecond);

}  // namespace
