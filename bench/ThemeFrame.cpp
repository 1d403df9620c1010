// The cost of themes: loading a theme package into a level (description, pictures checked, every
// display built, the pool's templates registered), the decoded size of its pictures, and a frame
// of the richest theme's level (update plus draw, the picture shown) on the software renderer
// with a busy road, as percentiles over 20 s of play.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FramePictures.h"
#include "app/GameWindow.h"
#include "audio/SoundManager.h"
#include "data/QFGameConfig.h"
#include "data/QFPlayerPrefsDefine.h"
#include "level/MainGameState.h"
#include "platform/engine/InputFeeder.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferenceStore.h"
#include "scenes/LevelLook.h"
#include "scenes/LevelSceneBuilder.h"
#include "scenes/ThemeSceneBuilder.h"
#include "themes/ChangeThemeController.h"

namespace {

using namespace Quillfen;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLevel = 2;

void UseScratchDataFolder() {
    static bool done = false;
    if (done) return;
    done = true;
    const auto dir = std::filesystem::temp_directory_path() / "quillfen-bench-themes";
    std::filesystem::create_directories(dir);
    Platform::DataFolder::Override(dir.string());
    Platform::PreferenceStore::SetInt(QFPlayerPrefsDefine::FIRST_TIME_PLAY_GAME, 1);
}

// The busy chart of bench/charts (written by busy_road.py): about 60 objects on the road once it
// is going, and autoplay clears it.
std::string BusyChart() {
    std::ifstream in(std::filesystem::path(QF_BENCH_DIR) / "charts" / "busy_road.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void BuildLevelWithLooks(Platform::Scene& scene) {
    Corvala::LevelSceneBuilder::Build(scene);
    const auto parts = Corvala::LevelSceneBuilder::Find(scene);
    auto* look = scene.CreateNode("LevelLook")->AddComponent<Corvala::LevelLook>();
    look->SetParts({parts.road, parts.player, scene.FindNode("GunBarrel"), parts.gun});
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::max(1.0, std::ceil(p / 100 * static_cast<double>(values.size()))));
    return values[std::min(values.size(), rank) - 1];
}

void BM_ThemeLoad(benchmark::State& state) {
    UseScratchDataFolder();
    const std::string name = Corvala::ThemeSceneBuilder::ThemesName()[static_cast<std::size_t>(state.range(0))];
    Corvala::ChangeThemeController::ForcedTheme = name;
    SoundManager::Instance().SoundLength = 60;
    Platform::SceneLoader::RegisterBuilder(kLevel, "MainGame", Corvala::LevelSceneBuilder::Build);
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Platform::SceneLoader::LoadScene(kLevel);
        Platform::Runtime::Step(kFrame);
        state.ResumeTiming();
        Corvala::ChangeThemeController* controller =
            Corvala::ThemeSceneBuilder::Build(*Platform::SceneLoader::ActiveScene());
        benchmark::DoNotOptimize(controller);
        bytes = controller->PictureBytes();
    }
    state.counters["picture_MB"] = static_cast<double>(bytes) / (1 << 20);
    state.SetLabel(name);
    Corvala::ChangeThemeController::ForcedTheme.clear();
    Platform::SceneLoader::Shutdown();
}
BENCHMARK(BM_ThemeLoad)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ThemedLevelFrame(benchmark::State& state) {
    UseScratchDataFolder();
    // 1: the richest package (every display, rocks and the spectrum bars); 0: the built-in look,
    // for comparison (a package that is not there gives it).
    Corvala::ChangeThemeController::ForcedTheme = state.range(0) == 1 ? "Abyss" : "BuiltIn";
    SoundManager::EngineSettings.RunMode = Platform::AudioSystem::Mode::Virtual;
    SoundManager& sound = SoundManager::Instance();
    sound.SongDataString = BusyChart();
    sound.SoundLength = 75;
    QFGameConfig::Instance().IsDebugMode = true;
    QFGameConfig::Instance().DebugConfig.IsAutoPlay = true;
    Platform::Random::Seed(1);
    App::GameWindow game;
    App::GameWindow::Options options;
    options.window.offscreen = true;  // SDL's software renderer
    options.fixedFrameTime = kFrame;
    options.maxFrames = 1;
    if (game.Open(options).status != Platform::Window::OpenStatus::Opened) {
        state.SkipWithError("no window");
        return;
    }
    Platform::SceneLoader::RegisterBuilder(kLevel, "MainGame", BuildLevelWithLooks);
    Platform::SceneLoader::LoadScene(kLevel);
    for (int i = 0; i < 3; ++i) game.Run({});
    Platform::InputFeeder::TouchBegan(1, {270, 480});
    game.Run({});
    Platform::InputFeeder::TouchEnded(1, {270, 480});
    // Ten seconds in, the road is full.
    for (int i = 0; i < 600; ++i) game.Run({});
    auto* look = Platform::SceneLoader::ActiveScene()->FindNode("LevelLook")->GetComponent<Corvala::LevelLook>();
    std::vector<double> frames;
    double objects = 0;
    double playing = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        game.Run({});
        frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        objects += look->RoadObjects();
        // A lost level stands still: its frames would not be those of a busy road.
        if (Corvala::MainGameState::MainGamePlayState == Corvala::MainGameState::GameState::Playing) ++playing;
    }
    state.counters["p50_ms"] = Percentile(frames, 50);
    state.counters["p99_ms"] = Percentile(frames, 99);
    state.counters["road_objects"] = objects / static_cast<double>(frames.size());
    state.counters["playing"] = playing / static_cast<double>(frames.size());
    state.SetLabel(Corvala::ChangeThemeController::ForcedTheme);
    QuillfenBench::SaveFramePictures(game, "level-" + Corvala::ChangeThemeController::ForcedTheme);
    Corvala::ChangeThemeController::ForcedTheme.clear();
    Platform::SceneLoader::Shutdown();
}
BENCHMARK(BM_ThemedLevelFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1200);

}  // namespace
