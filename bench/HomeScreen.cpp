// The home screen with a 5,000-song catalogue: building it (scene, tabs, the first rows and their
// first step), and a frame while the list scrolls at full speed (update plus draw, the picture
// shown) on the software renderer at 540 x 960, as percentiles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "FramePictures.h"
#include "TemporaryDataFolder.h"
#include "app/GameWindow.h"
#include "core/Enums.h"
#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "data/QFPlayerPrefsDefine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/RecyclingListView.h"
#include "scenes/HomeSceneBuilder.h"
#include "ui/UISongList.h"

namespace {

using namespace Quillfen;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kHome = static_cast<int>(SceneID::MenuHome);
constexpr int kSongs = 5000;

// Both benchmarks call this, and the static flag lets only the first call do the work. The data
// folder is switched before the preference is written and the managers start, so that they work in
// the temporary one.
void Prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    QuillfenBench::UseTemporaryDataFolder();
    Platform::PreferenceStore::SetInt(QFPlayerPrefsDefine::FIRST_TIME_PLAY_GAME, 1);
    GameManager& game = GameManager::Instance();
    game.Initialize();
    game.RemoteConfigData().PopupDailyReward = false;
    ProfileManager::Instance().Initialize();
    std::vector<SongDataModel> songs;
    const PriceType prices[] = {PriceType::Free, PriceType::Coin, PriceType::Ads};
    // Numbers start at 1 and the remainders spread the songs over prices, artists and tags, so
    // neighbouring rows differ while every run gets the same list. Song 100 is a Coin song (100 %
    // 3 = 1) by "Artist 3" (100 % 97) with tag 3 (3 + 100 % 5).
    for (int i = 1; i <= kSongs; ++i) {
        SongDataModel s;
        s.ID = i;
        s.Name = "Song number " + std::to_string(i);
        s.Author = "Artist " + std::to_string(i % 97);
        s.SongNameDownload = "song_" + std::to_string(i);
        s.Price = {static_cast<std::int32_t>(prices[i % 3]), 200};
        s.Tags = {static_cast<SongTag>(3 + i % 5)};
        songs.push_back(std::move(s));
    }
    // Put in after Initialize and before any home scene is loaded, so the list is built from these
    // songs.
    game.ListSong.ListSong = std::move(songs);
    Platform::SceneLoader::RegisterBuilder(kHome, "MenuHome", Corvala::HomeSceneBuilder::Build);
}

// Nearest rank: the smallest sample with at least p percent of the samples at or below it. For
// 1500 samples and p = 99 the rank is 1485, index 1484. The rank is held between 1 and the sample
// count, and no samples give 0. The vector is taken by value, so sorting leaves the caller's order
// alone.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::max(1.0, std::ceil(p / 100 * static_cast<double>(values.size()))));
    return values[std::min(values.size(), rank) - 1];
}

void BM_HomeBuild(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        Platform::SceneLoader::LoadScene(kHome);
        Platform::Runtime::Step(kFrame);
        // Leaving the home scene is off the clock. Without it the next pass would load home over
        // home instead of building it from another scene.
        state.PauseTiming();
        Platform::SceneLoader::LoadScene(0);
        Platform::Runtime::Step(kFrame);
        state.ResumeTiming();
    }
    state.counters["songs"] = kSongs;
}
BENCHMARK(BM_HomeBuild)->Unit(benchmark::kMillisecond);

void BM_HomeScrollFrame(benchmark::State& state) {
    Prepare();
    App::GameWindow game;
    App::GameWindow::Options options;
    options.window.offscreen = true;  // SDL's software renderer
    options.window.width = 540;
    options.window.height = 960;
    options.window.vsync = false;
    options.fixedFrameTime = kFrame;
    // Each Run call returns after one frame, which lets the loop below move the list and time
    // every frame by itself.
    options.maxFrames = 1;
    options.maxFrameRate = 0;
    if (game.Open(options).status != Platform::Window::OpenStatus::Opened) {
        state.SkipWithError("no window");
        return;
    }
    Platform::SceneLoader::LoadScene(kHome);
    // Half a second of simulated time before measuring, to keep the opening frames out of the
    // samples.
    for (int i = 0; i < 30; ++i) game.Run({});
    // Relies on the home builder making a node named "HomeCanvas" that carries the UISongList;
    // renaming either breaks this benchmark.
    auto* list = Platform::SceneLoader::ActiveScene()->FindNode("HomeCanvas")->GetComponent<UISongList>();
    Platform::RecyclingListView& scroller = *list->m_scroller;
    // Full speed: a flick's top speed, 9,000 design units a second, from one end to the other
    // (0: the list still, for comparison).
    const float step = static_cast<float>(state.range(0)) * kFrame;
    float direction = 1;
    std::vector<double> frames;
    std::vector<double> rows;  // the list's own share: rows recycled and set up
    std::size_t nodes = 0;
    for (auto _ : state) {
        float next = scroller.GetScrollPosition() + direction * step;
        // The turn takes effect on the next pass; this one still asks for the position at or past
        // the end. At 9,000 units a second a step is 150, so the pass after a turn heads 150 back.
        // A still list (step 0) never turns.
        if (step > 0 && (next >= scroller.ScrollSize() || next <= 0)) direction = -direction;
        // Both spans start here: the first ends once the list has moved, the second after the
        // frame is drawn. The row time is therefore part of the frame time, and the two must not
        // be added.
        const Clock::time_point start = Clock::now();
        scroller.SetScrollPosition(next);
        const Clock::time_point moved = Clock::now();
        game.Run({});
        rows.push_back(std::chrono::duration<double, std::milli>(moved - start).count());
        frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // The highest count seen in the run, as the last frame alone could miss the peak.
        nodes = std::max(nodes, scroller.CellNodeCount());
    }
    state.counters["p50_ms"] = Percentile(frames, 50);
    state.counters["p99_ms"] = Percentile(frames, 99);
    state.counters["rows_p99_ms"] = Percentile(rows, 99);
    state.counters["row_nodes"] = static_cast<double>(nodes);
    state.SetLabel(game.GetWindow().RendererName());
    // Runs further frames of its own, so it comes after the counters are taken and before the
    // scene and window go away.
    QuillfenBench::SaveFramePictures(game, "home-" + std::to_string(state.range(0)));
    Platform::SceneLoader::Shutdown();
}
// A fixed count gives both speeds the same number of samples, so their percentiles compare. At
// full speed 1500 steps of 150 make 225,000 units of travel.
BENCHMARK(BM_HomeScrollFrame)->Arg(9000)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1500);

}  // namespace
