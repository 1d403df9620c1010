// The level's view of the music: how long a packaged song takes to load (chart and music), and
// how fast a headless run plays a whole song on the virtual clock through the frame loop.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "audio/SoundManager.h"
#include "core/EventDispatcher.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneLoader.h"

using namespace Quillfen;

namespace {

SoundManager& Manager() {
    static bool ready = [] {
        // Never touch the player's own data folder.
        const auto dir = std::filesystem::temp_directory_path() / "quillfen-bench-song-playback";
        std::filesystem::create_directories(dir);
        setenv("QUILLFEN_DATA_DIR", dir.c_str(), 0);
        SoundManager::EngineSettings.RunMode = Platform::AudioSystem::Mode::Virtual;
        return true;
    }();
    (void)ready;
    return SoundManager::Instance();
}

SongDataModel Packaged(std::int32_t id, const char* name) {
    SongDataModel song;
    song.ID = id;
    song.SongNameDownload = name;
    song.IsLocal = true;
    return song;
}

void BM_LoadPackagedSong(benchmark::State& state) {
    SoundManager& sound = Manager();
    int ready = 0;
    const auto listener = EventDispatcher::Instance().RegisterListener(QFEventID::LoadSongSuccess,
                                                                       [&](const std::any&) { ++ready; });
    const SongDataModel songs[] = {Packaged(1, "neon_drive"), Packaged(2, "rainy_tape")};
    int i = 0;
    for (auto _ : state) {
        sound.LoadSong(songs[i++ % 2]);  // alternating, so nothing is reused
        // The frame the loading scene runs next; it also hands the released channel back.
        Platform::Runtime::Step(1.0f / 60.0f);
    }
    EventDispatcher::Instance().RemoveListener(QFEventID::LoadSongSuccess, listener);
    if (ready != i) state.SkipWithError("a song did not become ready");
}

void BM_HeadlessSongToEnd(benchmark::State& state) {
    SoundManager& sound = Manager();
    sound.LoadSong(Packaged(3, "circuit_runner"));
    double songSeconds = 0.0;
    for (auto _ : state) {
        sound.PlaySong(0.0f);
        long frames = 0;
        while (sound.GetCurrentSongTime() < sound.SoundLength - 0.25f && frames < 100000) {
            Platform::Runtime::Step(1.0f / 60.0f);
            ++frames;
        }
        songSeconds += sound.SoundLength;
        sound.StopSong();
    }
    state.counters["song_s_per_s"] = benchmark::Counter(songSeconds, benchmark::Counter::kIsRate);
    state.counters["song_length_s"] = sound.SoundLength;
}

}  // namespace

BENCHMARK(BM_LoadPackagedSong)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessSongToEnd)->Unit(benchmark::kMillisecond)->Iterations(3);
