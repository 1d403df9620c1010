// `chart verify`: reading and judging a chart, laying it out as a level of one seed does, and
// looking for a path of the gun through it. A 3-minute song of 600 notes, and charts of growing
// size for the growth with the number of notes (linear).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "chart/ChartVerdict.h"
#include "chart/ClearabilityVerifier.h"
#include "chart/LevelLayoutWalk.h"
#include "chart/TypeOfData.h"
#include "platform/engine/Random.h"
#include "platform/json/JsonRecord.h"

namespace {

using Quillfen::Corvala::ChartVerdict;
using Quillfen::Corvala::ClearabilityVerifier;
using Quillfen::Corvala::LevelLayoutWalk;
using Quillfen::Corvala::TypeOfData;

constexpr float kRoadSpeed = 21;  // 210 x DurationNote 0.1

// A song-like chart: gaps of 0.1 to 0.6 s (0.3 s on average), some held notes and gates.
TypeOfData::SongDataModel MakeChart(std::size_t count) {
    std::mt19937 gen(11);
    const float gaps[] = {0.1f, 0.2f, 0.3f, 0.3f, 0.4f, 0.5f};
    TypeOfData::SongDataModel song;
    song.DurationNote = 0.1f;
    float t = 1;
    for (std::size_t i = 0; i < count; ++i) {
        TypeOfData::NoteDataModel n;
        n.StartTime = t;
        n.NoteID = i % 29 == 7 ? 4 : i % 41 == 13 ? 5 : 1 + static_cast<std::int32_t>(i % 3);
        if (n.NoteID == 4) n.EndTime = t + 0.4f;
        song.eventList.push_back(n);
        t += gaps[gen() % 6] + (n.NoteID == 4 ? 0.4f : 0);
    }
    return song;
}

// The whole command's work on a 3-minute song: judge the text, lay out, verify.
void BM_VerifySong600(benchmark::State& state) {
    const std::string text = Quillfen::Platform::JsonRecord::ToText(MakeChart(600));
    const auto fresh = LevelLayoutWalk::SharedState::Capture();
    ClearabilityVerifier::Limits limits;
    limits.roadSpeed = kRoadSpeed;
    for (auto _ : state) {
        fresh.Restore();
        ChartVerdict::Result verdict;
        std::string error;
        if (!ChartVerdict::Judge(text, verdict, error)) state.SkipWithError(error.c_str());
        Quillfen::Platform::Random::Seed(1);
        const auto v = ClearabilityVerifier::Verify(LevelLayoutWalk::Run(verdict.song.eventList, kRoadSpeed), limits);
        benchmark::DoNotOptimize(v.clearable);
    }
    state.counters["seconds of song"] = MakeChart(600).eventList.back().StartTime;
}
BENCHMARK(BM_VerifySong600)->Unit(benchmark::kMillisecond);

// Layout and planner alone, by the number of notes.
void BM_LayOutAndVerify(benchmark::State& state) {
    const auto song = MakeChart(static_cast<std::size_t>(state.range(0)));
    const auto fresh = LevelLayoutWalk::SharedState::Capture();
    ClearabilityVerifier::Limits limits;
    limits.roadSpeed = kRoadSpeed;
    for (auto _ : state) {
        state.PauseTiming();
        auto notes = song.eventList;
        fresh.Restore();
        Quillfen::Platform::Random::Seed(1);
        state.ResumeTiming();
        const auto v = ClearabilityVerifier::Verify(LevelLayoutWalk::Run(notes, kRoadSpeed), limits);
        benchmark::DoNotOptimize(v.boxes);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LayOutAndVerify)->Arg(600)->Arg(6000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
