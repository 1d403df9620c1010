// Game data costs: a profile save through the profile manager, parsing a 5,000-song catalogue,
// and the game manager's start-up from the packaged data (offline, so no request goes out).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/GameManager.h"
#include "data/ListSongServersConfig.h"
#include "data/ProfileManager.h"
#include "platform/engine/SceneLoader.h"
#include "platform/net/NetworkReachability.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SaveKey.h"
#include "TemporaryDataFolder.h"

using namespace Quillfen;

namespace {

void UseTemporaryDataFolder() {
    QuillfenBench::UseTemporaryDataFolder();
    // Has to come before a manager is initialized, as that is when requests could go out.
    Platform::NetworkReachability::SetOffline(true);
}

// Fields cycle with the song's number so that entries are not all alike: song 10 gets price type
// 2, third tag 5 and background 10. The comma is left off after the last song, as JSON demands.
std::string CatalogueText(int songs) {
    std::string text = R"({"Version":3,"MinVersionSupport":1,"ListSong":[)";
    for (int i = 1; i <= songs; ++i) {
        const std::string id = std::to_string(i);
        text += R"({"ID":)" + id + R"(,"Name":"Song number )" + id + R"(","SongNameDownload":"song_)" + id +
                R"(","Author":"Artist )" + id + R"(","Price":{"Type":)" + std::to_string(i % 8) +
                R"(,"Value":200},"Tags":[3,4,)" + std::to_string(5 + i % 10) + R"(],"BackgroundID":)" +
                std::to_string(i % 12) + R"(,"IsLocal":false,"ThemesID":-1})" + (i < songs ? "," : "");
    }
    return text + "]}";
}

// A played-in profile: 300 owned songs, 300 best results, achievement state.
void BM_ProfileSave(benchmark::State& state) {
    UseTemporaryDataFolder();
    // Asked for here so that the cost of obtaining the key does not land in the first timed save.
    Platform::SaveKey::Default();
    auto& profile = ProfileManager::Instance();
    // Initialize comes before the lists are filled, so the songs and scores are added to an
    // initialized profile and cannot be lost to it.
    profile.Initialize();
    for (int i = 1; i <= 300; ++i) {
        profile.UserData.ListSongOwned.push_back(i);
        profile.UserData.ListHighScore.push_back({i, 100000 + i, 3});
    }
    profile.UserData.AchievementUserValue = std::string(2000, 'a');
    for (auto _ : state) benchmark::DoNotOptimize(profile.SaveLocalUserData(true));
    Platform::SceneLoader::Shutdown();
}
BENCHMARK(BM_ProfileSave)->Unit(benchmark::kMillisecond);

void BM_CatalogueParse5000(benchmark::State& state) {
    const std::string text = CatalogueText(5000);
    for (auto _ : state) {
        // Each pass parses into an empty catalogue, so the size check below counts only the songs
        // of this pass.
        ListSongServersConfig catalogue;
        benchmark::DoNotOptimize(ListSongServersConfig::Parse(text, catalogue));
        // Keeps a parse that drops entries from passing as a fast one.
        if (catalogue.ListSong.size() != 5000) state.SkipWithError("songs lost");
    }
    // Reports throughput in bytes, which stays comparable if the number of songs changes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CatalogueParse5000)->Unit(benchmark::kMillisecond);

void BM_GameManagerInitialize(benchmark::State& state) {
    UseTemporaryDataFolder();
    Platform::SaveKey::Default();  // paid once per process, by whichever file comes first
    for (auto _ : state) {
        // The manager is one shared instance, so each pass initializes the same object again and
        // only the first meets it new.
        GameManager::Instance().Initialize();
        benchmark::DoNotOptimize(GameManager::Instance().ListSong.ListSong.size());
        state.PauseTiming();
        // Tears down the scene side between passes, outside the timing, so that the next
        // Initialize does not run on top of what this one set up.
        Platform::SceneLoader::Shutdown();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GameManagerInitialize)->Unit(benchmark::kMillisecond);

}  // namespace
