// serviceload: load on a quillfen-service over loopback. Fills a song's leaderboard through the
// store first (--fill), then runs the clients for a bounded time and prints requests per second,
// latencies and errors.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "LoadRun.h"
#include "platform/json/JsonRecord.h"
#include "data/LeaderboardSongData.h"
#include "service/ServiceFiles.h"
#include "service/ServiceStore.h"

// Parses the options, reads the secret, optionally fills the store, then runs the load and prints
// the figures. Exits 0 without request errors, 1 with at least one, and 2 when the secret cannot
// be read or --fill lacks --db. Progress goes to stderr, so stdout carries just the results.
int main(int argc, char** argv) {
    CLI::App app{"serviceload: clients posting scores and reading a leaderboard of a quillfen-service on loopback",
                 "serviceload"};
    LoadSettings settings;
    std::string secretFile, db;
    int fill = 0;
    // Parsed as a plain int and turned into a chrono duration after the parse.
    int seconds = 60;
    app.add_option("--port", settings.port, "The service's loopback port")->required();
    app.add_option("--secret-file", secretFile, "The service's secret (sessions are made for the clients)")->required();
    app.add_option("--db", db, "The service's store, for --fill");
    app.add_option("--fill", fill, "Leaderboard entries to store for the song first")->check(CLI::Range(0, 10000000));
    app.add_option("--clients", settings.clients, "Concurrent clients")->capture_default_str()->check(CLI::Range(1, 2000));
    app.add_option("--seconds", seconds, "Length of the run")->capture_default_str()->check(CLI::Range(1, 600));
    app.add_option("--song", settings.songID, "Song id")->capture_default_str();
    app.add_option("--max-score", settings.maxScore, "Scores are drawn from 0 to this")->capture_default_str();
    app.add_option("--write-share", settings.writeShare, "Share of requests that post a score")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 1.0));
    app.add_option("--read-path", settings.readPath, "Reads get this path (a web page, e.g. /song/1) instead of the API's board");
    CLI11_PARSE(app, argc, argv);
    settings.duration = std::chrono::seconds(seconds);

    std::string error;
    // The clients' sessions are signed with this secret, so it has to be the one the running
    // service uses.
    const auto secret = Quillfen::Service::ServiceFiles::ReadSecret(secretFile, error);
    if (!secret) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 2;
    }
    settings.secret = *secret;

    // --db matters only when there is something to fill; without --fill the store is not opened
    // here.
    if (fill > 0) {
        if (db.empty()) {
            std::fprintf(stderr, "error: --fill needs --db\n");
            return 2;
        }
        // Entries go straight into the store, not over HTTP, so they add nothing to the measured
        // requests. The handle goes out of scope before the load starts.
        auto store = Quillfen::Service::OpenStore(db);
        std::fprintf(stderr, "filling song %d with %d entries...\n", settings.songID, fill);
        for (int i = 0; i < fill; ++i) {
            // The multiplier scatters the scores instead of storing them in rising order: with a
            // maximum of 1000, entry 1 gets 7919 % 1001 = 912 and entry 2 gets 823. The product is
            // taken in 64 bits because the largest fill would overflow 32. The "fill-" ids stay
            // apart from the "load-" ids of the clients.
            Quillfen::LeaderboardSongData entry{"fill-" + std::to_string(i), "filler", settings.songID,
                                                static_cast<std::int32_t>((static_cast<std::int64_t>(i) * 7919) %
                                                                          (settings.maxScore + 1))};
            store->WriteScore(entry.SongID, entry.UserID, entry.Score, Quillfen::Platform::JsonRecord::ToText(entry));
        }
        std::fprintf(stderr, "song %d holds %zu entries\n", settings.songID, store->ScoreCount(settings.songID));
    }

    std::fprintf(stderr, "%d clients for %d s...\n", settings.clients, seconds);
    // Not const, because Percentile sorts the latency lists in place.
    LoadFigures f = LoadRun::Run(settings);
    // The divisor cannot be 0: a run lasts at least the one second that --seconds demands.
    std::printf("requests %llu in %.1f s: %.0f per second, errors %llu\n", static_cast<unsigned long long>(f.requests),
                f.seconds, static_cast<double>(f.requests) / f.seconds, static_cast<unsigned long long>(f.errors));
    const std::size_t reads = f.readMillis.size(), writes = f.writeMillis.size();
    // Both calls sort the same list, so the order in which the arguments are evaluated does not
    // change the result. With no reads both print 0.00.
    std::printf("leaderboard reads %zu: p50 %.2f ms, p99 %.2f ms\n", reads, LoadRun::Percentile(f.readMillis, 50),
                LoadRun::Percentile(f.readMillis, 99));
    std::printf("score posts %zu: p50 %.2f ms, p99 %.2f ms\n", writes, LoadRun::Percentile(f.writeMillis, 50),
                LoadRun::Percentile(f.writeMillis, 99));
    // The kinds come out in alphabetical order, as the map keeps its keys sorted.
    for (const auto& [kind, n] : f.errorKinds)
        std::printf("  error %s: %llu\n", kind.c_str(), static_cast<unsigned long long>(n));
    return f.errors == 0 ? 0 : 1;
}
