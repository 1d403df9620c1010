// Preparing a chart for a level: the random draw, the preview, the dense runs, their patterns
// and the neighbour rules (passes 1 to 5), for charts of growing size. Also counts what the
// passes allocate, to show memory growing with the number of notes and nothing more.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "chart/BoxSpawnerLayout.h"
#include "chart/GenerateAndSortNoteType.h"
#include "chart/TypeOfData.h"
#include "platform/engine/Random.h"

namespace {

// The benchmark runs on one thread, so plain counters do.
std::size_t g_liveBytes = 0;
std::size_t g_peakBytes = 0;

void Count(std::size_t bytes) {
    g_liveBytes += bytes;
    g_peakBytes = std::max(g_peakBytes, g_liveBytes);
}

}  // namespace

// Every allocation carries its size in front, so that frees can be counted too.
void* operator new(std::size_t size) {
    auto* block = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
    if (block == nullptr) throw std::bad_alloc();
    *block = size;
    Count(size);
    return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
}
void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    auto* block = reinterpret_cast<std::size_t*>(static_cast<char*>(p) - sizeof(std::max_align_t));
    g_liveBytes -= *block;
    std::free(block);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

using Quillfen::Corvala::BoxSpawnerLayout;
using Quillfen::Corvala::GenerateAndSortNoteType;
using Quillfen::Corvala::TypeOfData;
using NoteList = std::vector<TypeOfData::NoteDataModel>;

constexpr float kRoadSpeed = 21;  // 210 x DurationNote 0.1

// A song-like chart: gaps of 0.1 to 1 s, a few held notes and colour switches.
NoteList MakeChart(std::size_t count) {
    std::mt19937 gen(7);
    const float gaps[] = {0.1f, 0.1f, 0.2f, 0.3f, 0.5f, 1.0f};
    std::uniform_int_distribution<int> gap(0, 5);
    std::uniform_int_distribution<int> kind(0, 99);
    NoteList notes(count);
    float t = 0.5f;
    for (auto& n : notes) {
        const int k = kind(gen);
        n.NoteID = k < 5 ? 4 : k < 8 ? 5 : 1 + k % 3;
        n.StartTime = t;
        n.EndTime = n.NoteID == 4 ? t + 0.08f : 0;
        t += gaps[gap(gen)];
    }
    return notes;
}

// Hand-edited diagonals all marked Start and never ended: the worst case for group searches.
NoteList MakeOpenDiagonals(std::size_t count) {
    NoteList notes(count);
    for (std::size_t i = 0; i < count; ++i) {
        notes[i].NoteID = 1;
        notes[i].StartTime = 0.5f + 0.1f * static_cast<float>(i);
        notes[i].NoteType = 2;
        notes[i].StartAndEndRange = 1;
        notes[i].NoteTypeIndex = 2;
        notes[i].IsHandEdited = true;
    }
    return notes;
}

void Prepare(NoteList& notes) {
    BoxSpawnerLayout layout;
    layout.SetLayoutChart(&notes);
    layout.SetLayoutRoadSpeed(kRoadSpeed);
    GenerateAndSortNoteType::RandomNoteTypeAndProp(notes);
    layout.CheckListDataEventViolate();
    benchmark::DoNotOptimize(notes.data());
}

void RunPasses(benchmark::State& state, const NoteList& chart) {
    Quillfen::Platform::Random::Seed(1);
    std::size_t peakAbove = 0;
    for (auto _ : state) {
        state.PauseTiming();
        NoteList notes = chart;  // every level parses its chart afresh
        const std::size_t before = g_liveBytes;
        g_peakBytes = before;
        state.ResumeTiming();
        Prepare(notes);
        state.PauseTiming();
        peakAbove = std::max(peakAbove, g_peakBytes - before);
        state.ResumeTiming();
    }
    state.SetComplexityN(static_cast<benchmark::IterationCount>(chart.size()));
    state.counters["notes"] = static_cast<double>(chart.size());
    state.counters["peakBytes"] = static_cast<double>(peakAbove);
    state.counters["bytesPerNote"] = static_cast<double>(peakAbove) / static_cast<double>(chart.size());
}

void BM_PrepareChart(benchmark::State& state) {
    RunPasses(state, MakeChart(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_PrepareChart)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_PrepareOpenDiagonals(benchmark::State& state) {
    RunPasses(state, MakeOpenDiagonals(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_PrepareOpenDiagonals)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
