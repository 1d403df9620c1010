// Cost of a scene change in the game session: the frame that tears the old scene down and builds
// the new one, plus the next frame, where the new scene's components start. Drawing is measured
// apart, in the window (`quillfen --frame-stats`).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "audio/SoundManager.h"
#include "core/Enums.h"
#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneLoader.h"
#include "scenes/GameScenes.h"
#include "startup/QFSceneManager.h"
#include "TemporaryDataFolder.h"

using namespace Quillfen;
using Platform::SceneLoader;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void SetUpSession() {
    static bool done = false;
    if (done) return;
    done = true;
    setenv("QUILLFEN_OFFLINE", "1", 1);
    QuillfenBench::UseTemporaryDataFolder();
    SoundManager::EngineSettings.RunMode = Platform::AudioSystem::Mode::Virtual;
    Corvala::GameScenes::Register();
    GameManager::Instance().Initialize();
    ProfileManager::Instance().Initialize();
    GameManager::Instance().CurrentSong = GameManager::Instance().ListSong.GetAllSong().front();
    // The level reads its chart from the sound manager, as after the loading scene.
    SoundManager::Instance().SongDataString = *Platform::Resources::LoadText("Music/neon_drive");
    SoundManager::Instance().SoundLength = 100;
    QFSceneManager::Instance().NewTargetScene = static_cast<int>(SceneID::MenuHome);
}

void BM_SceneChange(benchmark::State& state) {
    SetUpSession();
    const int target = static_cast<int>(state.range(0));
    const int other = target == static_cast<int>(SceneID::MenuHome) ? static_cast<int>(SceneID::GameResult)
                                                                    : static_cast<int>(SceneID::MenuHome);
    for (auto _ : state) {
        state.PauseTiming();
        SceneLoader::LoadScene(other);
        Platform::Runtime::Step(kFrame);
        Platform::Runtime::Step(kFrame);
        state.ResumeTiming();
        SceneLoader::LoadScene(target);
        Platform::Runtime::Step(kFrame);
        Platform::Runtime::Step(kFrame);
    }
    state.SetLabel(SceneLoader::SceneName(target).value_or("?"));
}

}  // namespace

BENCHMARK(BM_SceneChange)
    ->Arg(static_cast<int>(SceneID::SplashScreen))
    ->Arg(static_cast<int>(SceneID::MenuHome))
    ->Arg(static_cast<int>(SceneID::MainGame))
    ->Arg(static_cast<int>(SceneID::GameResult))
    ->Arg(static_cast<int>(SceneID::LoadingScene))
    ->Unit(benchmark::kMillisecond);
