// Save-file costs: one profile save (seal + atomic write with fsync), one load, and the
// one-time key derivation every process pays on its first save or load.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/storage/DataFolder.h"
#include "platform/storage/SaveFile.h"
#include "platform/storage/SaveKey.h"
#include "platform/storage/SaveSettings.h"
#include "TemporaryDataFolder.h"

using namespace Quillfen::Platform;

namespace {

// A profile of about 20 KB: many owned songs and high scores.
std::string ProfileText() {
    std::string text = R"({"ID":"player-1","Name":"Bench","Coin":12345,"ListSongOwned":[)";
    // The conditional leaves the comma off after the last number, since JSON allows no trailing
    // comma; the loop for the high scores does the same with its objects.
    for (int i = 1; i <= 530; ++i) text += std::to_string(i) + (i < 530 ? "," : "");
    text += R"(],"ListSongFavorited":[1,2,3],"IsRated":false,"ListHighScore":[)";
    for (int i = 1; i <= 530; ++i)
        text += R"({"ID":)" + std::to_string(i) + R"(,"Score":)" + std::to_string(100000 + i) +
                R"(,"Star":3})" + (i < 530 ? "," : "");
    text += R"(],"AchievementUserValue":"","AchievementPropertiesValue":"","KeyCollected":2})";
    return text;
}

void BM_SaveProfile(benchmark::State& state) {
    QuillfenBench::UseTemporaryDataFolder();
    const std::string text = ProfileText();
    // Asking for the default key here gets the one-time derivation done before the loop, so the
    // iterations time saves alone. A null key marks the run as skipped, and the loop then has no
    // iterations.
    if (SaveKey::Default() == nullptr) state.SkipWithError("no save settings");
    for (auto _ : state) {
        if (!SaveFile::Save("user_data", text)) state.SkipWithError("save failed");
    }
    // Throughput counts the plain profile text, not the bytes that reach the disk.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["text_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_SaveProfile)->Unit(benchmark::kMicrosecond);

void BM_LoadProfile(benchmark::State& state) {
    QuillfenBench::UseTemporaryDataFolder();
    const std::string text = ProfileText();
    // Gives the loop a file to read, and also keeps the key derivation out of the timed loads when
    // this is the first save of the process.
    if (!SaveFile::Save("user_data", text)) state.SkipWithError("save failed");
    for (auto _ : state) {
        auto loaded = SaveFile::Load("user_data");
        if (!loaded) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadProfile)->Unit(benchmark::kMicrosecond);

void BM_DeriveKeyOnce(benchmark::State& state) {
    auto settings = SaveSettings::LoadPackaged();
    if (!settings) state.SkipWithError("no save settings");
    // Dereferencing relies on the check above: after SkipWithError the loop body is not entered,
    // so empty settings are not read here.
    for (auto _ : state) benchmark::DoNotOptimize(SaveKey::Derive(*settings));
}
BENCHMARK(BM_DeriveKeyOnce)->Unit(benchmark::kMillisecond);

}  // namespace
