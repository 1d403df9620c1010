// A whole level played headless: how much faster than real time a three-minute, 600-note chart
// runs, how many heap allocations a steady frame of play makes, and how a frame's cost grows with
// the boxes on the road.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CountingAllocator.h"
#include "app/HeadlessPlay.h"
#include "audio/SoundManager.h"
#include "chart/TovikConfig.h"
#include "chart/TypeOfData.h"
#include "data/QFGameConfig.h"
#include "data/QFPlayerPrefsDefine.h"
#include "level/BoxSpawner.h"
#include "level/LevelStats.h"
#include "level/MainGameState.h"
#include "platform/engine/InputFeeder.h"
#include "platform/engine/Node.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/json/JsonRecord.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferenceStore.h"
#include "scenes/LevelSceneBuilder.h"

namespace {

using namespace Quillfen;
using Corvala::TypeOfData;

constexpr float kFrame = 1.0f / 60.0f;

// A private data folder, so the runs leave nothing in the user's.
void UseScratchDataFolder() {
    static bool done = false;
    if (done) return;
    done = true;
    const auto dir = std::filesystem::temp_directory_path() / "quillfen-bench-level";
    std::filesystem::create_directories(dir);
    Platform::DataFolder::Override(dir.string());
    Platform::PreferenceStore::SetInt(QFPlayerPrefsDefine::FIRST_TIME_PLAY_GAME, 1);
}

// Notes evenly over the song, with a held note and a colour switch now and then.
std::string Chart(int notes, float seconds) {
    TypeOfData::SongDataModel song;
    song.SongName = "bench";
    song.DurationNote = 0.1f;
    const float step = seconds / static_cast<float>(notes);
    for (int i = 0; i < notes; ++i) {
        TypeOfData::NoteDataModel n;
        n.StartTime = 1.0f + step * static_cast<float>(i);
        n.NoteID = i % 25 == 12 ? 4 : (i % 40 == 20 ? 5 : 1 + i % 3);
        if (n.NoteID == 4) n.EndTime = n.StartTime + step * 0.8f;
        song.eventList.push_back(n);
    }
    return Platform::JsonRecord::ToText(song);
}

void BM_ThreeMinuteChart(benchmark::State& state) {
    UseScratchDataFolder();
    App::HeadlessPlay::Options options;
    options.chartText = Chart(600, 180);
    options.autoplay = true;
    options.seed = 1;
    double sim = 0;
    double wall = 0;
    for (auto _ : state) {
        App::HeadlessPlay::Report report;
        std::string error;
        if (!App::HeadlessPlay::Run(options, report, error)) state.SkipWithError(error.c_str());
        Platform::SceneLoader::Shutdown();
        sim += report.simSeconds;
        wall += report.wallSeconds;
        state.counters["frames"] = static_cast<double>(report.frames);
        state.counters["misses"] = report.misses;
        state.counters["wrongShots"] = report.wrongShots;
    }
    state.counters["realTimeFactor"] = wall > 0 ? sim / wall : 0;
}
BENCHMARK(BM_ThreeMinuteChart)->Unit(benchmark::kMillisecond)->Iterations(3);

// A level in play, built and tapped as the play command does, warmed up for `warmup` seconds.
void OpenLevel(const std::string& chart, float warmup) {
    UseScratchDataFolder();
    SoundManager::EngineSettings.RunMode = Platform::AudioSystem::Mode::Virtual;
    Platform::Random::Seed(1);
    SoundManager::Instance().SongDataString = chart;
    SoundManager::Instance().SoundLength = 600;
    QFGameConfig::Instance().IsDebugMode = true;
    QFGameConfig::Instance().DebugConfig.IsAutoPlay = true;
    Platform::SceneLoader::RegisterBuilder(2, "MainGame", Corvala::LevelSceneBuilder::Build);
    Platform::SceneLoader::RegisterBuilder(3, "GameResult", [](Platform::Scene&) {});
    Corvala::LevelStats::Reset();
    Platform::SceneLoader::LoadScene(2);
    Platform::Runtime::Step(kFrame);
    Corvala::TovikConfig::IsTutorialForTheFirstTime = false;
    Platform::InputFeeder::TouchBegan(0, {400, 300});
    Platform::Runtime::Step(kFrame);
    Platform::InputFeeder::TouchEnded(0, {400, 300});
    for (float t = 0; t < warmup; t += kFrame) Platform::Runtime::Step(kFrame);
}

// Allocations per frame over ten seconds of play in the middle of a chart: spawning, hits,
// misses of nothing, the road and the contacts all included.
void BM_SteadyFrameAllocations(benchmark::State& state) {
    OpenLevel(Chart(600, 180), 20);
    long frames = 0;
    long quietFrames = 0;
    long allocations = 0;
    for (auto _ : state) {
        const long before = QuillfenBench::AllocationCount();
        Platform::Runtime::Step(kFrame);
        const long made = QuillfenBench::AllocationCount() - before;
        allocations += made;
        ++frames;
        quietFrames += made == 0 ? 1 : 0;
    }
    state.counters["framesWithoutAllocation"] =
        static_cast<double>(quietFrames) / static_cast<double>(frames);
    state.counters["allocsPerFrame"] =
        frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    state.counters["allocs"] = static_cast<double>(allocations);
    Platform::SceneLoader::Shutdown();
}
BENCHMARK(BM_SteadyFrameAllocations)->Iterations(600);

// One frame with more and more boxes on the road (denser charts): the cost should grow in step.
void BM_FrameByBoxesOnRoad(benchmark::State& state) {
    const int notesPerSecond = static_cast<int>(state.range(0));
    OpenLevel(Chart(notesPerSecond * 170, 170), 4.5f);
    double onRoad = 0;
    for (auto _ : state) {
        Platform::Runtime::Step(kFrame);
        const Platform::Node* road = Platform::SceneLoader::ActiveScene()->FindNode("Road");
        if (road == nullptr) {
            const std::string why = "the level ended during the measurement: misses " +
                                    std::to_string(Corvala::LevelStats::misses) + ", wrong shots " +
                                    std::to_string(Corvala::LevelStats::wrongShots);
            state.SkipWithError(why.c_str());
            break;
        }
        onRoad += static_cast<double>(road->GetChildren().size());
    }
    state.counters["boxesOnRoad"] = onRoad / static_cast<double>(state.iterations());
    state.counters["playing"] =
        Corvala::MainGameState::MainGamePlayState == Corvala::MainGameState::GameState::Playing;
    state.counters["misses"] = Corvala::LevelStats::misses;
    state.counters["wrongShots"] = Corvala::LevelStats::wrongShots;
    Platform::SceneLoader::Shutdown();
}
BENCHMARK(BM_FrameByBoxesOnRoad)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
