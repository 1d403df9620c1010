// The service's leaderboard read (the 20 highest of a song holding 100,000 entries) and score
// write, on the SQLite store.
#include <benchmark/benchmark.h>

#include <memory>

#include "TemporaryDataFolder.h"
#include "service/SqliteStore.h"

namespace {

using Quillfen::Service::SqliteStore;

constexpr int kEntries = 100000;

SqliteStore& FilledStore() {
    // One store serves both benchmarks, so the 100,000 writes happen once and outside the timed
    // loops. The data folder must be redirected before Path() is read. The folder object is
    // complete before this initializer ends, so it is destroyed after the store that keeps its
    // database there.
    static std::unique_ptr<SqliteStore> store = [] {
        QuillfenBench::UseTemporaryDataFolder();
        auto s = std::make_unique<SqliteStore>(Quillfen::Platform::DataFolder::Path() / "bench.sqlite");
        for (int i = 0; i < kEntries; ++i) {
            std::string user("u");
            user += std::to_string(i);
            // 7919 and 100001 share no factor, so all the scores differ and arrive out of order: i
            // = 1 gives 7919, i = 13 gives 102947 - 100001 = 2946.
            const int score = (i * 7919) % 100001;
            s->WriteScore(1, user, score,
                          R"({"UserID":")" + user + R"(","UserName":"n","SongID":1,"Score":)" + std::to_string(score) + "}");
        }
        return s;
    }();
    return *store;
}

void BM_HighestTwentyOf100k(benchmark::State& state) {
    SqliteStore& store = FilledStore();
    for (auto _ : state) benchmark::DoNotOptimize(store.HighestScores(1, 20));
}
BENCHMARK(BM_HighestTwentyOf100k)->Unit(benchmark::kMicrosecond);

void BM_ReplaceAScore(benchmark::State& state) {
    SqliteStore& store = FilledStore();
    int i = 0;
    for (auto _ : state) {
        // User u42 is already in the filled store; the score changes on each pass (0, 31, 62 and
        // so on).
        const int score = (i++ * 31) % 100001;
        store.WriteScore(1, "u42", score, R"({"UserID":"u42","UserName":"n","SongID":1,"Score":)" + std::to_string(score) + "}");
    }
}
BENCHMARK(BM_ReplaceAScore)->Unit(benchmark::kMicrosecond);

}  // namespace
