// The frame in which a popup opens: building it from its template (first opening) or showing the
// kept instance again (every later one), then one engine step and one drawn frame of the popup
// layer over an empty screen, in SDL's offscreen window (the real window under xvfb-run when
// DISPLAY is set). Text glyphs are warmed up first, as they are after the first seconds of play.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/GameWindow.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Screen.h"
#include "scenes/PopUpLayerBuilder.h"
#include "ui/UIPopUp.h"
#include "ui/UIPopUpGameConsent.h"
#include "ui/UIPopUpManager.h"

using namespace Quillfen;
using namespace Quillfen::Platform;
using Quillfen::App::GameWindow;

namespace {

GameWindow& Window() {
    static GameWindow* game = [] {
        auto* g = new GameWindow;
        GameWindow::Options options;
        options.window.offscreen = std::getenv("DISPLAY") == nullptr;
        options.window.vsync = false;
        options.fixedFrameTime = 1.0f / 60;
        options.maxFrames = 1;
        options.maxFrameRate = 0;
        g->Open(options);
        return g;
    }();
    return *game;
}

UIPopUp* Open(UIPopUpManager& manager) {
    return manager.CreatePopUp(UIPopUpGameConsent::kResourcePath, PopUpAppearType::ScaleSmallToBig,
                               UIPopUpManager::kAppearTime, {}, true, true);
}

void BM_PopUpFirstOpeningFrame(benchmark::State& state) {
    GameWindow& game = Window();
    for (auto _ : state) {
        state.PauseTiming();
        SceneLoader::Shutdown();
        Runtime::Step(1.0f / 60);
        UIPopUpManager* manager = PopUpLayerBuilder::Build(*SceneLoader::ActiveScene());
        state.ResumeTiming();
        benchmark::DoNotOptimize(Open(*manager));
        game.Run({});
    }
}
BENCHMARK(BM_PopUpFirstOpeningFrame)->Unit(benchmark::kMillisecond);

void BM_PopUpReopeningFrame(benchmark::State& state) {
    GameWindow& game = Window();
    SceneLoader::Shutdown();
    Runtime::Step(1.0f / 60);
    UIPopUpManager* manager = PopUpLayerBuilder::Build(*SceneLoader::ActiveScene());
    Open(*manager);
    game.Run({});
    for (auto _ : state) {
        state.PauseTiming();
        manager->CloseNewestPopUp();
        game.Run({});
        state.ResumeTiming();
        benchmark::DoNotOptimize(Open(*manager));
        game.Run({});
    }
}
BENCHMARK(BM_PopUpReopeningFrame)->Unit(benchmark::kMillisecond);

// The same frame with no popup: what the popup adds is the difference.
void BM_FrameWithoutPopUp(benchmark::State& state) {
    GameWindow& game = Window();
    SceneLoader::Shutdown();
    Runtime::Step(1.0f / 60);
    PopUpLayerBuilder::Build(*SceneLoader::ActiveScene());
    for (auto _ : state) game.Run({});
}
BENCHMARK(BM_FrameWithoutPopUp)->Unit(benchmark::kMillisecond);

}  // namespace
